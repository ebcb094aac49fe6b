/*
 * Builds and runs the report engine's windows: the setup question, a status window, and a preview
 * that shows recorded pages one at a time and prints them. Ask goes to a replaceable answerer held
 * in one function-local static, and falls back to a Qt dialog while that answerer is empty.
 * PrintRecordedPages replays recorded pages onto any TPrinter, and both the preview's Print button
 * and outside callers use it. TRvPreviewPage reads the page list, page index and zoom from its
 * TRvPreviewForm. The form calls the page's LayOut after each page or zoom change, so scroll
 * ranges and drawing follow the form's state.
 */
#include "platform/report/ReportWindows.h"
#include "platform/print/PrintDialogs.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemColors.h"
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The dialog a person answers.
bool AskWithQtDialog(TReportSetupRequest& Request) {
  // Modal dialog on the stack; every control is parented to it, so all of them go when it returns.
  // Request is written back only on OK.
  QDialog dialog;
  dialog.setWindowTitle(Request.Title);
  auto* form = new QFormLayout(&dialog);
  auto* preview = new QRadioButton(QStringLiteral("预览"), &dialog);
  auto* printer = new QRadioButton(QStringLiteral("打印机"), &dialog);
  auto* file = new QRadioButton(QStringLiteral("PDF 文件"), &dialog);
  QRadioButton* const chosen[] = {preview, printer, file};
  // Request.Destination indexes this array directly, so it must be rdPreview, rdPrinter or rdFile,
  // in that order.
  chosen[Request.Destination]->setChecked(true);
  auto* destinations = new QHBoxLayout;
  for (QRadioButton* button : {preview, printer, file}) destinations->addWidget(button);
  form->addRow(QStringLiteral("输出到："), destinations);

  auto* printerSetup = new QPushButton(QStringLiteral("打印机设置..."), &dialog);
  // The printer setup runs on its own; nothing it returns is written into Request.
  QObject::connect(printerSetup, &QPushButton::clicked, &dialog, [] {
    TPrinterSetupDialog setup(nullptr);
    setup.Execute();
  });
  form->addRow(QString(), printerSetup);

  auto* fileRow = new QHBoxLayout;
  auto* fileName = new QLineEdit(Request.FileName, &dialog);
  auto* browse = new QPushButton(QStringLiteral("浏览..."), &dialog);
  fileRow->addWidget(fileName);
  fileRow->addWidget(browse);
  form->addRow(QStringLiteral("文件名："), fileRow);
  String browsed;  // the file chooser asked about replacing it
  // browsed is captured by reference, which works because the dialog runs modally inside this
  // function's scope.
  QObject::connect(browse, &QPushButton::clicked, &dialog, [fileName, &browsed] {
    TFileDialogRequest choose;
    choose.Kind = fdSave;
    choose.Filter = QStringLiteral("PDF 文件 (*.pdf)|*.pdf");
    choose.DefaultExt = QStringLiteral("pdf");
    choose.FileName = fileName->text();
    // A cancelled chooser leaves both the text and browsed as they were.
    if (!TDialogs::ChooseFile(choose)) return;
    fileName->setText(choose.FileName);
    browsed = choose.FileName;
  });
  auto* copies = new QSpinBox(&dialog);
  copies->setRange(1, 999);
  // The spin box allows only 1 to 999, so a Copies of 0 or less starts at 1.
  copies->setValue(std::max<Integer>(1, Request.Copies));
  form->addRow(QStringLiteral("份数："), copies);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Checked in the order file, printer, preview; preview is the fallback.
  Request.Destination = file->isChecked() ? rdFile : printer->isChecked() ? rdPrinter : rdPreview;
  Request.FileName = fileName->text();
  // Agreement counts only if the text still matches the chosen name: browsing to a.pdf and then
  // typing b.pdf leaves ReplaceAgreed false, so the caller asks again.
  Request.ReplaceAgreed = !browsed.isEmpty() && browsed == Request.FileName;
  Request.Copies = copies->value();
  return true;
}

// An empty std::function here means no answerer is installed.
TReportSetupAnswer& CurrentAnswer() {
  static TReportSetupAnswer answer;
  return answer;
}

template <class TControlClass>
TControlClass* Place(TWinControl* Parent, const String& Name, Integer Left, Integer Top, Integer Width, Integer Height) {
  // The form that holds Parent owns the control, and Parent shows it.
  auto* control = new TControlClass(GetParentForm(Parent));
  control->SetName(Name);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

// Screen pixels per inch of the preview at 100 %.
constexpr Integer PreviewResolution = 96;

}  // namespace

TReportSetupAnswer TReportSetupDialogs::SetAnswer(TReportSetupAnswer Answer) {
  // Moving the old answerer out before moving the new one in lets a caller restore it later by
  // passing the returned value back.
  TReportSetupAnswer previous = std::move(CurrentAnswer());
  CurrentAnswer() = std::move(Answer);
  return previous;
}

bool TReportSetupDialogs::Ask(TReportSetupRequest& Request) {
  return CurrentAnswer() ? CurrentAnswer()(Request) : AskWithQtDialog(Request);
}

// Both From and To are clamped. With 5 pages, From 0 and To 99 print 1 to 5, and From 4 with To 2
// prints page 4 only. No pages means no document is begun.
void PrintRecordedPages(TPrinter* Target, const TRecordedPages& Pages, Integer From, Integer To, const String& Title,
                        TPrinterOrientation Orientation, const std::function<void(Integer)>& Status) {
  if (Pages.empty()) return;
  From = std::clamp<Integer>(From, 1, Integer(Pages.size()));
  To = std::clamp<Integer>(To, From, Integer(Pages.size()));
  const TPageRecording& first = *Pages[From - 1];
  // The paper size comes from the first page printed: 2480 dots at 300 per inch give 2480 × 25.4 /
  // 300 = 210 mm.
  const double widthMM = first.Width() * 25.4 / first.PixelsPerInchX();
  const double heightMM = first.Height() * 25.4 / first.PixelsPerInchY();
  // The paper is held in portrait: turned to landscape it must show the page as recorded.
  Target->SetOrientation(Orientation);
  if (Orientation == poLandscape) Target->SetPaperSize(heightMM, widthMM);
  else Target->SetPaperSize(widthMM, heightMM);
  Target->SetTitle(Title);
  Target->BeginDoc();
  // If any step up to EndDoc throws, the guard aborts the begun document before the exception
  // leaves.
  TScopeGuard abortOnFailure([Target] { Target->Abort(); });
  TCanvas* canvas = Target->Canvas();
  for (Integer page = From; page <= To; ++page) {
    if (Status) Status(page);
    const TPageRecording& recorded = *Pages[page - 1];
    const Integer saved = canvas->SaveState();
    canvas->SetMapMode(MM_ANISOTROPIC);
    // Window and viewport extents set to the two resolutions make one recorded inch one printer
    // inch. At 300 and 600 per inch, each recorded dot covers two printer dots.
    canvas->SetWindowExt({recorded.PixelsPerInchX(), recorded.PixelsPerInchY()});
    canvas->SetViewportExt({Target->PixelsPerInchX(), Target->PixelsPerInchY()});
    // The negative physical offset moves the origin from the printable area's corner to the
    // paper's corner, so the page keeps its place on the sheet.
    canvas->SetViewportOrg({-Target->PhysicalOffsetX(), -Target->PhysicalOffsetY()});
    recorded.Replay(canvas);
    // Restoring after each page stops the mapping from carrying into the next page's state.
    canvas->RestoreState(saved);
    // A new page is started only between pages, so no blank sheet follows the last one.
    if (page < To) Target->NewPage();
  }
  abortOnFailure.Dismiss();
  Target->EndDoc();
}

TRvStatusForm::TRvStatusForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(260);
  SetClientHeight(60);
  lblStatus = Place<TLabel>(this, QStringLiteral("lblStatus"), 20, 22, 220, 16);
}

// Show is called only while hidden, so repeated calls just update the label.
void TRvStatusForm::ShowStatus(const String& Text) {
  lblStatus->SetCaption(Text);
  if (!Visible()) Show();
  // Repaint is called because the caller, while generating pages, may not return to the event loop
  // between updates.
  Repaint();
}

namespace {

// Zoom list of the preview's box and of Ctrl with the wheel, in percent.
constexpr Integer ZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400, 500};
// Grey border in screen pixels around the page on every side.
constexpr Integer PageMargin = 8;
// Pixels moved by one arrow key or scroll bar line.
constexpr Integer ScrollLine = 16;
// Lines moved per wheel event, which is 48 pixels.
constexpr Integer WheelLines = 3;

// The order of ZoomChoices is the order of the combo box items, so an item index is also an index
// into that array.
struct TZoomChoice {
  const char* Caption;
  Integer Zoom;
};
// Every step of the wheel's zoom is listed, so the box always names the zoom shown.
constexpr TZoomChoice ZoomChoices[] = {{"整页", RvZoomWholePage}, {"页宽", RvZoomPageWidth}, {"25%", 25}, {"50%", 50},
                                       {"75%", 75},   {"100%", 100}, {"125%", 125}, {"150%", 150},
                                       {"200%", 200}, {"300%", 300}, {"400%", 400}, {"500%", 500}};

}  // namespace

TRvPreviewPage::TRvPreviewPage(TComponent* AOwner, TRvPreviewForm* Form) : TCustomControl(AOwner), FForm(Form) {
  FTabStop = true;
}

// Returns 0 while there is no page. At 100 % a 300-per-inch recording gives 96 / 300 = 0.32 screen
// pixels per dot.
double TRvPreviewPage::Scale() const {
  if (FForm->PageIndex() < 1) return 0;
  const TPageRecording& page = *FForm->Pages()[FForm->PageIndex() - 1];
  const double full = double(PreviewResolution) / page.PixelsPerInchX();
  // The page's own size against the window less its margins (and the bar that scrolling
  // across the page's length then needs).
  const double roomX = ClientWidth() + (ScrollBarVisible(SB_VERT) ? GetSystemMetrics(SM_CXVSCROLL) : 0) - 2 * PageMargin;
  const double roomY = ClientHeight() + (ScrollBarVisible(SB_HORZ) ? GetSystemMetrics(SM_CYHSCROLL) : 0) - 2 * PageMargin;
  switch (FForm->Zoom()) {
    // The smaller ratio fits both sides. A 2480 × 3508 page in 800 × 600 of room gives min(0.32,
    // 0.17) ≈ 0.17.
    case RvZoomWholePage: return std::max(0.0, std::min(roomX / page.Width(), roomY / page.Height()));
    case RvZoomPageWidth: {
      // If the page at full width would be taller than the room, a vertical bar will appear, so
      // its width is subtracted. For 3508 × 800 / 2480 ≈ 1131 > 600 the bar is taken off.
      const double width = roomX - (page.Height() * roomX / page.Width() > roomY ? GetSystemMetrics(SM_CXVSCROLL) : 0);
      return std::max(0.0, width / page.Width());
    }
    default: return full * FForm->Zoom() / 100;
  }
}

// Returns an empty rect while there is no page.
TRect TRvPreviewPage::PageRect() const {
  if (FForm->PageIndex() < 1) return TRect();
  const TPageRecording& page = *FForm->Pages()[FForm->PageIndex() - 1];
  const double scale = Scale();
  const Integer width = Integer(page.Width() * scale), height = Integer(page.Height() * scale);
  // Centred while it is narrower or lower than the window, else from the scrolled margin.
  const Integer left = width + 2 * PageMargin <= ClientWidth() ? (ClientWidth() - width) / 2
                                                               : PageMargin - FScroll.Position(SB_HORZ);
  const Integer top = height + 2 * PageMargin <= ClientHeight() ? (ClientHeight() - height) / 2
                                                                : PageMargin - FScroll.Position(SB_VERT);
  return TRect(left, top, left + width, top + height);
}

void TRvPreviewPage::LayOut() {
  // With no page the ranges stay 0, so no scrolling is possible.
  Integer width = 0, height = 0;
  // Showing one bar narrows the other side: the sizes settle in two passes.
  for (int pass = 0; pass < 2; ++pass) {
    if (FForm->PageIndex() >= 1) {
      const TPageRecording& page = *FForm->Pages()[FForm->PageIndex() - 1];
      const double scale = Scale();
      // The margins are included, so scrolling to the end shows the grey border past the page.
      width = Integer(page.Width() * scale) + 2 * PageMargin;
      height = Integer(page.Height() * scale) + 2 * PageMargin;
    }
    FScroll.SetRanges(width, height);
  }
  Invalidate();
}

void TRvPreviewPage::SetScrollPosition(Integer Bar, Integer Value) {
  // Repaints only when the scrolled area reports that the position changed.
  if (FScroll.SetPosition(Bar, Value)) Invalidate();
}

// The whole client area is filled grey first, so the area around the page, and the window with no
// pages, show grey.
void TRvPreviewPage::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clGray);
  canvas->FillRect(ClientRect());
  if (FForm->PageIndex() < 1) return;
  const TPageRecording& page = *FForm->Pages()[FForm->PageIndex() - 1];
  const TRect place = PageRect();
  // A zero scale, as when the window is smaller than its margins, gives an empty rect and draws
  // only grey.
  if (place.Width() <= 0 || place.Height() <= 0) return;
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(place);
  const double scale = Scale();
  if (QPainter* painter = canvas->Handle()) {
    // The recorded vectors and glyphs are drawn at the zoom itself, smoothed, never a
    // bitmap stretched.
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter->save();
    painter->translate(place.Left, place.Top);
    // Replay takes the scale for both axes, so the page keeps its proportions.
    page.Replay(*painter, scale, scale);
    painter->restore();
  }
}

void TRvPreviewPage::Resize() {
  TCustomControl::Resize();
  // The whole-page and page-width zooms depend on the client size, so the scroll ranges are
  // rebuilt on every resize.
  LayOut();
}

void TRvPreviewPage::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const Integer v = FScroll.Position(SB_VERT), h = FScroll.Position(SB_HORZ);
  // A page step is the client height less one line, at least one line: a 500-pixel height moves
  // 484.
  const Integer pageV = std::max<Integer>(ScrollLine, ClientHeight() - ScrollLine);
  switch (Key) {
    case VK_UP: SetScrollPosition(SB_VERT, v - ScrollLine); break;
    case VK_DOWN: SetScrollPosition(SB_VERT, v + ScrollLine); break;
    case VK_LEFT: SetScrollPosition(SB_HORZ, h - ScrollLine); break;
    case VK_RIGHT: SetScrollPosition(SB_HORZ, h + ScrollLine); break;
    case VK_PRIOR:
      // Page Up at the top goes to the previous page and scrolls to its end, so reading continues
      // backwards.
      if (v == 0 && FForm->PageIndex() > 1) {
        FForm->SetPageIndex(FForm->PageIndex() - 1);
        SetScrollPosition(SB_VERT, FScroll.Range(SB_VERT));
      } else {
        SetScrollPosition(SB_VERT, v - pageV);
      }
      break;
    case VK_NEXT:
      // Page Down moves on to the next page once the bottom of the page is in view, and starts
      // that page at its top.
      if (v >= FScroll.Range(SB_VERT) - ClientHeight() && FForm->PageIndex() < FForm->PageCount()) {
        FForm->SetPageIndex(FForm->PageIndex() + 1);
        SetScrollPosition(SB_VERT, 0);
      } else {
        SetScrollPosition(SB_VERT, v + pageV);
      }
      break;
    case VK_HOME: SetScrollPosition(SB_VERT, 0); break;
    case VK_END: SetScrollPosition(SB_VERT, FScroll.Range(SB_VERT)); break;
    default: break;
  }
}

void TRvPreviewPage::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Taking focus on a click lets the arrow and page keys that follow reach KeyDown.
  if (CanFocus()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

bool TRvPreviewPage::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // Handlers of the base class go first; any that takes the event ends it here.
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (WheelDelta == 0) return false;
  if (Shift.Contains(ssCtrl)) {
    // One zoom step per event, whatever the size of WheelDelta.
    FForm->StepZoom(WheelDelta > 0 ? 1 : -1);
    return true;
  }
  // Down the page and on to the next at its bottom; up and back to the previous at its top.
  const Integer v = FScroll.Position(SB_VERT), bottom = std::max<Integer>(0, FScroll.Range(SB_VERT) - ClientHeight());
  if (WheelDelta < 0 && v >= bottom && FForm->PageIndex() < FForm->PageCount()) {
    FForm->SetPageIndex(FForm->PageIndex() + 1);
    SetScrollPosition(SB_VERT, 0);
  } else if (WheelDelta > 0 && v == 0 && FForm->PageIndex() > 1) {
    FForm->SetPageIndex(FForm->PageIndex() - 1);
    SetScrollPosition(SB_VERT, FScroll.Range(SB_VERT));
  } else {
    SetScrollPosition(SB_VERT, v + (WheelDelta < 0 ? 1 : -1) * WheelLines * ScrollLine);
  }
  return true;
}

void TRvPreviewPage::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Asking for the arrow keys keeps them from being used to move between controls.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const Integer bar = Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
      const TWMScroll scroll{Message};
      // A page step on either bar is that bar's visible extent less one line, at least one line.
      const Integer pos = FScroll.Position(bar), page = std::max<Integer>(ScrollLine, FScroll.ClientExtent(bar) - ScrollLine);
      switch (scroll.ScrollCode()) {
        case SB_LINEUP: SetScrollPosition(bar, pos - ScrollLine); break;
        case SB_LINEDOWN: SetScrollPosition(bar, pos + ScrollLine); break;
        case SB_PAGEUP: SetScrollPosition(bar, pos - page); break;
        case SB_PAGEDOWN: SetScrollPosition(bar, pos + page); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: SetScrollPosition(bar, scroll.Pos()); break;
        case SB_TOP: SetScrollPosition(bar, 0); break;
        case SB_BOTTOM: SetScrollPosition(bar, FScroll.Range(bar)); break;
        default: break;
      }
      return;
    }
    default: TCustomControl::Dispatch(Message);
  }
}

TRvPreviewForm::TRvPreviewForm(TComponent* AOwner) : TForm(AOwner) {
  SetPosition(poScreenCenter);
  // Within the screen's work area with room for the frame, so the page, scaled into the
  // window, is never cut by the screen's edge.
  const TRect work = Screen->WorkAreaRect();
  // A 1920 × 1040 work area gives 900 × 700. A 1024 × 728 one gives 900 × 648. Nothing goes below
  // 320 × 240.
  SetClientWidth(std::clamp<Integer>(work.Width() - 40, 320, 900));
  SetClientHeight(std::clamp<Integer>(work.Height() - 80, 240, 700));
  btnPrint = Place<TButton>(this, QStringLiteral("btnPrint"), 8, 6, 75, 25);
  btnPrint->SetCaption(QStringLiteral("打印(&P)"));
  btnPrint->OnClick = [this](TObject* Sender) { PrintClick(Sender); };
  btnPrior = Place<TButton>(this, QStringLiteral("btnPrior"), 91, 6, 75, 25);
  btnPrior->SetCaption(QStringLiteral("上一页"));
  btnPrior->OnClick = [this](TObject*) { SetPageIndex(FPageIndex - 1); };
  btnNext = Place<TButton>(this, QStringLiteral("btnNext"), 174, 6, 75, 25);
  btnNext->SetCaption(QStringLiteral("下一页"));
  btnNext->OnClick = [this](TObject*) { SetPageIndex(FPageIndex + 1); };
  btnClose = Place<TButton>(this, QStringLiteral("btnClose"), 257, 6, 75, 25);
  btnClose->SetCaption(QStringLiteral("关闭(&C)"));
  btnClose->SetCancel(true);
  btnClose->OnClick = [this](TObject*) { Close(); };
  cmbZoom = Place<TComboBox>(this, QStringLiteral("cmbZoom"), 345, 7, 90, 22);
  cmbZoom->SetStyle(csDropDownList);
  // The items are added in ZoomChoices order; item 1 is the page width, which matches FZoom's
  // starting value.
  for (const TZoomChoice& choice : ZoomChoices) cmbZoom->Items()->Add(QString::fromUtf8(choice.Caption));
  cmbZoom->SetItemIndex(1);
  cmbZoom->OnChange = [this](TObject*) {
    // No item is selected when the zoom shown is not in the list, so nothing changes.
    if (cmbZoom->ItemIndex() >= 0) SetZoom(ZoomChoices[cmbZoom->ItemIndex()].Zoom);
  };
  lblPage = Place<TLabel>(this, QStringLiteral("lblPage"), 450, 11, 200, 16);
  pgPage = new TRvPreviewPage(this, this);
  pgPage->SetName(QStringLiteral("pgPage"));
  pgPage->SetParent(this);
  // The page fills the client area below the 37-pixel row of controls and resizes with the form.
  pgPage->SetBounds(0, 37, ClientWidth(), ClientHeight() - 37);
  pgPage->SetAnchors({akLeft, akTop, akRight, akBottom});
  ShowPageNumber();
}

void TRvPreviewForm::SetPages(TRecordedPages Pages, TPrinterOrientation Orientation, const String& Title,
                              const String& PdfFileName) {
  // The form takes ownership of the pages. Any earlier pages are released, and the view goes back
  // to page 1, or 0 when empty.
  FPages = std::move(Pages);
  FOrientation = Orientation;
  FTitle = Title;
  FPdfFileName = PdfFileName;
  FPageIndex = FPages.empty() ? 0 : 1;
  ShowPageNumber();
  pgPage->LayOut();
}

void TRvPreviewForm::SetZoom(Integer Value) {
  // The fit settings pass through unchanged; a percentage is held to 10 to 500.
  if (Value != RvZoomWholePage && Value != RvZoomPageWidth) Value = std::clamp<Integer>(Value, 10, 500);
  const auto listed = std::find_if(std::begin(ZoomChoices), std::end(ZoomChoices),
                                   [Value](const TZoomChoice& Choice) { return Choice.Zoom == Value; });
  // The combo box is updated even when the zoom is unchanged, and is cleared for a percentage not
  // in the list.
  cmbZoom->SetItemIndex(listed == std::end(ZoomChoices) ? -1 : Integer(listed - std::begin(ZoomChoices)));
  if (Value == FZoom) return;
  FZoom = Value;
  pgPage->LayOut();
}

void TRvPreviewForm::StepZoom(Integer Steps) {
  if (FPageIndex < 1) return;
  // The zoom shown, in percent of the page's real size, whatever setting gave it.
  const Integer shown =
      Integer(std::lround(pgPage->Scale() * 100 * FPages[FPageIndex - 1]->PixelsPerInchX() / PreviewResolution));
  // With no larger or smaller step in the list the zoom stays at the value shown; at 500 a step up
  // leaves 500.
  Integer zoom = shown;
  if (Steps > 0) {
    for (Integer step : ZoomSteps)
      if (step > shown) {
        zoom = step;
        break;
      }
  } else {
    for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it)
      if (*it < shown) {
        zoom = *it;
        break;
      }
  }
  SetZoom(zoom);
}

void TRvPreviewForm::SetPageIndex(Integer Value) {
  // With no pages the index stays 0.
  if (FPages.empty()) return;
  const Integer page = std::clamp<Integer>(Value, 1, PageCount());
  if (page == FPageIndex) return;
  FPageIndex = page;
  ShowPageNumber();
  pgPage->LayOut();
}

void TRvPreviewForm::ShowPageNumber() {
  // With no pages this reads page 0 of 0, and Print, Prior and Next are all disabled.
  lblPage->SetCaption(QStringLiteral("第 %1 页，共 %2 页").arg(FPageIndex).arg(PageCount()));
  btnPrint->SetEnabled(!FPages.empty());
  btnPrior->SetEnabled(FPageIndex > 1);
  btnNext->SetEnabled(FPageIndex < PageCount());
  pgPage->Invalidate();
}

void TRvPreviewForm::PrintClick(TObject*) {
  if (FPages.empty()) return;
  TPrintDialog dialog(nullptr);
  dialog.SetFileName(FPdfFileName);
  dialog.SetMinPage(1);
  dialog.SetMaxPage(PageCount());
  dialog.SetFromPage(1);
  dialog.SetToPage(PageCount());
  if (!dialog.Execute()) return;
  // Unless the page-number range is chosen, every page is printed. The dialog's own limits are 1
  // to PageCount, and PrintRecordedPages clamps again.
  const bool range = dialog.PrintRange() == prPageNums;
  PrintRecordedPages(Printer(), FPages, range ? dialog.FromPage() : 1, range ? dialog.ToPage() : PageCount(), FTitle,
                     FOrientation, {});
}
