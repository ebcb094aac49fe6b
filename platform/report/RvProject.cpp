/*
 * Runs a report from the setup question to its output, and finds and loads report templates.
 * TRvSystem::Execute asks through TReportSetupDialogs and calls the generator with a status
 * callback. It then hands the pages to its preview form, the printer, or a PDF printer. TRvProject
 * reads the template on activation, renders each page of its first report, and passes that
 * generation to its engine's Execute.
 */
#include "platform/report/RvProject.h"
#include "platform/db/DB.h"
#include "platform/report/RaveRender.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Dialogs.h"

namespace {

// Replaces every %p with the page number: "Page %p" with 3 gives "Page 3".
String StatusText(const String& Format, Integer Page) {
  String text = Format;
  return text.replace(QStringLiteral("%p"), QString::number(Page));
}

}  // namespace

TRvSystem::TRvSystem(TComponent* AOwner) : TComponent(AOwner) {}

TRvSystem::~TRvSystem() = default;

TRvStatusForm* TRvSystem::StatusForm() {
  // Created once and owned by this component; the caption is refreshed on each call.
  if (!FStatusForm) FStatusForm = new TRvStatusForm(this);
  FStatusForm->SetCaption(TitleStatus);
  return FStatusForm;
}

TRvPreviewForm* TRvSystem::PreviewForm() {
  if (!FPreviewForm) FPreviewForm = new TRvPreviewForm(this);
  FPreviewForm->SetCaption(TitlePreview);
  return FPreviewForm;
}

bool TRvSystem::Execute(const std::function<TRecordedPages(const std::function<void(Integer)>&)>& Generate) {
  TReportSetupRequest request;
  request.Title = TitleSetup;
  request.Destination = DefaultDestination;
  request.FileName = OutputFileName;
  // A cancelled setup returns false before any page is generated.
  if (!TReportSetupDialogs::Ask(request)) return false;
  // A replacement already agreed in the file chooser is not asked again. An empty name skips the
  // question and is rejected only after generation.
  if (request.Destination == rdFile && !request.ReplaceAgreed && !request.FileName.trimmed().isEmpty() &&
      !TDialogs::MayReplaceFile(request.FileName, QStringLiteral("打印")))
    return false;

  TRvStatusForm* status = StatusForm();
  // The status window is hidden on every way out, exceptions included.
  TScopeGuard hideStatus([status] { status->Hide(); });
  // Preview and file output both use the file format while generating.
  const String& generating = request.Destination == rdPrinter ? StatusFormatPrinter : StatusFormatFile;
  TRecordedPages pages = Generate([&](Integer Page) { status->ShowStatus(StatusText(generating, Page)); });

  switch (request.Destination) {
    case rdPreview: {
      TRvPreviewForm* preview = PreviewForm();
      // The preview offers OutputFileName for printing, not the name given in the setup.
      preview->SetPages(std::move(pages), FSystemPrinter.Orientation, FSystemPrinter.Title, OutputFileName);
      preview->Show();
      break;
    }
    case rdPrinter: {
      TPrinter* printer = Printer();
      // Copies from the setup apply only to the system printer.
      printer->SetCopies(request.Copies);
      PrintRecordedPages(printer, pages, 1, Integer(pages.size()), FSystemPrinter.Title, FSystemPrinter.Orientation,
                         [&](Integer Page) { status->ShowStatus(StatusText(StatusFormatPrinter, Page)); });
      break;
    }
    case rdFile: {
      if (request.FileName.trimmed().isEmpty()) throw ERaveError(QStringLiteral("没有指定输出文件名"));
      TPrinter file;
      // A local printer object set to the PDF printer writes the pages to the file.
      file.SetPrinterIndex(file.PdfPrinterIndex());
      file.SetFileName(request.FileName);
      PrintRecordedPages(&file, pages, 1, Integer(pages.size()), FSystemPrinter.Title, FSystemPrinter.Orientation,
                         [&](Integer Page) { status->ShowStatus(StatusText(StatusFormatFile, Page)); });
      break;
    }
  }
  return true;
}

TRaveComponent* TRvProjectManager::FindRaveComponent(const String& Name, TRaveComponent* Root) const {
  // With Root, only a plain name is looked up below it; a dotted name gives nullptr.
  if (Root) return Name.contains(u'.') ? nullptr : Root->FindDescendant(Name);
  const QStringList parts = Name.split(u'.');
  // Without Root the name must be exactly Report.Page. Names compare without case, and the first
  // page that matches in any matching report wins.
  if (parts.size() != 2) return nullptr;
  for (const auto& report : FProject->Reports()) {
    if (report->Name().compare(parts[0], Qt::CaseInsensitive) != 0) continue;
    for (const auto& page : report->Children())
      if (page->Name().compare(parts[1], Qt::CaseInsensitive) == 0) return page.get();
  }
  return nullptr;
}

TRvProject::TRvProject(TComponent* AOwner) : TComponent(AOwner) {}

TRvProject::~TRvProject() = default;

void TRvProject::SetActive(bool Value) {
  // Always clears; true reads the template again, even when already active.
  FReports.clear();
  if (Value) FReports = ReadRaveTemplate(FProjectFile);
}

// Looks up a component by that name among the owner's; anything other than a TRvDataSetConnection
// gives nullptr.
TDataSet* TRvProject::ConnectionDataSet(const String& Name) const {
  TComponent* owner = Owner();
  if (!owner) return nullptr;
  auto* connection = dynamic_cast<TRvDataSetConnection*>(owner->FindComponent(Name));
  return connection ? connection->DataSet() : nullptr;
}

bool TRvProject::Execute() {
  if (!Active()) SetActive(true);
  if (!FEngine) throw ERaveError(QStringLiteral("报表项目没有打印引擎"));
  // Only the first report of the template is run.
  const TRaveReport& report = *FReports.front();
  return FEngine->Execute([&](const std::function<void(Integer)>& PageStarted) {
    TRecordedPages pages;
    for (const auto& page : report.Children()) {
      // before offsets each page's own numbering into a running total: if the first page gave 3
      // sheets, sheet 1 of the next is reported as 4.
      const Integer before = Integer(pages.size());
      TRecordedPages more = RenderRavePage(static_cast<const TRavePage&>(*page),
                                           [this](const String& Name) { return ConnectionDataSet(Name); },
                                           [&](Integer Page) { PageStarted(before + Page); });
      for (auto& recorded : more) pages.push_back(std::move(recorded));
    }
    return pages;
  });
}
