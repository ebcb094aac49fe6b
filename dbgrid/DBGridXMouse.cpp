// The mouse over the data-aware grid: presses move the current record and column and select
// rows, cell rectangles or columns; title buttons are pressed and step the sort markers; a
// title dragged further than a few pixels turns into a column move; column sizing can be
// traced live; cells with check boxes step on release.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXSteppedCell.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Forms.h"
#include <QApplication>
#include <algorithm>

namespace {
// A press turns into a column move once the pointer leaves this many pixels around it.
constexpr Integer ColumnMoveThreshold = 3;
// The band at the bottom of a title cell that selects its column.
constexpr Integer ColumnSelectBand = 7;
constexpr Integer ColumnSelectInterval = 60;

// Keeps the grid's updates locked for one scope. The constructor calls LockUpdates, and the
// destructor hands UnlockUpdates to RunAtScopeEnd with the exception count taken at construction.
// PressDataCell holds one of these so that the record move, the selection changes and the editor
// changes all happen under one lock.
class TUpdatesHeld {
public:
  explicit TUpdatesHeld(TCustomDBGridX* Grid) : FGrid(Grid) { FGrid->LockUpdates(); }
  ~TUpdatesHeld() noexcept(false) {
    auto unlock = [this] { FGrid->UnlockUpdates(); };
    ScopeGuards::RunAtScopeEnd(unlock, FUncaught);
  }
private:
  TCustomDBGridX* FGrid;
  // The number of uncaught exceptions when the guard was made, read before any exception of this
  // scope exists, so that it can be compared at the scope's end.
  int FUncaught = std::uncaught_exceptions();
};
}  // namespace

// ---- small queries

bool TCustomDBGridX::OnLeafCaption(TColumnX* Column, const TRect& CellRect, Integer Y) const {
  // Without multi-level titles, the whole title cell counts as the caption.
  if (!MultiTitleActive()) return true;
  THeadTreeNode* leaf = LeafOf(Column);
  // A column with no leaf node counts as on its caption. Otherwise only the leaf's own band at the
  // bottom counts: with Bottom 40 and BandHeight 18, Y must be 22 or more.
  return !leaf || Y >= CellRect.Bottom - leaf->BandHeight;
}

bool TCustomDBGridX::CellOfCurrentRecordSelected(Integer DataCol) const {
  if (!FDataLink->Active()) return false;
  // Record-bookmark selection marks whole rows, so the column plays no part there; other kinds ask
  // for the cell at the current bookmark.
  if (FSelection->SelectionKind() == gstRecordBookmarks) return FBookmarks->IsCurrentRowSelected();
  return FSelection->CellInSelection(DataCol, DataSet()->Bookmark());
}

bool TCustomDBGridX::InColumnSelectZone(Integer X, Integer Y) {
  if (!FOptions.Contains(dgTitles) || FOptions.Contains(dgRowSelect) || !SelectionKindAllowed(gstColumns) ||
      FRowPanel->Active())
    return false;
  const TGridCoord cell = CellAtPoint(X, Y);
  // Only the top title row over a data column counts, and never over a sizing line, so that a
  // press there still sizes.
  if (cell.Y != 0 || cell.X < FIndicatorColCount || cell.X >= ColCount() || IsOverSizingLine(X, Y)) return false;
  TColumnX* column = FColumns->Items(GridColToColumnIndex(cell.X));
  if (column->Title()->TitleButton()) return false;
  // A filter button in the title reaches into the band: over it a press opens the filter list.
  TRect filterButton;
  TColumnX* filterColumn = nullptr;
  if (InTitleFilterHit(cell, TPoint(X, Y), filterButton, filterColumn)) return false;
  const TRect r = CellRect(cell.X, cell.Y);
  // A title lower than the band counts whole. Otherwise, with Bottom 40, Y must be 33 or more.
  return r.Height() < ColumnSelectBand || Y >= r.Bottom - ColumnSelectBand;
}

// The pointer shows what a press would select: rows over the indicator, a column over the
// bottom band of its title.
void TCustomDBGridX::WMSetCursor(TMessage& Message) {
  // Only the client area of an idle grid outside design time gets a special shape; everything else
  // falls to the base grid.
  if (TWMSetCursor{Message}.HitTest() == HTCLIENT && GridState() == msIdle && !Designing()) {
    TCursor shape = crDefault;
    // While a column selection is dragged, the down arrow stays wherever the pointer goes.
    if (FGridMouseState == gmsColumnSelecting) {
      shape = crDownCursorX;
    } else if (FGridMouseState == gmsNone) {
      const TPoint p = ScreenToClient(GetCursorPos());
      const TGridCoord cell = CellAtPoint(p.X, p.Y);
      // The row arrow appears only over an indicator cell of a data row when the set is not empty,
      // bookmark selection is allowed, and StartRecordDrag returns false for the point.
      const bool rowZone = FOptions.Contains(dgMultiSelect) && FDataLink->Active() && !IsOverSizingLine(p.X, p.Y) &&
                           cell.X >= 0 && cell.X < FIndicatorColCount && cell.Y >= HeaderRowCount() &&
                           cell.Y < RowCount() && !DataSet()->IsEmpty() && SelectionKindAllowed(gstRecordBookmarks) &&
                           !StartRecordDrag(p.X, p.Y, ReadKeyboardShiftState(), true);
      // The arrow points into the rows, so its direction follows the reading order.
      if (rowZone) shape = UseRightToLeftReading() ? crLeftCursorX : crRightCursorX;
      else if (InColumnSelectZone(p.X, p.Y)) shape = crDownCursorX;
    }
    // Result 1 keeps the base grid from setting its own cursor over the one just set.
    if (shape != crDefault) {
      SetCursorShape(shape);
      Message.Result = 1;
      return;
    }
  }
  TCustomGridX::WMSetCursor(Message);
}

// ---- press

// A press, step by step: each step either takes the press whole or leaves it to the next.
void TCustomDBGridX::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The filter row and then the group panels and group rows come first because they lie outside
  // the ordinary cell logic.
  if (FilterRowMouseDown(Button, Shift, X, Y)) return;
  BeginPress(Button, X, Y);
  // When focus cannot be taken, the capture from a right press is released and the press goes
  // nowhere.
  if (!TakeFocus()) {
    SetMouseCapture(false);
    return;
  }
  if (HandleGroupPanelMouseDown(Button, Shift, X, Y) || GroupRowMouseDown(Button, Shift, X, Y)) return;
  const TPressedCellX press = ClassifyPress(X, Y);
  // A double click is tested before the sizing line, so a double click on a border reaches
  // PressTwice rather than starting a sizing.
  if (Button == mbLeft && Shift.Contains(ssDouble)) return PressTwice(Button, Shift, X, Y, press);
  if (IsOverSizingLine(X, Y)) return PressSizingLine(Button, Shift, X, Y);
  // Outside the cells, TCustomControl is called directly, skipping the base grid's own press
  // handling.
  if (!press.InCells) return TCustomControl::MouseDown(Button, Shift, X, Y);
  if (PressRowPanel(Button, Shift, X, Y, press)) return;
  if (InColumnSelectZone(X, Y)) return PressColumnSelectZone(Shift, press);
  // This copy may be turned from right to left by PressTitleButton for a column move; data rows
  // still get the original button.
  TMouseButton button = Button;
  if (PressTitleButton(button, Shift, X, Y, press)) return;
  switch (press.Type.RowKind) {
    case carTitle:
    case carFilter: return PressHeaderRow(button, Shift, X, Y, press);
    case carData: return PressDataRow(Button, Shift, press);
    default: return TCustomControl::MouseDown(Button, Shift, X, Y);
  }
}

// Clears what the last press left behind. A right press captures the mouse here, because the grid
// itself does not do so for it.
void TCustomDBGridX::BeginPress(TMouseButton Button, Integer X, Integer Y) {
  if (Button == mbRight) SetMouseCapture(true);
  FPressedTitleDataCol = -1;
  FClickedCell = {-1, -1};
  FTitleDragMoved = false;
  FMouseDownPoint = {X, Y};
  // The move point starts at the press, so the first MouseMove sees the press as its previous
  // point.
  FMovePoint = FMouseDownPoint;
}

TCustomDBGridX::TPressedCellX TCustomDBGridX::ClassifyPress(Integer X, Integer Y) {
  TPressedCellX press;
  press.Cell = CellAtPoint(X, Y);
  // Rows past FullRowCount are empty space and count as outside the cells.
  press.InCells = press.Cell.X >= 0 && press.Cell.Y >= 0 && press.Cell.Y < FullRowCount();
  if (!press.InCells) return press;
  press.Type = GetCellType(press.Cell.X, press.Cell.Y, press.DataCol, press.DataRow);
  // DataColumn is true only for a data cell whose index lies inside the column list, so later
  // Items calls stay in range.
  press.DataColumn = press.Type.ColKind == cacData && press.DataCol < FColumns->Count();
  press.Rect = CellRect(press.Cell.X, press.Cell.Y);
  return press;
}

// A double click sizes a column to its contents on a border, steps a check-box or image cell
// that steps on double clicks, and is the control's double click otherwise.
void TCustomDBGridX::PressTwice(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                const TPressedCellX& Press) {
  // Only a width actually optimised replaces the double click event; every other double click
  // still fires DblClick.
  bool optimized = false;
  if (FRowPanel->Active() && IsOverSizingLine(X, Y)) {
    // A double click on a panel cell's right edge widens it up to the next edge on its lines.
    TGridDrawInfoX di;
    FillDrawInfo(di);
    TGridMouseStateX state;
    Integer index = -1, pos = 0, ofs = 0;
    HitTestSizing(X, Y, di, state, index, pos, ofs);
    // Only a column-sizing hit on a panel cell's edge stretches; a row-sizing hit does nothing
    // here.
    if (state == msColSizing && FPanelSizingHit) StretchToNextEdge(index);
  } else if (IsOverSizingLine(X, Y)) {
    if (FOptionsX.Contains(dghDblClickOptimizeColWidth)) {
      TGridDrawInfoX di;
      FillDrawInfo(di);
      TGridMouseStateX state;
      Integer index = -1, pos = 0, ofs = 0;
      HitTestSizing(X, Y, di, state, index, pos, ofs);
      const Integer index0 = GridColToColumnIndex(index);
      // The hit index is a grid column, so its column index is checked against the list before
      // use.
      if (state == msColSizing && index0 >= 0 && index0 < FColumns->Count()) {
        OptimizeColumnWidth(FColumns->Items(index0));
        optimized = true;
      }
    }
  } else if (Press.DataColumn && Press.Type.RowKind == carData && FDataLink->Active()) {
    TColumnX* column = FColumns->Items(Press.DataCol);
    // Shift steps backward and a plain double click steps forward, and only when the column steps
    // on double clicks and may be edited.
    if (SteppedCell(column) && column->DblClickNextVal() && column->CanEditValue(true))
      column->StepValue(Shift.Contains(ssShift) ? -1 : 1);
  }
  if (!optimized) DblClick();
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

// A press on a sizing border: the editor's value is written first; traced sizing starts here.
void TCustomDBGridX::PressSizingLine(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FDataLink->UpdateRecord();
  TCustomGridX::MouseDown(Button, Shift, X, Y);
  // Panel sizing counts only when the base grid actually left the idle state during its press.
  FPanelSizing = FRowPanel->Active() && FPanelSizingHit && GridState() != msIdle;
  if (FOptionsX.Contains(dghTraceColSizing) && !FRowPanel->Active() && Button == mbLeft &&
      GridState() == msColSizing) {
    // The starting width and layout X are the base from which TraceColumnSizing measures each
    // move.
    FTraceStartWidth = ColWidths(SizingIndex());
    FTraceStartX = LayoutPointX(X);
  }
}

bool TCustomDBGridX::PressRowPanel(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                   const TPressedCellX& Press) {
  // The row panel takes only presses on data columns; anything else goes on to the next steps.
  if (!FRowPanel->Active() || !Press.DataColumn) return false;
  if (Press.Type.RowKind == carTitle) {
    PanelTitlePress(Button, Shift, Press.Cell, X, Y);
    return true;
  }
  if (Press.Type.RowKind != carData || !FDataLink->Active()) return false;
  if (Button == mbLeft && HandleTreeButtonClick(X, Y, false)) return true;
  PanelCellPress(Button, Shift, Press.Cell, Press.DataRow, X, Y);
  return true;
}

void TCustomDBGridX::PressColumnSelectZone(TShiftState Shift, const TPressedCellX& Press) {
  TColumnX* column = FColumns->Items(Press.DataCol);
  // The column area is redrawn at once so that the newly selected column shows.
  InvalidateColumnArea(Press.Cell.X);
  FGridMouseState = gmsColumnSelecting;
  FMouseTracking = true;
  // The auto scroll lets a selection dragged past the grid's edge go on through columns out of
  // view.
  StartAutoScroll(ColumnSelectInterval);
  // Shift extends to the column, Ctrl toggles it, and a plain press redraws everything (dropping
  // the old selection's look) and selects the column alone.
  if (Shift.Contains(ssShift)) FSelection->Columns()->ExtendToColumn(column);
  else if (Shift.Contains(ssCtrl)) FSelection->Columns()->ToggleColumn(column);
  else {
    Invalidate();
    FSelection->Columns()->SelectColumn(column, false);
  }
}

// A press on a title's leaf caption: its filter button, a right press that moves the column,
// or a left press on an enabled title button, which is held until the release. Button turns
// left for a right-button column move.
bool TCustomDBGridX::PressTitleButton(TMouseButton& Button, TShiftState, Integer X, Integer Y,
                                      const TPressedCellX& Press) {
  if (Press.Type.RowKind != carTitle || !Press.DataColumn || Designing() ||
      !OnLeafCaption(FColumns->Items(Press.DataCol), Press.Rect, Y))
    return false;
  // A filter button inside the caption takes the press before the title button does.
  if (TitleFilterButtonMouseDown(Press.Cell, X, Y)) return true;
  if (FOptionsX.Contains(dghColumnMove) && Button == mbRight) {
    Button = mbLeft;
    FRightButtonColumnMove = true;
  }
  if (Button != mbLeft) return false;
  bool enabled = FColumns->Items(Press.DataCol)->Title()->TitleButton();
  // The OnCheckButton handler may turn the title's own setting either way; columns out of range
  // are turned off.
  QueryCheckButton(Press.DataCol, enabled);
  if (!enabled) return false;
  // Without capture the press is still taken, but no pressed look is tracked.
  if (MouseCapture()) {
    FMouseTracking = true;
    FPressedTitleCol = Press.Cell.X;
    FPressedTitleDataCol = Press.DataCol;
    UpdateTitlePress(X, Y);
  }
  return true;
}

// The header rows: the indicator title reacts to its press; the base grid sizes and moves.
void TCustomDBGridX::PressHeaderRow(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                    const TPressedCellX& Press) {
  // Only the indicator cell of the top title row has a handler of its own; the cell passes
  // coordinates relative to its corner.
  if (Press.Type.ColKind == cacIndicator && Press.Cell.Y == 0) {
    const TPoint inCell(X - Press.Rect.Left, Y - Press.Rect.Top);
    if (FCenter) FCenter->IndicatorTitleMouseDown(this, Press.Cell, Button, Shift, inCell.X, inCell.Y);
    else IndicatorTitleMouseDown(Press.Cell, Button, Shift, inCell.X, inCell.Y);
    ReloadEditor();
  }
  // The editor's value is written before the base grid may start a sizing or a move.
  FDataLink->UpdateRecord();
  TCustomGridX::MouseDown(Button, Shift, X, Y);
}

void TCustomDBGridX::PressDataRow(TMouseButton Button, TShiftState Shift, const TPressedCellX& Press) {
  // With no active data, the press gets no record or selection behaviour.
  if (!FDataLink->Active()) return TCustomControl::MouseDown(Button, Shift, FMouseDownPoint.X, FMouseDownPoint.Y);
  if (Button == mbLeft && HandleTreeButtonClick(FMouseDownPoint.X, FMouseDownPoint.Y, false)) return;
  // An indicator press passes DataCol -1, which PressDataCell reads as the indicator.
  PressDataCell(Button, Shift, Press.Cell, Press.DataColumn ? Press.DataCol : -1, Press.DataRow);
}

void TCustomDBGridX::PressDataCell(TMouseButton Button, TShiftState Shift, TGridCoord Cell, Integer DataCol,
                                   Integer DataRow) {
  const bool inIndicator = DataCol < 0;
  const bool left = Button == mbLeft;
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  const bool multiSelect = FOptions.Contains(dgMultiSelect);
  const bool rowSelect = FOptions.Contains(dgRowSelect);
  // A record drag that can start takes the whole press; MouseMove then follows it.
  if (left && MouseCapture() && StartRecordDrag(FMouseDownPoint.X, FMouseDownPoint.Y, Shift, false)) {
    FGridMouseState = gmsRecordDrag;
    FMouseTracking = true;
    return;
  }
  {
    // The updates stay locked until this block closes, so TCustomControl::MouseDown below runs
    // with them unlocked.
    TUpdatesHeld held(this);
    FDataLink->UpdateRecord();
    if (!FOptions.Contains(dgAlwaysShowEditor)) SetEditorMode(false);
    // The old cell and bookmark are taken before any move: Shift anchors the rectangle at them,
    // and a press on the old cell opens the editor.
    const TGridCoord oldCurrent = Current();
    const TBookmarkStr oldBookmark = DataSet()->Bookmark();
    const Integer distance = RecordDistanceToDataRow(DataRow);
    // An extending press moves nothing here; SelectionMoveBy below moves while it marks the rows.
    const bool extendRows = shift && multiSelect && (rowSelect || inIndicator);
    const bool detailPress =
        !inIndicator && FRowDetailPanel->Active() && DetailButtonAtPoint(FMouseDownPoint.X, FMouseDownPoint.Y);
    // The buttons are tested at the press point before the move, because the move may scroll the
    // cell away.
    const bool pressedOnButtons =
        left && !inIndicator && OnCellButtonsStrip(FColumns->Items(DataCol), Cell, FMouseDownPoint);
    // A press on the current row moves nothing: its open detail panel stays for the button
    // to close.
    if (!extendRows && distance != 0) {
      // FInMouseMove marks the move as made by the mouse, and the guard clears it on any exit from
      // the move.
      FInMouseMove = true;
      TScopeGuard moved([this] { FInMouseMove = false; });
      FDataLink->MoveBy(distance);
    }
    // The detail button toggles the panel and ends the press, with no selection or editor change.
    if (detailPress) {
      FRowDetailPanel->SetShown(!FRowDetailPanel->Shown());
      return;
    }
    if (!inIndicator) MoveCol(DataCol, 0, false);
    const bool onOldCurrent = Cell == oldCurrent;
    // Without capture the press stops after the move; selecting, dragging and the editor all need
    // the capture.
    if (!MouseCapture()) return;
    // A left press on a selected cell may start a drag of the selection. MouseMove turns it into
    // the drag, and MouseUp treats it as a click.
    if (FDragModeOverride && left && !shift && !inIndicator && CellOfCurrentRecordSelected(DataCol)) {
      FSelectionDragPending = true;
      return;
    }
    if (!(multiSelect && rowSelect) && !inIndicator) {
      FMouseTracking = true;
      FCellDragSelecting = true;
      // A right press on a cell that is already selected keeps the selection; other plain presses
      // clear it when dghClearSelection is set.
      if (!ctrl && !shift && FOptionsX.Contains(dghClearSelection) &&
          (left || !CellOfCurrentRecordSelected(DataCol)))
        ClearSelection();
      // When the set is both at Bof and at Eof there is no record to anchor the rectangle on.
      if (left && SelectionKindAllowed(gstRectangle) && !(DataSet()->Bof() && DataSet()->Eof())) {
        TDBGridXSelectionRect* rect = FSelection->Rect();
        if (shift) {
          // If no rectangle exists yet, Shift first anchors one at the old current cell, then
          // extends to the pressed cell.
          if (FSelection->SelectionKind() != gstRectangle)
            rect->SelectCell(GridColToColumnIndex(oldCurrent.X), oldBookmark, false);
          rect->SelectCell(DataCol, DataSet()->Bookmark(), true);
        } else {
          rect->SelectCell(DataCol, DataSet()->Bookmark(), false);
        }
        FGridMouseState = gmsRectSelecting;
      }
    }
    // Row selection applies under dgRowSelect, on the indicator, or where rectangles are not
    // allowed.
    const bool rowKind = rowSelect || inIndicator || !SelectionKindAllowed(gstRectangle);
    if (SelectionKindAllowed(gstRecordBookmarks) && rowKind) {
      FSelectingRows = false;
      FToggleExtension = ctrl || !FOptionsX.Contains(dghClearSelection);
      // Shift extends over the rows between the current record and the pressed one.
      if (extendRows && distance != 0) {
        SelectionMoveBy(true, distance, true, false);
      } else if (left && (ctrl || !FOptionsX.Contains(dghClearSelection))) {
        FBookmarks->MarkCurrentRow(!FBookmarks->IsCurrentRowSelected());
      } else if (left) {
        ClearSelection();
        FBookmarks->MarkCurrentRow(true);
      }
      if (MouseCapture()) {
        FRowDragSelecting = true;
        FMouseTracking = true;
        FSelectingRows = true;
        // The anchor keeps the opposite of the row's state after the mark; each later row the drag
        // crosses is set from it.
        FAnchorWasSelected = !FBookmarks->IsCurrentRowSelected();
        FSelectionAnchor = DataSet()->Bookmark();
        FToggleExtension = ctrl || !FOptionsX.Contains(dghClearSelection);
        FGridMouseState = gmsRowSelecting;
      }
    }
    // A right press or an indicator press only reloads the editor, so it never opens it.
    if (Button == mbRight || inIndicator) {
      ReloadEditor();
    } else if (TColumnX* column = FColumns->Items(DataCol); left && !SteppedCell(column)) {
      // Moving there may have scrolled the cell: the press counts on its buttons only where they
      // still stand under the point.
      const bool onButtons = pressedOnButtons && OnCellButtonsStrip(column, Current(), FMouseDownPoint);
      // The editor opens on a second press on the current cell, on a press on the cell's buttons,
      // or always under dgAlwaysShowEditor.
      if (FOptions.Contains(dgEditing) && (FOptions.Contains(dgAlwaysShowEditor) || onOldCurrent || onButtons))
        SetEditorMode(true);
      if (onButtons && EditorMode()) ForwardPressToEditor(FMouseDownPoint);
    }
    // MouseUp steps the value only when the release lands on this same cell.
    if (!inIndicator && SteppedCell(FColumns->Items(DataCol))) FClickedCell = Cell;
  }
  TCustomControl::MouseDown(Button, Shift, FMouseDownPoint.X, FMouseDownPoint.Y);
}

// ---- move

void TCustomDBGridX::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // The previous point stays, so DragSelectTo can tell whether the pointer really moved.
  FLastMovePoint = FMovePoint;
  FMovePoint = {X, Y};
  FMoveShift = Shift;
  FollowHintCell(X, Y);
  if (GroupPanelMouseMove(X, Y)) return;
  // Any move after a press on the selection starts dragging it.
  if (FSelectionDragPending) {
    // The pointer left the press on the selection: the selection is dragged.
    FSelectionDragPending = false;
    BeginDrag(true);
    return;
  }
  if (PanelTitleDragMove(Shift, X, Y)) {
    TCustomControl::MouseMove(Shift, X, Y);
    return;
  }
  if (FMouseTracking && FPressedTitleCol != -1) {
    UpdateTitlePress(X, Y);
    // Example: a press at (100,10) and a move to (104,10) gives |4| > 3, which is far enough.
    const bool farEnough = std::abs(X - FMouseDownPoint.X) > ColumnMoveThreshold ||
                           std::abs(Y - FMouseDownPoint.Y) > ColumnMoveThreshold;
    // A pressed indicator title never turns into a column move.
    if (FGridMouseState != gmsIndicatorTitlePressed && farEnough && FOptionsX.Contains(dghColumnMove)) {
      EndMouseTracking();
      SetMouseCapture(true);
      FTitleDragMoved = true;
      // The base grid gets the press back at its first point, without ssDouble, so that it starts
      // the column move there. FTitleDragMoved then keeps MouseUp from counting a title click.
      TCustomGridX::MouseDown(mbLeft, Shift - TShiftState{ssDouble}, FMouseDownPoint.X, FMouseDownPoint.Y);
    }
  } else if (FGridMouseState == gmsRecordDrag) {
    TrackRecordDrag(X, Y);
  } else if (FRowDragSelecting || FCellDragSelecting || FGridMouseState == gmsRectSelecting) {
    DragSelectTo(Shift, X, Y);
  } else if (FGridMouseState == gmsColumnSelecting) {
    const TRect box = DataBoxRect();
    const TGridCoord cell = CellAtPoint(X, Y);
    // Over a column inside the data box the selection extends; elsewhere the grid scrolls a step
    // toward the pointer.
    if (X >= box.Left && X < box.Right && cell.X >= FIndicatorColCount && cell.X < ColCount())
      FSelection->Columns()->ExtendToColumn(FColumns->Items(GridColToColumnIndex(cell.X)));
    else
      AutoScrollTick();
  } else if (FOptionsX.Contains(dghTraceColSizing) && GridState() == msColSizing && !FRowPanel->Active()) {
    TraceColumnSizing(X);
    // The traced width is all this move needs; the base grid's sizing line is left out.
    return;
  }
  TCustomGridX::MouseMove(Shift, X, Y);
}

void TCustomDBGridX::DragSelectTo(TShiftState Shift, Integer X, Integer Y) {
  // The point is clamped into the cells, so the selection follows a pointer dragged beyond them.
  const Integer right = std::max(0, CellsRight() - 1), bottom = std::max(0, CellsBottom() - 1);
  TPoint p{std::clamp(X, 0, right), std::clamp(Y, 0, bottom)};
  // Right to left, the cells lie at the right edge. With a client width of 500 and a right limit
  // of 399, X is clamped into 100..499.
  if (RightToLeft()) p.X = std::clamp(X, GridClientWidth() - 1 - right, GridClientWidth() - 1);
  const bool moved = !(p == FLastMovePoint);
  const TRect box = DataBoxRect();
  const TGridCoord cell = CellAtPoint(p.X, p.Y);
  if (p.Y >= box.Top && p.Y < box.Bottom && cell.Y >= HeaderRowCount()) {
    const Integer row = DataRowOfGridRow(cell.Y);
    // Only rows that show a record, and not the current one, move the selection; the rectangle
    // state keeps the rows from being marked as bookmarks.
    if (DataRowShowsRecord(row) && !IsActiveRow(row))
      SelectionMoveBy(moved && Shift.Contains(ssLeft), RecordDistanceToDataRow(row), FGridMouseState != gmsRectSelecting,
                      false);
  }
  if (FCellDragSelecting && p.X >= box.Left && p.X < box.Right && cell.X >= FIndicatorColCount &&
      cell.X < ColCount()) {
    const Integer dataCol = GridColToColumnIndex(cell.X);
    if (dataCol != SelectedIndex()) {
      MoveCol(dataCol, 0, false);
      // The rectangle widens to the new column only when the pointer really moved.
      if (FGridMouseState == gmsRectSelecting && moved && FDataLink->Active())
        FSelection->Rect()->SelectCell(SelectedIndex(), DataSet()->Bookmark(), true);
    }
  }
  // The press point follows the clamped drag point.
  FMouseDownPoint = p;
  AutoScrollTick();
}

// The column follows the pointer: its far edge goes where the pointer is.
void TCustomDBGridX::TraceColumnSizing(Integer X) {
  const Integer x = LayoutPointX(X);
  const Integer index = SizingIndex();
  if (index < 0 || index >= FullColCount()) return;
  // Columns past ColCount have their far edge on the other side, so the delta turns round.
  const bool contra = index >= ColCount();
  const Integer delta = contra ? FTraceStartX - x : x - FTraceStartX;
  // Example: a start width of 80, a start X of 200 and a pointer at 230 give 110, or 50 for a
  // reversed column; the width never goes under 1.
  const Integer width = std::max(1, FTraceStartWidth + delta);
  if (FAutoFitColWidths && !Designing()) {
    const Integer columnsRight = FullColCount() - index - 1;
    // With auto-fit, a width is refused when it would push the columns to its right, one grid line
    // each, past the client width.
    if (CellRect(index, 0).Left + width > GridClientWidth() - columnsRight * GridLineWidth()) return;
  }
  if (width != ColWidths(index)) SetColWidths(index, width);
}

// Each cell has a hint of its own (a title hint, a tool-tip): moving onto another cell
// starts the hint pause again.
void TCustomDBGridX::FollowHintCell(Integer X, Integer Y) {
  const TGridCoord cell = CellAtPoint(X, Y);
  if (cell == FHintCell) return;
  FHintCell = cell;
  // Only a hint shown by this grid and not under capture restarts; the hint window then asks
  // afresh for the new cell.
  if (Application && Application->HintControl() == this && !MouseCapture()) {
    Application->CancelHint();
    Application->HintMouseEnter(this);
  }
}

// ---- release

void TCustomDBGridX::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (PanelMouseUp(Button, Shift, X, Y) || GroupPanelMouseUp(X, Y)) return;
  // FRowSized must be set before the base grid ends the sizing.
  if (GridState() == msRowSizing) FRowSized = true;
  const TGridCoord cell = CellAtPoint(X, Y);
  if (FSelectionDragPending) {
    FSelectionDragPending = false;
    // The press on the selection was a click: under row select Ctrl toggles the row, and otherwise
    // the selection is cleared as the options ask.
    if (Shift.Contains(ssCtrl) && FOptions.Contains(dgRowSelect))
      FBookmarks->MarkCurrentRow(!FBookmarks->IsCurrentRowSelected());
    else
      ClearSelectionIfOption();
  } else if (FOptionsX.Contains(dghTraceColSizing) && GridState() == msColSizing) {
    // A traced column sizing ends here; the width was already set while moving.
    TCustomGridX::StopMouseTracking();
    return;
  }
  // The old state is taken before the reset, to decide on the drag finish and the auto-scroll
  // stop.
  const Byte oldState = FGridMouseState;
  if (oldState == gmsRecordDrag) FinishRecordDrag(X, Y, true);
  FGridMouseState = gmsNone;
  // The base state is read before the base MouseUp ends it.
  const TGridMouseStateX baseState = GridState();
  FSelectingRows = false;
  TMouseButton button = Button;
  if (FMouseTracking && FPressedTitleCol >= 0) {
    ReleaseTitleButton(Shift, cell, TPoint{X, Y});
  } else if (FRightButtonColumnMove) {
    FRightButtonColumnMove = false;
    SetMouseCapture(false);
    // The right button that began the column move is given to the base grid as left, so that the
    // base grid ends the move.
    button = mbLeft;
  }
  EndMouseTracking();
  if (oldState != gmsNone) StopAutoScroll();

  // A release that ends a column move is no click on the title the column was dragged by.
  const bool endsColumnMove = FTitleDragMoved || (baseState == msColMoving && MoveIndex() != MovePos());
  FTitleDragMoved = false;
  TCustomGridX::MouseUp(button, Shift, X, Y);
  // A sizing adopts its height only while it ends; left set, a later height change made by
  // the program would become the standard row height.
  FRowSized = false;
  if (FDragGroupLevel >= 0) FinishGroupLevelColumnMove(Y);
  // A release that ends a sizing is no click on a cell.
  if (baseState == msColSizing || baseState == msRowSizing) return;
  // A release over the editor belongs to the editor.
  if (EditorVisible() && PtInRect(InplaceEditor()->BoundsRect(), TPoint{X, Y})) return;
  if (cell.X < 0 || cell.Y < 0 || cell.Y >= FullRowCount()) return;
  Integer dataCol = -1, dataRow = -1;
  const TCellTypeX type = GetCellType(cell.X, cell.Y, dataCol, dataRow);
  if (type.ColKind != cacData || dataCol >= FColumns->Count()) return;
  TColumnX* column = FColumns->Items(dataCol);
  if (button == mbLeft) {
    if (type.RowKind == carTitle || type.RowKind == carFilter) {
      if (!endsColumnMove) FireTitleClick(column);
    } else if (type.RowKind == carData && !HandleTreeButtonClick(X, Y, true)) {
      FireCellClick(column);
    }
  }
  // Stepped cells that step on single clicks step on release, only when the press was on the same
  // cell and only outside a double click.
  if (type.RowKind == carData && cell == FClickedCell && SteppedCell(column) && !column->DblClickNextVal() &&
      !Shift.Contains(ssDouble) && FDataLink->Active() && column->CanEditValue(true))
    column->StepValue(Shift.Contains(ssShift) ? -1 : 1);
  FClickedCell = {-1, -1};
}

void TCustomDBGridX::ReleaseTitleButton(TShiftState Shift, TGridCoord Cell, TPoint P) {
  const Integer pressedCol = FPressedTitleCol;
  // The title counts as clicked only when the release is within the client area, on the same title
  // cell, and on its leaf caption.
  bool inside = PtInRect(ClientRect(), P) && Cell.Y == 0 && Cell.X == pressedCol;
  const Integer dataCol = GridColToColumnIndex(pressedCol);
  if (inside && dataCol >= 0 && dataCol < FColumns->Count())
    inside = OnLeafCaption(FColumns->Items(dataCol), CellRect(Cell.X, Cell.Y), P.Y);
  // Tracking ends before the click, so handlers see the grid at rest.
  EndMouseTracking();
  if (inside) ClickTitleButton(dataCol, Shift);
}

void TCustomDBGridX::ClickTitleButton(Integer DataCol, TShiftState Shift) {
  if (DataCol < 0 || DataCol >= FColumns->Count()) return;
  TColumnX* column = FColumns->Items(DataCol);
  FireTitleBtnClick(DataCol, column);
  const bool ctrl = Shift.Contains(ssCtrl);
  // A Ctrl click only marks; sorting waits until KeyUp on Ctrl or a focus loss, so one sort covers
  // several columns.
  FCtrlSortPending = ctrl;
  if (FOptionsX.Contains(dghAutoSortMarking)) {
    column->Title()->CycleSortMarker(ctrl);
    // A plain click applies the sort markers at once.
    if (!ctrl) FireSortMarkingChanged();
  }
}

// ---- tracking state

void TCustomDBGridX::UpdateTitlePress(Integer X, Integer Y) {
  bool pressed = false;
  // The point (-1,-1) lies outside the client area, so it always shows the title as not pressed.
  if (FPressedTitleCol >= 0 && PtInRect(ClientRect(), TPoint{X, Y})) {
    const TGridCoord cell = CellAtPoint(X, Y);
    pressed = cell.Y == 0 && cell.X == FPressedTitleCol;
    if (pressed && FRowPanel->Active()) {
      TColumnX* column = PanelColumnUnder(cell, X, Y, true);
      pressed = column && column->Index() == FPressedTitleDataCol;
    }
    const Integer dataCol = GridColToColumnIndex(FPressedTitleCol);
    if (pressed && dataCol >= 0 && dataCol < FColumns->Count())
      pressed = OnLeafCaption(FColumns->Items(dataCol), CellRect(cell.X, cell.Y), Y);
  }
  // Row 0 is redrawn only when the pressed look changes.
  if (pressed == FTitlePressedShown) return;
  FTitlePressedShown = pressed;
  InvalidateRowArea(0);
}

void TCustomDBGridX::EndMouseTracking() {
  // Ending twice is harmless: after the first call FMouseTracking is false.
  if (!FMouseTracking) return;
  // A record drag left open is finished at the last move point as not dropped.
  if (RecordDragging()) FinishRecordDrag(FMovePoint.X, FMovePoint.Y, false);
  StopAutoScroll();
  FRowDragSelecting = false;
  UpdateTitlePress(-1, -1);
  FMouseTracking = false;
  SetMouseCapture(false);
  FPressedTitleCol = -1;
  FPressedTitleDataCol = -1;
  FCellDragSelecting = false;
  FGridMouseState = gmsNone;
  FIndicatorTitlePressed = false;
}

void TCustomDBGridX::StopMouseTracking() {
  // A title drag is finished as not dropped, at the last move point.
  FinishTitleDrag(TShiftState(), FMovePoint.X, false, FMovePoint.Y);
  FPanelSizing = false;
  FDragGroupLevel = -1;
  TCustomGridX::StopMouseTracking();
  EndMouseTracking();
  EndGroupPanelDrag();
  // FGridMouseState may still be set when no tracking was running, so the auto scroll is stopped
  // here too.
  if (FGridMouseState != gmsNone) StopAutoScroll();
  FGridMouseState = gmsNone;
  FSelectionDragPending = false;
}

void TCustomDBGridX::XorSizingLine(const TGridDrawInfoX& DrawInfo) {
  // A traced sizing moves the column itself, so no XOR line is drawn.
  if (FOptionsX.Contains(dghTraceColSizing) && GridState() == msColSizing) return;
  TCustomGridX::XorSizingLine(DrawInfo);
}

// ---- events

void TCustomDBGridX::FireTitleClick(TColumnX* Column) {
  if (OnTitleClick) OnTitleClick(Column);
}

void TCustomDBGridX::FireTitleBtnClick(Integer ACol, TColumnX* Column) {
  if (OnTitleBtnClick) OnTitleBtnClick(this, ACol, Column);
}

void TCustomDBGridX::FireCellClick(TColumnX* Column) {
  if (OnCellClick) OnCellClick(Column);
}

void TCustomDBGridX::QueryCheckButton(Integer ACol, bool& Enabled) {
  // A column out of range can never have a title button.
  if (ACol < 0 || ACol >= FColumns->Count()) {
    Enabled = false;
    return;
  }
  if (OnCheckButton) OnCheckButton(this, ACol, FColumns->Items(ACol), Enabled);
}

void TCustomDBGridX::FireSortMarkingChanged() {
  // Without dghAutoSortMarking no sort is applied. With it, OnSortMarkingChanged takes the place
  // of the centre's default sorting.
  if (!FOptionsX.Contains(dghAutoSortMarking)) return;
  if (OnSortMarkingChanged) OnSortMarkingChanged(this);
  else DefaultApplySorting();
}

void TCustomDBGridX::DefaultApplySorting() {
  // Without a centre there is no default sorting.
  if (FCenter) FCenter->ApplySorting(this);
}

// Releasing Ctrl after Ctrl+clicks on titles applies the sorting once.
void TCustomDBGridX::KeyUp(Word& Key, TShiftState Shift) {
  TCustomGridX::KeyUp(Key, Shift);
  // Releasing Ctrl applies the markers gathered by the Ctrl clicks once.
  if (Key == VK_CONTROL && FCtrlSortPending) {
    FCtrlSortPending = false;
    FireSortMarkingChanged();
  }
}

void TCustomDBGridX::WMKillFocus(TMessage& Message) {
  // Focus going to the grid's own editor is no focus loss for sorting, so the pending sort waits.
  const bool focusToEditor = InplaceEditor() && FindControl(QApplication::focusWidget()) == InplaceEditor();
  if (FCtrlSortPending && !focusToEditor) {
    FCtrlSortPending = false;
    FireSortMarkingChanged();
  }
  FilterListFocusLost();
  TCustomGridX::WMKillFocus(Message);
  FollowFocusChange();
}

// A click on a cell that has no OnCellMouseClick goes to the centre.
void TCustomDBGridX::DefaultCellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, Integer X,
                                           Integer Y) {
  // Without a centre the click has no default effect.
  if (FCenter) FCenter->CellMouseClick(this, Cell, Button, Shift, X, Y);
}
