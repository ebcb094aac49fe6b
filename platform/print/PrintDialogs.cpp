/*
 * Runs the print and printer-setup dialogs. Each Execute builds a TPrintDialogRequest from the
 * global Printer(), plus the print dialog's own fields, has TPrintDialogs::Ask answer it, and
 * writes an accepted answer back to the printer. Ask calls the function set by SetAnswer when
 * there is one, and otherwise the Qt dialog built by AskWithQtDialog. ApplyToPrinter refuses the
 * PDF printer with no file name before any printer setting is changed.
 */
#include "platform/print/PrintDialogs.h"
#include "platform/ui/Dialogs.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The dialog a person answers.
bool AskWithQtDialog(TPrintDialogRequest& Request) {
  // Every widget, layout and button group below has the dialog as its Qt parent, directly or
  // through the layout, so all of them are deleted with it.
  QDialog dialog;
  dialog.setWindowTitle(Request.Kind == pdkPrint ? QStringLiteral("打印") : QStringLiteral("打印设置"));
  auto* form = new QFormLayout(&dialog);
  auto* printers = new QComboBox(&dialog);
  printers->addItems(Request.Printers);
  printers->setCurrentIndex(Request.PrinterIndex);
  form->addRow(QStringLiteral("打印机："), printers);

  auto* fileRow = new QHBoxLayout;
  auto* file = new QLineEdit(Request.FileName, &dialog);
  auto* browse = new QPushButton(QStringLiteral("浏览..."), &dialog);
  fileRow->addWidget(file);
  fileRow->addWidget(browse);
  form->addRow(QStringLiteral("PDF 文件："), fileRow);
  String chosen;  // the file chooser asked about replacing it
  // The lambda holds chosen by reference; it can only run during exec() below, while this function
  // is still running.
  QObject::connect(browse, &QPushButton::clicked, &dialog, [file, &chosen] {
    TFileDialogRequest choose;
    choose.Kind = fdSave;
    choose.Filter = QStringLiteral("PDF 文件 (*.pdf)|*.pdf");
    choose.DefaultExt = QStringLiteral("pdf");
    choose.FileName = file->text();
    if (!TDialogs::ChooseFile(choose)) return;
    file->setText(choose.FileName);
    chosen = choose.FileName;
  });
  // The file field is usable only while the PDF printer is selected; calling showFile once makes
  // the starting state match.
  auto showFile = [&] { file->setEnabled(printers->currentIndex() == Request.PdfPrinterIndex); };
  QObject::connect(printers, qOverload<int>(&QComboBox::currentIndexChanged), &dialog, showFile);
  showFile();

  auto* portrait = new QRadioButton(QStringLiteral("纵向"), &dialog);
  auto* landscape = new QRadioButton(QStringLiteral("横向"), &dialog);
  // Each choice is a group of its own: radio buttons of one dialog would otherwise exclude
  // each other across the choices, and checking a page range cleared the orientation.
  auto* orientations = new QButtonGroup(&dialog);
  orientations->addButton(portrait);
  orientations->addButton(landscape);
  (Request.Orientation == poLandscape ? landscape : portrait)->setChecked(true);
  auto* orientation = new QHBoxLayout;
  orientation->addWidget(portrait);
  orientation->addWidget(landscape);
  form->addRow(QStringLiteral("方向："), orientation);

  // These stay null in printer setup, and the reading after exec() checks copies before it touches
  // any of them.
  QSpinBox* copies = nullptr;
  QRadioButton *all = nullptr, *range = nullptr;
  QSpinBox *from = nullptr, *to = nullptr;
  if (Request.Kind == pdkPrint) {
    copies = new QSpinBox(&dialog);
    copies->setRange(1, 999);
    copies->setValue(Request.Copies);
    form->addRow(QStringLiteral("份数："), copies);
    all = new QRadioButton(QStringLiteral("全部"), &dialog);
    range = new QRadioButton(QStringLiteral("页码范围"), &dialog);
    auto* ranges = new QButtonGroup(&dialog);
    ranges->addButton(all);
    ranges->addButton(range);
    from = new QSpinBox(&dialog);
    to = new QSpinBox(&dialog);
    // The upper bound never drops below MinPage: with MinPage 1 and MaxPage 0, both boxes get the
    // range 1 to 1.
    for (QSpinBox* box : {from, to}) box->setRange(Request.MinPage, std::max(Request.MinPage, Request.MaxPage));
    from->setValue(Request.FromPage);
    to->setValue(Request.ToPage);
    (Request.PrintRange == prPageNums ? range : all)->setChecked(true);
    // Without a known page count (MaxPage 0 or less), only "all pages" can be chosen.
    range->setEnabled(Request.MaxPage > 0);
    auto* pages = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{all, range, from, to}) pages->addWidget(w);
    form->addRow(QStringLiteral("打印范围："), pages);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // A cancelled or closed dialog leaves Request as it was.
  if (dialog.exec() != QDialog::Accepted) return false;

  Request.PrinterIndex = printers->currentIndex();
  Request.FileName = file->text();
  // Replacing counts as agreed only while the field still holds the name picked in the chooser; if
  // it is edited afterwards, for example from a.pdf to b.pdf, Execute asks again.
  Request.ReplaceAgreed = !chosen.isEmpty() && chosen == Request.FileName;
  Request.Orientation = landscape->isChecked() ? poLandscape : poPortrait;
  if (copies) {
    Request.Copies = copies->value();
    Request.PrintRange = range->isChecked() ? prPageNums : prAllPages;
    Request.FromPage = from->value();
    Request.ToPage = to->value();
  }
  return true;
}

// The static starts out empty, so Ask shows the Qt dialog until SetAnswer is called.
TPrintDialogAnswer& CurrentAnswer() {
  static TPrintDialogAnswer answer;
  return answer;
}

TPrintDialogRequest RequestFromPrinter(TPrintDialogKind Kind) {
  TPrinter* printer = Printer();
  TPrintDialogRequest request;
  request.Kind = Kind;
  for (Integer i = 0; i < printer->Printers()->Count(); ++i) request.Printers << printer->Printers()->Strings(i);
  request.PrinterIndex = printer->PrinterIndex();
  request.PdfPrinterIndex = printer->PdfPrinterIndex();
  request.FileName = printer->FileName();
  request.Copies = printer->Copies();
  request.Orientation = printer->Orientation();
  return request;
}

// A PDF chosen without a file name would fail only when printing starts.
bool ApplyToPrinter(const TPrintDialogRequest& Request) {
  TPrinter* printer = Printer();
  // The check comes before any setter, so a refused request leaves the printer unchanged.
  if (Request.PrinterIndex == printer->PdfPrinterIndex() && Request.FileName.isEmpty()) {
    TDialogs::ShowMessage(QStringLiteral("请指定 PDF 文件名！"));
    return false;
  }
  printer->SetPrinterIndex(Request.PrinterIndex);
  printer->SetFileName(Request.FileName);
  printer->SetOrientation(Request.Orientation);
  return true;
}

}  // namespace

// Returns the answer it replaces, which can be put back by calling SetAnswer again.
TPrintDialogAnswer TPrintDialogs::SetAnswer(TPrintDialogAnswer Answer) {
  TPrintDialogAnswer previous = std::move(CurrentAnswer());
  CurrentAnswer() = std::move(Answer);
  return previous;
}

bool TPrintDialogs::Ask(TPrintDialogRequest& Request) {
  return CurrentAnswer() ? CurrentAnswer()(Request) : AskWithQtDialog(Request);
}

bool TPrintDialog::Execute() {
  TPrintDialogRequest request = RequestFromPrinter(pdkPrint);
  // An empty FFileName keeps the printer's own file name.
  if (!FFileName.isEmpty()) request.FileName = FFileName;
  request.Copies = FCopies;
  request.PrintRange = FPrintRange;
  request.FromPage = FFromPage;
  request.ToPage = FToPage;
  request.MinPage = FMinPage;
  request.MaxPage = FMaxPage;
  if (!TPrintDialogs::Ask(request)) return false;
  // An empty file name is not asked about here, because ApplyToPrinter refuses it with a message.
  const bool toPdf = request.PrinterIndex == Printer()->PdfPrinterIndex() && !request.FileName.isEmpty();
  if (toPdf && !request.ReplaceAgreed && !TDialogs::MayReplaceFile(request.FileName, QStringLiteral("打印"))) return false;
  if (!ApplyToPrinter(request)) return false;
  FFileName = request.FileName;
  // Copies are set only here and not in ApplyToPrinter, so printer setup leaves them alone.
  Printer()->SetCopies(request.Copies);
  FCopies = request.Copies;
  FPrintRange = request.PrintRange;
  // The max() keeps clamp's lower bound at or below its upper bound. With pages 1 to 10, From 7
  // and To 3, the result is From 7 and To 7.
  FFromPage = std::clamp(request.FromPage, FMinPage, std::max(FMinPage, FMaxPage));
  FToPage = std::clamp(request.ToPage, FFromPage, std::max(FFromPage, FMaxPage));
  return true;
}

bool TPrinterSetupDialog::Execute() {
  TPrintDialogRequest request = RequestFromPrinter(pdkPrinterSetup);
  // The && means the printer is changed only after the request is accepted.
  return TPrintDialogs::Ask(request) && ApplyToPrinter(request);
}
