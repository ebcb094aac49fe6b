// Columns fitted to their content: the widest of the title, every record's cell text and the
// footer texts, each with its margins.
#include "dbgrid/DBGridX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/DrawingRoutines.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/SystemColors.h"
#include <algorithm>

namespace {
// Pixels kept around a measured text when no wider reserve applies.
constexpr Integer TextMargin = 4;

// Width and height of Text in AFont; wrapped within Width when WordWrap (a longer word keeps
// its own width).
TSize MeasureText(TFont* AFont, const String& Text, bool WordWrap, Integer Width) {
  // Measured on a canvas of its own, so the grid canvas's font is left as it was.
  TCanvas measure;
  measure.SetFont(AFont);
  if (!WordWrap) return TSize{measure.TextWidth(Text), measure.TextHeight(Text)};
  // At least one pixel wide, so a zero or negative width still gives the wrap a box. The call then
  // grows the rect down to the wrapped height.
  TRect calc(0, 0, std::max(Width, 1), 0);
  DrawText(&measure, Text, calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return TSize{calc.Width(), calc.Height()};
}
}  // namespace

// A column with no grid keeps its width.
void TColumnX::FitWidthToData() {
  if (TCustomDBGridX* grid = Grid()) {
    TColumnsXList list;
    list.Add(this);
    grid->FitColumnWidthsToData(list);
  }
}

// The list holds the column and, when columns or the whole grid are selected, those columns too;
// only this column is checked for duplicates. Example: with A and B selected, C gives A, B, C,
// while A gives A, B.
void TCustomDBGridX::OptimizeColumnWidth(TColumnX* Column) {
  TColumnsXList list;
  if (FSelection->SelectionKind() == gstColumns) {
    for (TColumnX* selected : FSelection->Columns()->List()) list.Add(selected);
  } else if (FSelection->SelectionKind() == gstAll) {
    for (Integer i = 0; i < FColumns->Count(); ++i) list.Add(FColumns->Items(i));
  }
  if (list.IndexOf(Column) < 0) list.Add(Column);
  OptimizeColumnsWidth(list);
}

Integer TCustomDBGridX::TitleWidthOf(TColumnX* Column) {
  const Integer reserved = TitleReservedWidth(Column);
  // Example: a reserve of 10 gives a margin of 12, while a reserve of 2 falls back to 4.
  const Integer margin = reserved >= 3 ? reserved + 2 : TextMargin;
  TColumnTitleX* title = Column->Title();
  // A title that shows an image is as wide as the image plus its margin, and its caption is not
  // measured.
  if (FTitleImages && title->ImageIndex() != -1) return margin + FTitleImages->Width();
  String caption = title->Caption();
  if (THeadTreeNode* leaf = MultiTitleActive() ? LeafOf(Column) : nullptr) caption = leaf->Caption;
  const bool wrap = FUseMultiTitle || FTitleHeight != 0 || FTitleLines != 0;
  // Wrapping happens within the column's present width less the margin, so a wrapped caption stays
  // near that width.
  const Integer room = Column->Width() - margin;
  // A vertical caption's width on screen is its line height, so cy is used instead of cx.
  if (title->Orientation() == tohVertical) return margin + MeasureText(title->Font(), caption, false, room).cy;
  return MeasureText(title->Font(), caption, wrap, room).cx + margin;
}

Integer TCustomDBGridX::DataWidthOf(TColumnX* Column, bool FirstVisible) {
  Integer margin = Column->AlwaysShowEditButton() ? Column->EditButtonsWidth() + TextMargin : TextMargin;
  // The group indent lies outside the column's width (the grid adds it), the tree indent inside.
  if (FirstVisible) margin += TreeNodeIndent();
  const TColumnX::TCellKindX kind = Column->CellKind();
  // Glyph cells measure their glyph rather than text. An image column with no list counts only its
  // margin.
  if (kind == TColumnX::ckImageList) return margin + (Column->ImageList() ? Column->ImageList()->Width() : 0);
  if (kind == TColumnX::ckCheckbox) return margin + GetSystemMetrics(SM_CXMENUCHECK);
  if (Column->ImageList() && Column->ShowImageAndText()) margin += Column->ImageList()->Width() + TextMargin;
  TColCellParamsX params;
  Column->FillCellParams(&params);
  TFont font;
  font.Assign(Column->Font());
  params.Font = &font;
  // Both handlers may change the font copy and the text before it is measured. The column's own
  // font is left untouched.
  FireGetCellParams(Column, &font, params.Background, {});
  Column->FireGetCellParams(false, &params);
  return MeasureText(&font, params.Text, false, 0).cx + margin;
}

Integer TCustomDBGridX::FooterWidthOf(TColumnX* Column) {
  Integer widest = 0;
  const Integer dataCol = Column->Index();
  // With no footer rows the result is 0.
  for (Integer row = 0; row < FFooterRowCount; ++row) {
    TColumnFooterX* footer = Column->FooterAt(row);
    TFont font;
    font.Assign(footer->Font());
    TColor color = footer->Color();
    TAlignment alignment = footer->Alignment();
    String text = FooterValueText(row, dataCol);
    FireGetFooterParams(dataCol, row, Column, &font, color, alignment, {}, text);
    const bool wrap = footer->WordWrap() && FTallRows;
    widest = std::max(widest, MeasureText(&font, text, wrap, Column->Width()).cx + 5);
  }
  return widest;
}

void TCustomDBGridX::OptimizeColumnsWidth(const TColumnsXList& Columns) {
  if (Columns.Count() == 0) return;
  std::vector<Integer> widths;
  for (TColumnX* column : Columns.List()) widths.push_back(TitleWidthOf(column));
  // Without an active data link, no width is set.
  if (!FDataLink->Active()) return;
  TColumnX* firstVisible = FVisibleColumns.Count() > 0 ? FVisibleColumns[0] : nullptr;
  TDataSet* dataSet = DataSet();
  {
    // The position guard is declared later, so it runs first: the record is restored before
    // controls come back. It also runs if a step throws.
    TDisableControlsLock controls(dataSet);
    SavePosition();
    TScopeGuard restore([this] { RestorePosition(); });
    dataSet->First();
    const bool sequenced = dataSet->IsSequenced();
    const Integer count = sequenced ? dataSet->RecordCount() : 0;
    while (!dataSet->Eof()) {
      for (Integer i = 0; i < Columns.Count(); ++i)
        widths[size_t(i)] = std::max(widths[size_t(i)], DataWidthOf(Columns[i], Columns[i] == firstVisible));
      const Integer recNo = sequenced ? dataSet->RecNo() : 0;
      // A sequenced set stops at its counted last record, even before Eof. Example: with a count
      // of 50, the loop breaks right after measuring record 50. A set that is not sequenced relies
      // on Eof alone.
      if (sequenced && recNo >= count) break;
      dataSet->Next();
    }
  }
  const bool lock = !FAutoFitColWidths;
  // The layout is held only while column widths do not auto-fit. The guard releases it on every
  // exit.
  if (lock) LockLayout();
  TScopeGuard unlock([this, lock] {
    if (lock) UnlockLayout();
  });
  for (Integer i = 0; i < Columns.Count(); ++i) {
    // Final width = max(title, every record's cell, every footer).
    const Integer width = std::max(widths[size_t(i)], FooterWidthOf(Columns[i]));
    Columns[i]->SetWidth(width);
  }
}
