// Backup, restore and clearing of the payroll data from the main window, and
// the toolbar's close with its offer of a backup.
#include "app/AppMessages.h"
#include "app/DataBackup.h"
#include "app/LoginPassword.h"
#include "app/uDM.h"
#include "app/uMain.h"
#include "app/uReBulid.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Dialogs.h"
#include <QDir>
#include <new>

namespace {

// Today's archive in Folder under a name no earlier backup has.
String TodaysArchiveName(const String& Folder) {
  return FreeArchiveName(Folder, FormatDateTime(QStringLiteral("yyyyMMdd"), Now()));
}

// What the backup left out, a screenful at most.
String LeftOutNote(const QStringList& LeftOut) {
  constexpr qsizetype Shown = 20;
  if (LeftOut.isEmpty()) return String();
  String Note = QStringLiteral("\n以下项目没有备份：\n") + LeftOut.mid(0, Shown).join(u'\n');
  if (LeftOut.size() > Shown) Note += QStringLiteral("\n……共 %1 项").arg(LeftOut.size());
  return Note;
}

// The menu's backup tells how it went. The close closes without a word after a good backup;
// it tells only what a backup left out, which would otherwise pass unnoticed, and why a
// folder is refused. Any other failure of the close just keeps the window open.
enum TBackupOccasion { boMenu, boClose };

// Backs the data folder up into ArchiveName, telling of it as Occasion asks.
bool BackupTo(const String& ArchiveName, TBackupOccasion Occasion) {
  QStringList LeftOut;
  try {
    LeftOut = BackupDataFolder(*DM->ADOLocal, Settings().GAppPath, ArchiveName);
  } catch (const EBackupFolderRefused& E) {
    ShowAppMessage(E.Message());
    return false;
  } catch (const Exception& E) {
    if (Occasion == boMenu) ShowAppMessage(QStringLiteral("备份文件发生错误，确认目标位置可写入！\n") + E.Message());
    return false;
  }
  if (Occasion == boMenu || !LeftOut.isEmpty())
    ShowAppMessage(QStringLiteral("数据文件备份成功！\n备份文件：") + QDir::toNativeSeparators(ArchiveName) +
                   LeftOutNote(LeftOut));
  return true;
}

// A program that only reads the data another one holds leaves the data folder to it:
// its copy could mix with that program's changes or restores. True when refused.
bool RefusedWhileReadOnly() {
  if (!DM->ReadOnly()) return false;
  ShowAppMessage(QStringLiteral("工资数据已被另一个程序打开，本程序以只读方式运行，不能备份、还原或清除数据。\n"
                                "请在打开工资数据的那个程序中进行。"));
  return true;
}

}  // namespace

void TfrmMainGZT::MenuItem1Click(TObject*) {
  if (RefusedWhileReadOnly()) return;
  const String Folder = ResolvePath(Settings().GAppPath, QStringLiteral("Bak"));
  // The dialog opens in the folder proposed only when it exists; else it would
  // offer the program folder, which holds the data and takes no backups.
  ForceDirectories(Folder);
  TFileDialogRequest Request;
  Request.Kind = fdSave;
  Request.Title = QStringLiteral(" 存储工资条数据库");
  Request.Filter = QStringLiteral("工资条数据库备份(*.GZBK)|*.GZBK");
  Request.DefaultExt = QStringLiteral("GZBK");
  Request.InitialDir = Folder;
  Request.FileName = TodaysArchiveName(Folder);
  if (!TDialogs::ChooseFile(Request)) return;
  BackupTo(Request.FileName, boMenu);
}

void TfrmMainGZT::ToolButton2Click(TObject*) {
  const String Folder = Settings().GAutoBakPath;
  if (!DM->ReadOnly() && !Folder.isEmpty() && QDir(Folder).exists()) {
    const String ArchiveName = TodaysArchiveName(Folder);
    const String Question =
        QStringLiteral("是否立即备份文件到：") + QDir::toNativeSeparators(ArchiveName) +
        QStringLiteral(" ?\n由于磁盘存在整体损坏的可能性，建议定期将备份的数据文件，复制到其他电脑或U盘进行异机备份。");
    if (TDialogs::MessageBox(Question, Application->Title(), MB_YESNO | MB_ICONINFORMATION) == IDYES &&
        !BackupTo(ArchiveName, boClose))
      return;
  }
  Close();
}

void TfrmMainGZT::MenuItem2Click(TObject*) {
  if (RefusedWhileReadOnly()) return;
  if (!CheckPassword(QStringLiteral("请输入登陆/管理密码："))) return;
  TFileDialogRequest Request;
  Request.Kind = fdOpen;
  Request.Title = QStringLiteral("选择工资条数据备份文件");
  Request.Filter = QStringLiteral("工资条数据备份(*.GZBK)|*.GZBK");
  Request.DefaultExt = QStringLiteral("GZBK");
  if (!TDialogs::ChooseFile(Request)) return;
  // Why it failed, under the fixed text: a full disk is no damaged backup.
  const auto Failed = [](const String& Reason) {
    ShowAppMessage(QStringLiteral("数据文件还原失败，确认选择的文件是本系统自动升级文件，或该自动升级文件已损坏！\n"
                                  "软件将关闭，请手工重新启动系统。\n") +
                   Reason);
  };
  try {
    RestoreDataFolder(*DM->ADOLocal, Settings().GAppPath, Request.FileName);
    ShowAppMessage(QStringLiteral("还原数据成功，软件将关闭，请手工重新启动系统。"));
  } catch (const EDataRestoreUnsure& E) {
    ShowAppMessage(QStringLiteral("还原的数据已放入数据文件夹，但未能确认已写入磁盘（") + E.Message() +
                   QStringLiteral("）。\n软件将关闭，请手工重新启动系统并检查数据。"));
  } catch (const Exception& E) {
    Failed(E.Message());
  } catch (const std::bad_alloc&) {
    Failed(QStringLiteral("内存不足"));
  }
  EndProcess();
}

void TfrmMainGZT::N2Click(TObject*) {
  if (RefusedWhileReadOnly()) return;
  if (!CheckPassword(QStringLiteral("请输入登陆/管理密码："))) return;
  if (ShowReBulid())
    EndProcess();
  else
    ReadyMonth();
}
