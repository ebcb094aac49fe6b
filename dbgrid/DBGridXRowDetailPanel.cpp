// The row detail panel: its settings, its control, its place under the current row, the
// expand button and the record moves it may stop.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXStyle.h"
#include "dbgrid/DBGridXUnmirrored.h"
#include "platform/rtl/ScopeGuards.h"
#include "grid/PaintHelpersX.h"
#include <algorithm>

namespace {
// The panel is a window over the grid: a record scrolled by pixels takes it up under the titles,
// a row scrolled to the bottom may take it down under the footers, and columns scrolled sideways
// start it under the indicator. Those stay the grid's own, so the panel shows only its part over
// the data rows, as a window region; a panel wholly inside them gets its whole rectangle back.
void ClipToDataRows(TWinControl* Panel, const TGridDrawInfoX& DI, Integer IndicatorCols, bool Mirrored) {
  const Integer indicatorEnd = DI.Horz.StartIndent + DI.Horz.SpanOf(0, IndicatorCols);
  const Integer width = DI.Horz.ClientExtent, bottom = std::min(DI.Vert.ContraStart, DI.Vert.CellAreaEnd);
  const TRect dataRows = Mirrored ? TRect(0, DI.Vert.FixedEnd, width - indicatorEnd, bottom)
                                  : TRect(indicatorEnd, DI.Vert.FixedEnd, width, bottom);
  const TRect bounds = Panel->BoundsRect();
  TRect shown;
  IntersectRect(shown, bounds, dataRows);
  if (shown == bounds) {
    Panel->SetWindowRgn(nullptr);
    return;
  }
  TRegion region(shown);
  region.Offset(-bounds.Left, -bounds.Top);
  Panel->SetWindowRgn(&region);
}
}  // namespace

TRowDetailPanelControlX::TRowDetailPanelControlX(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csSetCaption, csReplicatable};
  SetName(QStringLiteral("RowDetailData"));
  SetBounds(0, 0, 185, 41);
  SetBorderStyle(bsSingle);
}

void TRowDetailPanelControlX::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (BorderStyle() != bsSingle) return;
  Params.ExStyle &= ~Cardinal(WS_EX_CLIENTEDGE);
  Params.Style |= WS_BORDER;
}

void TRowDetailPanelControlX::Dispatch(TMessage& Message) {
  TScrollingWinControl::Dispatch(Message);
  if (Message.Msg != CM_CHILDKEY || Message.Result != 0 || Message.WParam != VK_UP) return;
  auto* grid = dynamic_cast<TCustomDBGridX*>(Parent());
  const bool ctrlOnly = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
  if (!grid || grid->ComponentState().Contains(csDesigning) || !ctrlOnly) return;
  grid->SetFocus();
  Message.Result = 1;
}

// ---- settings

TRowDetailPanelX::TRowDetailPanelX(TCustomDBGridX* Grid) : FGrid(Grid), FColor(Grid ? Grid->FixedColor() : clBtnFace) {}

void TRowDetailPanelX::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TRowDetailPanelX*>(Source)) SetActive(source->FActive);
  else TPersistent::Assign(Source);
}

template <typename T> void TRowDetailPanelX::Store(T& Field, T Value) {
  if (Field == Value) return;
  Field = Value;
  if (FGrid) FGrid->PlaceDetailPanel();
}

void TRowDetailPanelX::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (!FGrid) return;
  const TComponentState state = FGrid->ComponentState();
  if (Value && state.Contains(csDesigning) && !state.Contains(csLoading)) FShown = true;
  // Switched off, an open panel closes whatever a hide handler would answer: a refusal would
  // leave a panel nobody sees holding the grid on its record.
  if (!Value) FShown = false;
  FGrid->PlaceDetailPanel();
  FGrid->RequestLayout();
}

void TRowDetailPanelX::SetWidth(Integer Value) { Store(FWidth, Value); }
void TRowDetailPanelX::SetHeight(Integer Value) { Store(FHeight, Value); }
void TRowDetailPanelX::SetBevelEdges(TBevelEdges Value) { Store(FBevelEdges, Value); }
void TRowDetailPanelX::SetBevelInner(TBevelCut Value) { Store(FBevelInner, Value); }
void TRowDetailPanelX::SetBevelOuter(TBevelCut Value) { Store(FBevelOuter, Value); }
void TRowDetailPanelX::SetBevelKind(TBevelKind Value) { Store(FBevelKind, Value); }
void TRowDetailPanelX::SetBevelWidth(TBevelWidth Value) { Store(FBevelWidth, Value); }
void TRowDetailPanelX::SetBorderStyle(TBorderStyle Value) { Store(FBorderStyle, Value); }
void TRowDetailPanelX::SetParentColor(bool Value) { Store(FParentColor, Value); }

TColor TRowDetailPanelX::Color() const { return FParentColor && FGrid ? FGrid->Color() : FColor; }

void TRowDetailPanelX::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  FParentColor = false;
  if (FGrid) FGrid->PlaceDetailPanel();
}

void TRowDetailPanelX::SetShown(bool Show) {
  // A group row shows no record, so it has no panel: nothing is asked, as on a row the check
  // handler refuses one.
  if (Show == FShown || (Show && FGrid->CurrentRowIsGroupRow())) return;
  bool allowed = true;
  if (Show) {
    TDataSet* dataSet = FGrid->DataSet();
    allowed = FGrid->GridDataLink()->Active() && dataSet && !dataSet->IsEmpty();
  }
  if (!FGrid->ComponentState().Contains(csDestroying)) {
    if (Show && FGrid->OnRowDetailPanelShow) FGrid->OnRowDetailPanelShow(FGrid, allowed);
    if (!Show && FGrid->OnRowDetailPanelHide) FGrid->OnRowDetailPanelHide(FGrid, allowed);
  }
  if (!allowed) return;
  FShown = Show;
  FGrid->PlaceDetailPanel();
  if (Show) FGrid->ShowWholeDetailRow();
  else if (!FGrid->ComponentState().Contains(csDestroying)) FGrid->CloseGapUnderLastRow();
}

void TRowDetailPanelX::SetActiveControl(TWinControl* Value) {
  if (Value == FActiveControl) return;
  if (FActiveControl && FGrid && !FActiveControl->ComponentState().Contains(csDestroying))
    FActiveControl->RemoveFreeNotification(FGrid);
  FActiveControl = Value;
  if (FActiveControl && FGrid) FActiveControl->FreeNotification(FGrid);
}

// ---- the grid's side

Integer TGridDataLinkX::MoveBy(Integer Distance) { return FGrid->MoveRecordsBy(Distance); }

bool TCustomDBGridX::CloseDetailPanelForMove() {
  if (!FRowDetailPanel->Shown() || !FDataLink->Active()) return true;
  FRowDetailPanel->SetShown(false);
  return !FRowDetailPanel->Shown();
}

Integer TCustomDBGridX::MoveRecordsBy(Integer Distance) {
  if (!CloseDetailPanelForMove() || Distance == 0) return 0;
  if (FDataGrouping->IsGroupingWorking()) return MoveGroupCursor(Distance);
  return FDataLink->LinkMoveBy(Distance);
}

void TCustomDBGridX::MoveToEdgeRecord(bool Last) {
  if (!CloseDetailPanelForMove()) return;
  if (Last) DataSet()->Last();
  else DataSet()->First();
}

void TCustomDBGridX::ShowWholeDetailRow() {
  if (!HandleAllocated() || !FRowDetailPanel->Shown()) return;
  const Integer row = Row();
  if (row < FixedRows() || row >= RowCount()) return;
  // The row as tall as it gets with the whole panel under its record's band (as painted),
  // measured as the grid measures the top of its last page.
  const Integer panelHeight = FRowDetailPanel->Height() > 0 ? FRowDetailPanel->Height() : 0;
  const Integer shown = RowHeights(row);
  SetRowHeights(row, std::max(shown, RecordBandHeight(row, DataRowOfGridRow(row)) + panelHeight));
  TGridDrawInfoX di;
  FillDrawInfo(di);
  const Integer top = CalcMaxTopLeft({Col(), row}, di).Y;
  SetRowHeights(row, shown);
  if (TopRow() < top) SetTopRow(top);
  PlaceDetailPanel();
}

void TCustomDBGridX::CloseGapUnderLastRow() {
  if (!HandleAllocated() || RowCount() <= FixedRows()) return;
  TGridDrawInfoX di;
  FillDrawInfo(di);
  const Integer top = std::max(FixedRows(), CalcMaxTopLeft({Col(), RowCount() - 1}, di).Y);
  if (TopRow() > top) SetTopRow(top);
}

// The panel stands under its row, so it follows the row when the grid scrolls, changes size
// or rebuilds its layout.
void TCustomDBGridX::ScrollPositionChanged() {
  // The titles look different while the first scrolling column is in view.
  if ((LeftCol() == FixedCols()) != (FSeenLeftCol == FixedCols()))
    for (Integer row = 0; row < HeaderRowCount(); ++row) InvalidateRowArea(row);
  TCustomGridX::ScrollPositionChanged();
  UpdateExtHorzScrollBar();
  // A memory table that loads as it is read learns what the rows now in view need.
  FillMemTableView();
  FollowFilterEditor();
  // Tree lines run on into the row that came into view below the old last row.
  if (TreeViewShown() && FSeenTopRow >= FixedRows() && TopRow() > FSeenTopRow) {
    const TRect rows = BoxRect(0, FixedRows(), 0, FixedRows());
    Integer height = GridClientHeight() - rows.Top;
    Integer row = FSeenTopRow;
    while (row < RowCount() && height > 0) height -= RowHeights(row++);
    if (row < RowCount()) InvalidateRowArea(row);
  }
  if (OnTopLeftChanged) OnTopLeftChanged(this);
  if (FRowDetailPanel && FRowDetailPanel->Active()) PlaceDetailPanel();
  FSeenLeftCol = LeftCol();
  FSeenTopRow = TopRow();
}

void TCustomDBGridX::WMSize(TMessage& Message) {
  TCustomGridX::WMSize(Message);
  if (FRowDetailPanel && FRowDetailPanel->Active()) PlaceDetailPanel();
}

Integer TCustomDBGridX::DetailPanelHeightAt(Integer ARow) const {
  const bool open = FRowDetailPanel->Active() && FRowDetailPanel->Shown() && FRowDetailPanelControl &&
                    FRowDetailPanelControl->Visible();
  return open && ARow == Row() ? FRowDetailPanelControl->Height() : 0;
}

// Rows the panel leaves are measured again: group rows and records keep their own heights.
void TCustomDBGridX::PlaceDetailPanel() {
  if (!FRowDetailPanelControl || FDestroying || !HandleAllocated()) return;
  TRowDetailPanelControlX* panel = FRowDetailPanelControl;
  const bool designing = ComponentState().Contains(csDesigning);
  const Integer row = Row();
  // Only a row that carried the panel needs measuring again once the panel leaves it; the
  // panel stays placed on every scroll, and measuring a row reads its record.
  const Integer placedRow = FDetailPanelRow;
  const bool wasVisible = panel->Visible();
  const bool wanted = FRowDetailPanel->Active() && (FRowDetailPanel->Shown() || designing);
  const Integer column = FrozenCols() > 0 ? ColumnToGridCol(0) : LeftCol();
  TGridDrawInfoX di;
  FillDrawInfo(di);
  // "To the bottom" ends where the data rows do: a panel reaching under the footers would make
  // its row taller than the rows' area, and a row that never fits there is never shown with its
  // panel.
  const Integer rowsBottom = std::min(di.Vert.ContraStart, di.Vert.CellAreaEnd);
  // A row carrying the panel is in view while its record's own band shows whole; the panel is
  // cut at the bottom. Measured stretched by the panel, the row would lose it on one scroll
  // step and, shrunk back, leave it lost though the row fits.
  const auto bandFits = [&] {
    const TRect cell = CellRect(column, row);
    return cell.Bottom > cell.Top && cell.Top + DataRowHeight(DataRowOfGridRow(row)) <= rowsBottom;
  };
  const bool inView = row >= TopRow() && row >= HeaderRowCount() && row < RowCount() &&
                      (row < TopRow() + std::max<Integer>(1, FullyVisibleRowCount()) || (wanted && bandFits()));
  if (FDetailPanelRow >= 0 && FDetailPanelRow < RowCount() && FDetailPanelRow != row)
    SetDataRowHeight(DataRowOfGridRow(FDetailPanelRow));
  FDetailPanelRow = -1;
  if (wanted && inView) {
    const Integer dataHeight = DataRowHeight(DataRowOfGridRow(row));
    const TRect cell = CellRect(column, row), painted = PaintedCellRect(column, row);
    // The panel stands under the record's band as painted, which pixel scrolling moves up past
    // the row's shown top and sideways past the data area's start; its height is measured from
    // the shown top, so that the row it stretches does not grow as it scrolls.
    const Integer top = painted.Top + dataHeight, shownTop = cell.Top + dataHeight;
    // X and the data area's end are measured from the side the columns start at: the right
    // one in a right-to-left grid.
    const bool mirrored = UseRightToLeftAlignment();
    const Integer clientWidth = ClientWidth();
    // The panel starts where the first column's text does, past the tree indent and the
    // button; the row panel moves its first column past the group indent itself.
    const Integer indent = FirstColumnIndent(DataRowOfGridRow(row)) + (FRowPanel->Active() ? FGroupIndentWidth : 0);
    const Integer x = mirrored ? clientWidth - painted.Right + indent : painted.Left + indent;
    Integer width = FRowDetailPanel->Width();
    if (width == 0) {
      // The data area ends with the last column shown; hidden columns after it take no room.
      Integer lastShown = FullColCount() - 1;
      while (lastShown > IndicatorColCount() && ColWidths(lastShown) <= HiddenColWidth()) --lastShown;
      const TRect last = CellRect(lastShown, row);
      Integer dataEnd = clientWidth;
      // A last column scrolled out of view gives an empty, inverted rectangle.
      if (last.Right >= last.Left && last.Right > 0)
        dataEnd = mirrored ? clientWidth - std::max<Integer>(last.Left, 0) : std::min(last.Right, clientWidth);
      width = dataEnd - x - GridLineWidth();
    } else if (clientWidth - x < width) {
      width = clientWidth - x;
    }
    width = std::max<Integer>(width, 0);
    Integer height = FRowDetailPanel->Height();
    if (height == 0 || shownTop + height > rowsBottom) height = rowsBottom - shownTop;
    panel->SetBevelEdges(FRowDetailPanel->BevelEdges());
    panel->SetBevelInner(FRowDetailPanel->BevelInner());
    panel->SetBevelOuter(FRowDetailPanel->BevelOuter());
    panel->SetBevelKind(FRowDetailPanel->BevelKind());
    panel->SetBevelWidth(FRowDetailPanel->BevelWidth());
    panel->SetBorderStyle(FRowDetailPanel->BorderStyle());
    panel->SetColor(FRowDetailPanel->Color());
    panel->SetParentColor(FRowDetailPanel->ParentColor());
    panel->SetBounds(mirrored ? clientWidth - x - width : x, top, width, std::max<Integer>(height, 0));
    panel->SetVisible(true);
    SetRowHeights(row, dataHeight + panel->Height());
    FDetailPanelRow = row;
    ClipToDataRows(panel, di, IndicatorColCount(), mirrored);
  } else {
    panel->SetVisible(false);
    if (designing && !FRowDetailPanel->Active()) panel->SetBounds(0, 0, 0, 0);
    if (row >= HeaderRowCount() && (wasVisible || placedRow == row)) SetDataRowHeight(DataRowOfGridRow(row));
  }
}

Integer TCustomDBGridX::PaintRowDetailArea(Integer DataRow, TGridDrawState State, const TRect& R) {
  if (!FRowDetailPanel->Active()) return 0;
  TCanvas* canvas = Canvas();
  const TRect strip(R.Left, R.Top, std::min(R.Left + DetailButtonWidth, R.Right), R.Bottom);
  // A selected row's strip takes the colours the style gives the row's first cell.
  TColor background = Color();
  TPaintedRecordX record;
  const Integer gridRow = GridRowOfDataRow(DataRow);
  if (FStyle && FVisibleColumns.Count() > 0 && EnterPaintedRecord(DataRow, record)) {
    TScopeGuard leave([this] { LeavePaintedRecord(); });
    const Integer dataCol = FVisibleColumns[0]->Index();
    const Integer gridCol = ColumnToGridCol(dataCol);
    if (PaintedCellSelected(gridCol, gridRow, dataCol))
      FStyle->DataCellColors(this, gridCol, gridRow, dataCol, DataRow, 0, State, true, background, canvas->Font());
  }
  canvas->Brush()->SetColor(background);
  canvas->FillRect(strip);
  // The box stands in the middle of the record's own part of the row (an open panel's side is
  // not painted here); its connectors run up and down the strip in the tree lines' phase, so
  // the rows' dots join into one line.
  const bool open = FRowDetailPanel->Shown() && IsActiveRow(DataRow);
  const Integer saved = canvas->SaveState();
  {
    const TUnmirroredCanvas unmirrored(canvas, GridClientWidth());
    DrawTreeNodeElement(canvas, unmirrored.Place(strip), open ? 0 : 4, TreeDotParity(), 1.0, 1.0, unmirrored.Mirrored());
  }
  canvas->RestoreState(saved);
  return DetailButtonWidth;
}

// The painting and the presses ask here: a row that shows a record has the button, and so has
// the blank row an open but empty data set paints; the handler is asked with the row's record
// current.
bool TCustomDBGridX::RowHasDetailPanel(Integer DataRow) {
  if (!FRowDetailPanel->Active()) return false;
  const bool showsRecord = DataRowShowsRecord(DataRow);
  if (!showsRecord && !ShowsEmptyDataSet()) return false;
  bool hasPanel = true;
  if (!OnCheckRowHaveDetailPanel) return hasPanel;
  if (showsRecord) EnterRowRecord(DataRow);
  TScopeGuard restore([this, showsRecord] {
    if (showsRecord) RestoreActiveRow();
  });
  OnCheckRowHaveDetailPanel(this, hasPanel);
  return hasPanel;
}

bool TCustomDBGridX::DetailButtonInCell(Integer LayoutX, TColumnX* Column, Integer DataRow) {
  if (!IsFirstVisibleColumn(Column)) return false;
  // The button stands where the row's own indents end, as it is painted.
  const Integer start = FirstColumnIndent(DataRow) - DetailButtonWidth;
  return LayoutX >= start && LayoutX < start + DetailButtonWidth && RowHasDetailPanel(DataRow);
}

bool TCustomDBGridX::DetailButtonAtPoint(Integer X, Integer Y) {
  const TGridCoord cell = CellAtPoint(X, Y);
  Integer dataCol = 0, dataRow = 0;
  const TCellTypeX type = GetCellType(cell.X, cell.Y, dataCol, dataRow);
  if (type.RowKind != carData || type.ColKind == cacIndicator || dataCol < 0 || dataCol >= FColumns->Count())
    return false;
  const TRect r = PaintedCellRect(cell.X, cell.Y);
  // The grid's direction, not the column's, places the painted button: a column that reads the
  // other way still shows it on the grid's side, so it is counted from there, pixel for pixel as
  // it is painted.
  if (!FRowPanel->Active())
    return DetailButtonInCell(FromCellStart(r, X), FColumns->Items(dataCol), dataRow);
  // Inside the panel the button sits in the first visible column's own rectangle; the point is
  // taken in the panel's layout, which a right-to-left grid mirrors.
  TColumnX* column = PanelColumnUnder(cell, X, Y, false);
  // Beside an open panel, below the record's own band, the button's strip runs on as in a
  // plain row: a press there is the button's too, so the button that opened the panel closes it.
  if (!column && FRowDetailPanel->Shown() && IsActiveRow(dataRow) && FVisibleColumns.Count() > 0 &&
      Y - r.Top >= DataRowHeight(dataRow))
    column = FVisibleColumns[0];
  const std::optional<Integer> x = PanelIndentOffset(column, r, X);
  return x && DetailButtonInCell(*x, column, dataRow);
}

// The group bands and the expand button stand at the side the columns start at: the right one
// in a right-to-left grid.
void TCustomDBGridX::SkipAtColumnStart(TRect& R, Integer Width) const {
  if (UseRightToLeftAlignment()) R.Right -= Width;
  else R.Left += Width;
}

void TCustomDBGridX::GetEditorRect(Integer ACol, Integer ARow, TRect& R) {
  const bool mirrored = UseRightToLeftAlignment();
  // The editor stays inside the row's cell as shown: a row scrolled by pixels starts under the
  // indicator or the titles, which the editor must leave visible.
  const auto keepInside = [&](const TRect& Shown) {
    R.Left = std::max(R.Left, Shown.Left);
    R.Right = std::max(R.Left, std::min(R.Right, Shown.Right));
    R.Top = std::max(R.Top, Shown.Top);
    R.Bottom = std::max(R.Top, std::min(R.Bottom, Shown.Bottom));
  };
  // The record's band ends where it is painted, however far its row is scrolled out: the editor
  // leaves the open panel under it uncovered.
  const auto endWithBand = [&] {
    const Integer bandBottom = PaintedCellRect(ACol, ARow).Top + RecordBandHeight(ARow, DataRowOfGridRow(ARow));
    R.Bottom = std::max(R.Top, std::min(R.Bottom, bandBottom));
  };
  // The expand button stands past the record's tree indent, in a row panel's first column as in
  // a plain row: the editor leaves both to the grid, which shows and presses them where it
  // paints them, also where they fill the column and leave the editor no room.
  const Integer beforeText = TreeNodeIndentOf(RecordIndexOfDataRow(DataRowOfGridRow(ARow))) + DetailButtonWidth;
  if (FRowPanel->Active()) {
    R = PanelColumnRect(ACol, ARow, FRowPanelColumn);
    const bool firstVisible = IsFirstVisibleColumn(FRowPanelColumn);
    if (FRowDetailPanel->Active() && firstVisible) SkipAtColumnStart(R, std::min(beforeText, R.Width()));
    keepInside(CellRect(ACol, ARow));
    endWithBand();
    return;
  }
  TCustomGridX::GetEditorRect(ACol, ARow, R);
  // The indent and the expand button stand in the first visible column, hidden columns before it
  // or not, where the cell is painted: scrolled sideways by pixels, they move with it.
  const bool firstVisible = FVisibleColumns.Count() > 0 && ACol == ColumnToGridCol(FVisibleColumns[0]->Index());
  const bool grouped = FDataGrouping->IsGroupingWorking() && firstVisible;
  if (grouped || (FRowDetailPanel->Active() && firstVisible)) {
    TRect content = PaintedCellRect(ACol, ARow);
    if (grouped) SkipAtColumnStart(content, FGroupIndentWidth);
    if (FRowDetailPanel->Active() && firstVisible) SkipAtColumnStart(content, std::min(beforeText, content.Width()));
    if (mirrored) R.Right = std::max(R.Left, std::min(R.Right, content.Right));
    else R.Left = std::min(R.Right, std::max(R.Left, content.Left));
  }
  endWithBand();
}

void TCustomDBGridX::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent*) {
  if (FRowDetailPanelControl) Proc(FRowDetailPanelControl);
}

void TCustomDBGridX::FocusDetailPanel() {
  if (!FRowDetailPanelControl || !FRowDetailPanelControl->Visible()) return;
  TWinControl* target = FRowDetailPanel->ActiveControl();
  if (!target || !target->CanFocus()) target = FRowDetailPanelControl->FindNextControl(nullptr, true, true, false);
  if (target && target->CanFocus()) target->SetFocus();
}
