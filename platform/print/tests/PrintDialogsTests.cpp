/*
 * Tests the print and printer-setup dialogs with scripted answers instead of a person. Each test
 * installs its own TPrinter through SetPrinter and puts the previous one back at the end, while
 * ScriptedAnswer swaps the answerer only for its own scope. The tests check what the dialog
 * offers, what reaches the printer on OK, that a refused replacement, a cancel or a PDF without
 * file name leaves the printer unchanged, and, with no answerer, which radio buttons the real
 * dialog checks.
 */
#include "platform/print/PrintDialogs.h"
#include "platform/testing/TestPaths.h"
#include "platform/ui/Dialogs.h"
#include <QFile>
#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

// Installs an answer for the test's duration and puts the previous one back.
struct ScriptedAnswer {
  TPrintDialogAnswer previous;
  // SetAnswer returns the answerer it replaced, which the destructor installs again.
  explicit ScriptedAnswer(TPrintDialogAnswer answer) : previous(TPrintDialogs::SetAnswer(std::move(answer))) {}
  ~ScriptedAnswer() { TPrintDialogs::SetAnswer(std::move(previous)); }
};

}  // namespace

TEST(PrintDialog, ConfirmedChoicesGoToThePrinterAndThePageRangeIsKept) {
  TPrinter printer;
  TPrinter* previous = SetPrinter(&printer);
  TPrintDialog dialog(nullptr);
  dialog.SetMinPage(1);
  dialog.SetMaxPage(5);
  TPrintDialogRequest seen;
  ScriptedAnswer answer([&](TPrintDialogRequest& R) {
    // The request is copied before it is changed, so the checks see what the dialog offered.
    seen = R;
    R.PrinterIndex = R.PdfPrinterIndex;
    R.FileName = "/no-such-folder/x.pdf";
    R.Copies = 2;
    R.Orientation = poLandscape;
    R.PrintRange = prPageNums;
    R.FromPage = 2;
    // The kept range is clamped to MaxPage, so 9 comes back as 5.
    R.ToPage = 9;  // beyond the last page
    return true;
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(seen.Printers.last(), PdfPrinterName);
  EXPECT_EQ(seen.MaxPage, 5);
  EXPECT_TRUE(printer.IsPdfPrinter());
  // Nothing is printed, so a file in a folder that does not exist is still accepted.
  EXPECT_EQ(printer.FileName(), "/no-such-folder/x.pdf");
  EXPECT_EQ(printer.Copies(), 2);
  EXPECT_EQ(printer.Orientation(), poLandscape);
  EXPECT_EQ(dialog.PrintRange(), prPageNums);
  EXPECT_EQ(dialog.FromPage(), 2);
  EXPECT_EQ(dialog.ToPage(), 5);
  SetPrinter(previous);
}

TEST(PrintDialog, OffersItsOwnPdfFileAndReplacesAnExistingOneOnlyWhenTheUserAgrees) {
  moli::testing::ScratchDir dir;
  // other stands for the last printout's file on the printer; own is the dialog's, created empty
  // so that it exists.
  const String other = dir.File(QStringLiteral("paysheet12.pdf")), own = dir.File(QStringLiteral("slips.pdf"));
  QFile existing(own);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  TPrinter printer;
  printer.SetFileName(other);  // the last printout's
  TPrinter* previous = SetPrinter(&printer);
  TScriptedDialogs dialogs;
  String offered;
  bool agreedInTheChooser = false;
  ScriptedAnswer answer([&](TPrintDialogRequest& R) {
    offered = R.FileName;
    R.PrinterIndex = R.PdfPrinterIndex;
    R.ReplaceAgreed = agreedInTheChooser;
    return true;
  });
  TPrintDialog dialog(nullptr);
  dialog.SetFileName(own);
  struct Case { Integer reply; bool chooser; bool printed; Integer questions; };
  // No to the replace question: not printed, one question; Yes: printed, one question; agreement
  // given in the chooser (reply 0): printed with no question.
  for (const Case& c : std::initializer_list<Case>{{IDNO, false, false, 1}, {IDYES, false, true, 1}, {0, true, true, 0}}) {
    const size_t before = dialogs.Log().size();
    if (c.reply) dialogs.AnswerMessageBox(c.reply);
    agreedInTheChooser = c.chooser;
    // Each round starts from the same printer state, so a refused round can show the printer
    // unchanged.
    printer.SetPrinterIndex(0);
    printer.SetFileName(other);
    EXPECT_EQ(dialog.Execute(), c.printed) << c.reply;
    EXPECT_EQ(offered, own);
    EXPECT_EQ(printer.FileName(), c.printed ? own : other) << "a refused replacement keeps the printer as it was";
    // Only this round's questions are counted, as the log keeps earlier rounds.
    ASSERT_EQ(dialogs.Log().size() - before, size_t(c.questions));
    if (c.questions) {
      EXPECT_TRUE(dialogs.Log().back().contains(own + QStringLiteral(" 已存在。"))) << dialogs.Log().back().toStdString();
    }
  }
  EXPECT_EQ(dialogs.Unexpected(), 0);
  SetPrinter(previous);
}

TEST(PrinterSetupDialog, CancelChangesNothingAndAPdfWithoutFileIsRefused) {
  TPrinter printer;
  TPrinter* previous = SetPrinter(&printer);
  {
    // The answer changes the orientation but cancels, so the printer must stay portrait.
    ScriptedAnswer answer([](TPrintDialogRequest& R) {
      EXPECT_EQ(R.Kind, pdkPrinterSetup);
      R.Orientation = poLandscape;
      return false;
    });
    EXPECT_FALSE(TPrinterSetupDialog(nullptr).Execute());
    EXPECT_EQ(printer.Orientation(), poPortrait);
  }
  TScriptedDialogs messages;
  // Confirms the PDF printer with no file name; the dialog must refuse it with one message naming
  // PDF.
  ScriptedAnswer answer([](TPrintDialogRequest& R) {
    R.PrinterIndex = R.PdfPrinterIndex;
    R.FileName.clear();
    R.Orientation = poLandscape;
    return true;
  });
  EXPECT_FALSE(TPrinterSetupDialog(nullptr).Execute());
  EXPECT_EQ(printer.Orientation(), poPortrait);
  ASSERT_EQ(messages.Log().size(), 1u);
  EXPECT_TRUE(messages.Log()[0].contains("PDF"));
  SetPrinter(previous);
}

TEST(PrintDialog, TheAskingDialogShowsTheOrientationAndThePageRangeEachChosen) {
  // An empty answerer puts the Qt dialog back, so the real dialog is shown.
  ScriptedAnswer person({});  // the dialog itself asks
  for (const TPrinterOrientation orientation : {poPortrait, poLandscape}) {
    std::map<QString, bool> checked;
    // A zero timeout fires once the modal dialog's event loop runs; it records every radio button
    // and rejects, so Ask returns false.
    QTimer::singleShot(0, [&checked] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      for (QRadioButton* button : dialog->findChildren<QRadioButton*>()) checked[button->text()] = button->isChecked();
      qobject_cast<QDialog*>(dialog)->reject();
    });
    TPrintDialogRequest request;
    request.Printers = {QStringLiteral("PDF")};
    request.Orientation = orientation;
    request.PrintRange = prAllPages;
    request.MinPage = 1;
    request.MaxPage = 3;
    EXPECT_FALSE(TPrintDialogs::Ask(request));
    // A label missing from the map reads as unchecked, which fails the expectation of the chosen
    // orientation.
    EXPECT_EQ(checked[QStringLiteral("纵向")], orientation == poPortrait);
    EXPECT_EQ(checked[QStringLiteral("横向")], orientation == poLandscape);
    EXPECT_TRUE(checked[QStringLiteral("全部")]);
  }
}
