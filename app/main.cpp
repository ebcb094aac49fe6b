#include "app/DataFolderLock.h"
#include "app/ProcessSignals.h"
#include "app/PreparedDatabase.h"
#include "app/ProgramIcon.h"
#include "app/uDM.h"
#include "app/uMain.h"
#include "platform/rtl/Files.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/SystemColors.h"
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

namespace {

// With MOLI_SCREENSHOT set, the main window is saved to that file once it
// shows and wears its skin, and the program ends before the backup-folder
// check (a second after the first activation) can ask anything; ExitCode
// becomes 1 when the file cannot be written. The skin may make the form's
// window anew, so the window is looked up when the time comes.
void ScreenshotOnceShown(TfrmMainGZT* Form, int& ExitCode) {
  const QString FileName = qEnvironmentVariable("MOLI_SCREENSHOT");
  if (FileName.isEmpty()) return;
  QTimer::singleShot(800, QCoreApplication::instance(), [Form, FileName, &ExitCode] {
    if (!Form->Handle()->grab().save(FileName)) ExitCode = 1;
    Application->Terminate();
  });
}

// With MOLI_REPORT_SHOWN set, the program writes the line "shown" to its standard output
// once the main window is shown and painted, and ends as if closed when its standard
// input closes: a caller can time the start and look at the running program first.
void ReportOnceShown(TfrmMainGZT* Form) {
  if (qEnvironmentVariableIsEmpty("MOLI_REPORT_SHOWN")) return;
  QTimer::singleShot(0, QCoreApplication::instance(), [Form] {
    // Painted means on the screen: the window system first has to expose the window.
    while (!Form->Handle()->windowHandle()->isExposed()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Form->Handle()->repaint();
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(input, &QSocketNotifier::activated, [input] {
      char discarded[256];
      if (::read(STDIN_FILENO, discarded, sizeof discarded) > 0) return;
      input->setEnabled(false);
      Application->Terminate();
    });
  });
}

}  // namespace

// The database is made ready and its check begun before anything else, so that the check
// runs beside the whole of Qt's start (the window system, fonts, plugins, skin and main
// window); the data module then opens it, and the main window finds it connected. Both are
// freed in the opposite order when the main window closes.
int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  // Held until the process ends, before anything touches the data folder.
  TDataFolderLock DataFolderLock(ProgramFolder());
  ProgramDataLock = &DataFolderLock;
  const bool ReadOnly = DataFolderLock.HeldElsewhere();
  TPreparedDatabase Database = PrepareDatabase(ProgramFolder(), ReadOnly);
  QApplication QtApplication(argc, argv);
  SetSystemTable(PaletteSystemTable());
  InstallQtTranslations();
  Application->SetTitle(QString::fromUtf8("墨鲤工资条打印软件"));
  QtApplication.setWindowIcon(ProgramIcon());
  if (ReadOnly && !OpenAlongsideAnotherCopy(ProgramFolder())) return 0;
  try {
    DM = new TDM(Application, std::move(Database));
    frmMainGZT = new TfrmMainGZT(Application);
    Application->SetMainForm(frmMainGZT);
  } catch (...) {
    // A program that cannot start reports why before it ends.
    Application->HandleException(nullptr);
    return 1;
  }
  int ExitCode = 0;
  ScreenshotOnceShown(frmMainGZT, ExitCode);
  ReportOnceShown(frmMainGZT);
  Application->Run();
  delete frmMainGZT;
  frmMainGZT = nullptr;
  delete DM;
  DM = nullptr;
  return ExitCode;
}
