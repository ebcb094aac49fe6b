/*
 * Implements the list preview control: the constructor builds the toolbar and the preview box, and
 * the setters keep column settings, header titles and cell texts in maps. Switching pActive on
 * runs RecordPages, which measures each shown column, picks the orientation and a shrink factor,
 * splits the rows into pages and draws each page's caption, merged header, rows and page number
 * onto the box's recorder. Texts must be set before activation, because later changes are recorded
 * only when pActive goes off and on again.
 */
#include "app/PPreview.h"
#include "gridout/PreviewBox.h"
#include "platform/print/PageRecording.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/ShrinkText.h"
#include "platform/ui/StdCtrls.h"
#include <cmath>

namespace {

// The Simplified Chinese face the pay sheets print in; a Song face name would fall to
// whichever CJK face the system prefers, the Japanese one included.
const String ListFont = QStringLiteral("Noto Sans CJK SC");
constexpr Integer ListPoints = 9;

// Where the list lies on a page, in the recorder's device pixels.
struct TListLayout {
  Integer Left = 0, Top = 0, Bottom = 0;
  Integer RowHeight = 0, CaptionHeight = 0;
  Integer RowsPerPage = 1;
  std::vector<Integer> Columns;  // shown columns
  std::vector<Integer> X;        // left edge of each shown column, then the right edge of the last
};

// An eighth of the row height, at least 2 pixels: a 100-pixel row gets 12, a 10-pixel row 2.
Integer CellPad(Integer RowHeight) { return std::max<Integer>(2, RowHeight / 8); }

// A text wider than its cell prints whole in a smaller face: no figure is lost on paper.
void AlignedText(TCanvas* Canvas, const TRect& Cell, Integer Align, const String& Text) {
  const Integer Pad = CellPad(Cell.Height());
  // The face height is restored on leaving, so shrinking one cell's text never carries over to the
  // next cell.
  const Integer SavedHeight = Canvas->Font()->Height();
  TScopeGuard RestoreFont([&] {
    if (Canvas->Font()->Height() != SavedHeight) Canvas->Font()->SetHeight(SavedHeight);
  });
  ShrinkFontToWidth(Canvas, Text, Cell.Width() - 2 * Pad);
  const String& Shown = Text;
  const Integer Width = Canvas->TextWidth(Shown);
  Integer X = Cell.Left + Pad;
  // Align 1 centres the text over the whole cell, 2 sets it against the right pad, anything else
  // against the left pad.
  if (Align == 1) X = Cell.Left + (Cell.Width() - Width) / 2;
  if (Align == 2) X = Cell.Right - Pad - Width;
  Canvas->TextRect(Cell, X, Cell.Top + (Cell.Height() - Canvas->TextHeight(Shown)) / 2, Shown);
}

struct TZoom {
  String Caption;
  Byte ScaleMode;  // the preview box's
};

// The combo box lists these captions in this order, so its item index selects the entry; each
// ScaleMode goes to the preview box unchanged.
const std::vector<TZoom>& Zooms() {
  static const std::vector<TZoom> List{{QStringLiteral("整页"), 9}, {QStringLiteral("页宽"), 8},
                                       {QStringLiteral("200%"), 1}, {QStringLiteral("150%"), 2},
                                       {QStringLiteral("100%"), 3}, {QStringLiteral("75%"), 4},
                                       {QStringLiteral("50%"), 5}};
  return List;
}

// Text and frames are drawn without a brush: neither may paint over a neighbour's lines.
void CellFrame(TCanvas* Canvas, const TRect& Cell) { Canvas->Rectangle(Cell.Left, Cell.Top, Cell.Right + 1, Cell.Bottom + 1); }

}  // namespace

TPPreview::TPPreview(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  auto* Bar = new TPanel(this);
  Bar->SetParent(this);
  Bar->SetAlign(alTop);
  Bar->SetHeight(34);
  Bar->SetBevelOuter(bvNone);
  Integer Left = 6;
  // Places each button 82 pixels right of the last through Left, which the zoom box then follows.
  const auto Command = [Bar, &Left, this](const String& Caption, std::function<void()> Run) {
    auto* Button = new TButton(this);
    Button->SetParent(Bar);
    Button->SetBounds(Left, 4, 76, 26);
    Button->SetCaption(Caption);
    Button->OnClick = [Run = std::move(Run)](TObject*) { Run(); };
    Left += 82;
    return Button;
  };
  btnPrint = Command(QStringLiteral("打印"), [this] { FBox->PrintPages(); });
  btnPrior = Command(QStringLiteral("上一页"), [this] { FBox->SetPageIndex(FBox->PageIndex() - 1); });
  btnNext = Command(QStringLiteral("下一页"), [this] { FBox->SetPageIndex(FBox->PageIndex() + 1); });
  btnClose = Command(QStringLiteral("关闭"), [this] {
    if (OnReturn) OnReturn(this);
  });
  cmbZoom = new TComboBox(this);
  cmbZoom->SetParent(Bar);
  cmbZoom->SetStyle(csDropDownList);
  cmbZoom->SetBounds(Left + 8, 6, 90, 22);
  for (const TZoom& Zoom : Zooms()) cmbZoom->Items()->Add(Zoom.Caption);
  cmbZoom->SetItemIndex(0);
  cmbZoom->OnChange = [this](TObject*) {
    if (cmbZoom->ItemIndex() < 0) return;
    FBox->SetScaleMode(Zooms()[size_t(cmbZoom->ItemIndex())].ScaleMode);
    FBox->UpdatePageLayout();
  };
  FBox = new TPreviewBox(this);
  FBox->SetParent(this);
  FBox->SetAlign(alClient);
}

// A negative count gives none; columns kept by the resize keep their settings, and new ones start
// 64 wide and left aligned.
void TPPreview::SetpColCount(Integer Value) { FColumns.resize(size_t(std::max<Integer>(0, Value))); }

const TPPreview::TColumn& TPPreview::Column(Integer Col) const {
  if (Col < 0 || Col >= pColCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Col));
  return FColumns[size_t(Col)];
}

TPPreview::TColumn& TPPreview::Column(Integer Col) {
  return const_cast<TColumn&>(static_cast<const TPPreview*>(this)->Column(Col));
}

// A width of 0 or less hides the column from print.
void TPPreview::SetColWidth(Integer Col, Integer Width) { Column(Col).Width = std::max<Integer>(0, Width); }
void TPPreview::SetColAlign(Integer Col, Integer Align) { Column(Col).Align = Align; }

void TPPreview::SetCellText(Integer Col, Integer Row, const String& Text) {
  // Called only for its bounds check; texts are keyed by row first, so the map runs in row order.
  Column(Col);
  FCells[{Row, Col}] = Text;
}

// Any HeaderRow is kept, but only levels below pHeaderRowCount print.
void TPPreview::SetTitleText(Integer Col, Integer HeaderRow, const String& Text) { Column(Col).Titles[HeaderRow] = Text; }

String TPPreview::CellText(Integer Col, Integer Row) const {
  const auto Found = FCells.find({Row, Col});
  return Found == FCells.end() ? String() : Found->second;
}

String TPPreview::TitleText(Integer Col, Integer HeaderRow) const {
  const auto& Titles = Column(Col).Titles;
  const auto Found = Titles.find(HeaderRow);
  return Found == Titles.end() ? String() : Found->second;
}

Integer TPPreview::PrintedRowCount() const {
  // The map's last key has the highest row with a text, empty texts included: 10 data rows and a
  // footer set at row 10 give 11.
  const Integer LastWithText = FCells.empty() ? -1 : FCells.rbegin()->first.first;
  return std::max(FDataRowCount, LastWithText + 1);
}

Integer TPPreview::PageCount() const { return FBox->PageCount(); }

void TPPreview::SetpActive(bool Value) {
  // Only a change from off to on records pages; setting it on again does nothing.
  if (Value == FActive) return;
  FActive = Value;
  if (FActive) RecordPages();
}

void TPPreview::RecordPages() {
  TPrinterPreview* Recorder = FBox->Preview();
  const Integer Dpi = Recorder->GetPixelsPerInchY();
  // Scale turns 96-per-inch widths into recorder pixels: at 600 pixels per inch it is 6.25, and
  // the margin is half an inch, 300.
  const double Scale = double(Recorder->GetPixelsPerInchX()) / 96;
  const Integer Margin = Dpi / 2;
  const Integer Rows = PrintedRowCount();

  // Each column is as wide as its widest cell, footer included, at the list's own size, so
  // every figure prints whole.
  std::vector<Integer> Columns;
  std::vector<double> Widths;
  {
    TPageRecording Scratch(Recorder->GetPageWidth(), Recorder->GetPageHeight(), Recorder->GetPixelsPerInchX(), Dpi);
    TRecordingCanvas Measure(&Scratch);
    Measure.Font()->SetName(ListFont);
    Measure.Font()->SetSize(ListPoints);
    const Integer Pads = 2 * CellPad(Integer(std::lround(FRowHeight * Scale)));
    for (Integer Col = 0; Col < pColCount(); ++Col) {
      if (FColumns[size_t(Col)].Width <= 0) continue;
      Integer Widest = 0;
      for (Integer Row = 0; Row < Rows; ++Row) Widest = std::max(Widest, Measure.TextWidth(CellText(Col, Row)));
      Columns.push_back(Col);
      // The set width scaled, or the widest text plus pads if larger: width 64 at scale 6.25 is
      // 400, while a 520-pixel text in 100-pixel rows needs 544.
      Widths.push_back(std::max(FColumns[size_t(Col)].Width * Scale, double(Widest + Pads)));
    }
  }
  double Total = 0;
  for (const double Width : Widths) Total += Width;
  // A list wider than a portrait page goes on landscape paper, and one wider than that is
  // scaled down to the paper's width, rows and text with it, as the grid printing fits a page.
  Recorder->SetOrientation(poPortrait);
  // Portrait is set first so a landscape page from an earlier layout does not stay; the page width
  // is read again after a switch.
  if (Total > Recorder->GetPageWidth() - 2 * Margin) Recorder->SetOrientation(poLandscape);
  TListLayout Layout;
  Layout.Left = Margin;
  Layout.Top = Margin;
  Layout.Bottom = Recorder->GetPageHeight() - Margin;
  Layout.Columns = Columns;
  const double Room = Recorder->GetPageWidth() - 2 * Margin;
  // Fit is below 1 only when the columns still exceed the room; with no shown columns Total is 0
  // and Fit stays 1.
  const double Fit = Total > Room && Total > 0 ? Room / Total : 1;
  double X = Layout.Left;
  for (const double Width : Widths) {
    // Edges are rounded from the running sum, so rounding errors do not add up across columns.
    Layout.X.push_back(Integer(std::lround(X)));
    X += Width * Fit;
  }
  Layout.X.push_back(Integer(std::lround(X)));
  // Rows and their text shrink with the columns, so the cells keep the grid's proportions.
  Layout.RowHeight = std::max<Integer>(1, Integer(std::lround(FRowHeight * Scale * Fit)));
  // The caption keeps two unscaled rows whatever Fit is.
  Layout.CaptionHeight = Integer(std::lround(FRowHeight * Scale * 2));
  // Points to pixels times Fit: 9 points at 600 per inch give 75, and 60 at a Fit of 0.8.
  const Integer TextHeight = std::max<Integer>(1, Integer(std::lround(double(ListPoints) * Dpi / 72 * Fit)));

  // The body leaves out the caption, the header rows and one unscaled row kept for the page
  // number.
  const Integer Body = Layout.Bottom - Layout.Top - Layout.CaptionHeight - FHeaderRowCount * Layout.RowHeight -
                       Integer(std::lround(FRowHeight * Scale));
  Layout.RowsPerPage = std::max<Integer>(1, Body / Layout.RowHeight);
  // Rounded up, with at least one page even when there are no rows: 25 rows at 10 a page give 3
  // pages.
  const Integer Pages = std::max<Integer>(1, (Rows + Layout.RowsPerPage - 1) / Layout.RowsPerPage);

  Recorder->SetTitle(FCaption);
  Recorder->BeginDoc();
  for (Integer Page = 1; Page <= Pages; ++Page) {
    if (Page > 1) Recorder->NewPage();
    TCanvas* Canvas = Recorder->GetCanvas();
    Canvas->Font()->SetName(ListFont);
    Canvas->Font()->SetSize(14);
    Canvas->Font()->SetStyle({fsBold});
    Canvas->Brush()->SetStyle(bsClear);
    AlignedText(Canvas, TRect(Layout.Left, Layout.Top, Layout.X.back(), Layout.Top + Layout.CaptionHeight), 1, FCaption);

    // A negative height sets the character height in pixels, so the body text follows Fit.
    Canvas->Font()->SetHeight(-TextHeight);
    Canvas->Font()->SetStyle({});
    Canvas->Pen()->SetColor(clBlack);
    // At 600 per inch the pen is 4 pixels wide.
    Canvas->Pen()->SetWidth(std::max<Integer>(1, Dpi / 150));  // a hairline vanishes once scaled down
    Integer Y = Layout.Top + Layout.CaptionHeight;
    // Header: equal texts under equal parents merge across; a caption with fewer
    // levels than the header repeats its last one, which then fills the rows below.
    const auto OwnLevels = [this](Integer Col) {
      Integer Last = FHeaderRowCount - 1;
      while (Last > 0 && TitleText(Col, Last - 1) == TitleText(Col, Last)) --Last;
      return Last;
    };
    for (Integer Row = 0; Row < FHeaderRowCount; ++Row) {
      for (size_t i = 0; i < Layout.Columns.size();) {
        const Integer Col = Layout.Columns[i];
        const Integer Last = OwnLevels(Col);
        size_t End = i + 1;
        // This level is already covered by the column's taller cell above.
        if (Row > Last) {
          i = End;
          continue;
        }
        const auto SameCell = [&](Integer Other) {
          // A neighbour joins only if it has this level, ends here exactly when this column does,
          // and matches every title down to Row: "Pay/Base" and "Pay/Bonus" share one "Pay" cell
          // in row 0 but not in row 1.
          if (OwnLevels(Other) < Row || (OwnLevels(Other) == Row) != (Last == Row)) return false;
          for (Integer Level = 0; Level <= Row; ++Level)
            if (TitleText(Other, Level) != TitleText(Col, Level)) return false;
          return true;
        };
        while (End < Layout.Columns.size() && SameCell(Layout.Columns[End])) ++End;
        const Integer Top = Y + Row * Layout.RowHeight;
        // A column's last own level runs to the bottom of the header.
        const Integer Height = Layout.RowHeight * (Row == Last ? FHeaderRowCount - Row : 1);
        const TRect Placed(Layout.X[i], Top, Layout.X[End], Top + Height);
        CellFrame(Canvas, Placed);
        AlignedText(Canvas, Placed, 1, TitleText(Col, Row));
        i = End;
      }
    }
    Y += FHeaderRowCount * Layout.RowHeight;
    const Integer First = (Page - 1) * Layout.RowsPerPage;
    // Page 2 at 10 rows a page prints rows 10 to 19, fewer on the last page.
    for (Integer Row = First; Row < std::min(Rows, First + Layout.RowsPerPage); ++Row) {
      for (size_t i = 0; i < Layout.Columns.size(); ++i) {
        const Integer Col = Layout.Columns[i];
        const TRect Cell(Layout.X[i], Y, Layout.X[i + 1], Y + Layout.RowHeight);
        CellFrame(Canvas, Cell);
        AlignedText(Canvas, Cell, FColumns[size_t(Col)].Align, CellText(Col, Row));
      }
      Y += Layout.RowHeight;
    }
    Canvas->Font()->SetSize(9);
    const Integer NumberHeight = Integer(std::lround(FRowHeight * Scale));
    // The number goes right-aligned in the unscaled row kept at the bottom of the body.
    AlignedText(Canvas, TRect(Layout.Left, Layout.Bottom - NumberHeight, Layout.X.back(), Layout.Bottom), 2,
                QStringLiteral("第%1页 共%2页").arg(Page).arg(Pages));
  }
  Recorder->EndDoc();
  FBox->SetPageIndex(1);
}
