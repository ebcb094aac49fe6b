// Painting of row-panel cells: the title, filter, data and footer rows each lay their columns
// out in the panel's rectangles, with lines between them, and hand every column to its cell
// painter.
#include "dbgrid/DBGridX.h"
#include "grid/PaintHelpersX.h"

namespace {
// The columns' rectangles lie on the panel cell's top-left.
TRect PlacedRect(const TRect& Cell, Integer Left, Integer Top, Integer Width, Integer Height) {
  return TRect(Cell.Left + Left, Cell.Top + Top, Cell.Left + Left + Width, Cell.Top + Top + Height);
}

// The right and bottom lines of a column's rectangle where they lie inside the cell. They go
// through the grid's lines, which a right-to-left grid's mirrored canvas puts beside the
// column's pixels rather than on the first of them, where the column's text would cover them.
void PaintPanelLines(TCustomDBGridX* Grid, const TRect& R, const TRect& Cell, TColor Color) {
  Grid->Canvas()->Pen()->SetColor(Color);
  std::vector<std::vector<TPoint>> lines;
  if (R.Bottom < Cell.Bottom) lines.push_back({TPoint{R.Left, R.Bottom}, TPoint{R.Right + 1, R.Bottom}});
  if (R.Right < Cell.Right) lines.push_back({TPoint{R.Right, R.Top}, TPoint{R.Right, R.Bottom + 1}});
  if (!lines.empty()) Grid->GridPolyPolyline(lines);
}

// The state a panel column is painted in: while the grid has the focus, the current row's
// current column is focused (every column with dgRowSelect) and selected; hot under the
// pointer. Every column keeps the panel cell's other states, its being current among them.
TGridDrawState PanelColumnState(TGridDrawState State, bool CurrentRow, bool CurrentColumn, bool RowSelect,
                                bool GridFocused, bool HotColumn) {
  const bool hot = HotColumn && State.Contains(gdHotTrack);
  State.Exclude(gdSelected);
  State.Exclude(gdFocused);
  State.Exclude(gdHotTrack);
  if (CurrentRow && GridFocused) {
    if (CurrentColumn || RowSelect) State.Include(gdFocused);
    if (CurrentColumn) State.Include(gdSelected);
  }
  if (hot) State.Include(gdHotTrack);
  return State;
}
}  // namespace

// The filter row under the titles is laid out as the titles are: each column's filter cell
// stands in the column's title rectangle, where presses and the filter editor find it.
void TCustomDBGridX::PaintRowPanelTitle(Integer ACol, Integer ARow, TRect R, TGridDrawState State) {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(FColumnDefValues->Title()->Color());
  canvas->FillRect(R);
  Integer dataCol = 0, dataRow = 0;
  const bool filterRow = GetCellType(ACol, ARow, dataCol, dataRow).RowKind == carFilter;
  const bool currentRow = ARow == Row();
  for (Integer i = 0; i < FColumns->Count() && i < Integer(FRowPanelRects.size()); ++i) {
    if (!FColumns->Items(i)->Visible()) continue;
    const TRowPanelRectX& r = FRowPanelRects[size_t(i)];
    const TRect cell = PlacedRect(R, r.Left, r.Top, r.Width, r.Height);
    PaintPanelLines(this, cell, R, LineColors()->DarkLineColor());
    const TGridDrawState state = PanelColumnState(State, currentRow, i == FRowPanelColumn, FOptions.Contains(dgRowSelect),
                                                  IsFocusOwner(), i == FHotPanelColumn);
    if (filterRow) PaintUnderTitleCell(ACol, ARow, i, cell, state);
    else PaintTitleCell(ACol, ARow, i, cell, state);
  }
}

void TCustomDBGridX::PaintRowPanelData(Integer ACol, Integer ARow, Integer DataRow, TRect R, TGridDrawState State) {
  TCanvas* canvas = Canvas();
  if (FDataGrouping->IsGroupingWorking() && FGroupIndentWidth > 0) {
    PaintGroupIndent(DataRow, R, FDataGrouping->ActiveLevelCount());
    R.Bottom -= 1;
  }
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(TRect(R.Left + FGroupIndentWidth, R.Top, R.Right, R.Bottom));
  const bool currentRow = ARow == Row();
  const bool singleLine = FRowPanelLineHeight <= 0 || FRowPanelHeight / FRowPanelLineHeight <= 1;
  const TColor bright = LineColors()->BrightLineColor();
  const TColor lineColor = currentRow || singleLine ? bright : MixColors(bright, clWindow, 66);
  for (Integer i = 0; i < FColumns->Count() && i < Integer(FRowPanelRects.size()); ++i) {
    if (!FColumns->Items(i)->Visible()) continue;
    const TRowPanelRectX& r = FRowPanelRects[size_t(i)];
    const TRect cell = PlacedRect(R, r.IndentedLeft, r.Top, r.Width, r.Height);
    PaintPanelLines(this, cell, R, lineColor);
    const TGridDrawState state = PanelColumnState(State, currentRow, i == FRowPanelColumn, FOptions.Contains(dgRowSelect),
                                                  IsFocusOwner(), i == FHotPanelColumn);
    PaintDataCell(ACol, ARow, i, DataRow, cell, state);
  }
}

void TCustomDBGridX::PaintRowPanelFooter(Integer ACol, Integer ARow, Integer DataRow, TRect R, TGridDrawState State) {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(R);
  for (Integer i = 0; i < FColumns->Count() && i < Integer(FRowPanelRects.size()); ++i) {
    if (!FColumns->Items(i)->Visible()) continue;
    const TRowPanelRectX& r = FRowPanelRects[size_t(i)];
    const TRect cell = PlacedRect(R, r.Left, r.Top, r.Width, r.Height);
    PaintPanelLines(this, cell, R, LineColors()->BrightLineColor());
    PaintFooterCell(ACol, ARow, i, DataRow, cell, State);
  }
}
