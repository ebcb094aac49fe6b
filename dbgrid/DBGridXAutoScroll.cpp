// Auto-scrolling while a selection is dragged beyond the data cells: the further the pointer
// is outside, the more records each tick moves and the sooner the next tick comes.
#include "dbgrid/DBGridX.h"
#include "platform/rtl/ScopeGuards.h"
#include <algorithm>

namespace {
// With PixelsPerRecord at 6, a pointer 48 or more pixels outside reaches this cap of 8 records per
// tick.
constexpr Integer MaxRecordsPerTick = 8;
constexpr Integer PixelsPerRecord = 6;

// Distance and direction of Pos outside [Low, High): -1 before, +1 at or after High.
void OutsideBy(Integer Pos, Integer Low, Integer High, Integer& Distance, Integer& Direction) {
  // A position inside [Low, High) leaves both outputs at zero.
  Distance = 0;
  Direction = 0;
  if (Pos < Low) {
    Distance = Low - Pos;
    Direction = -1;
  } else if (Pos >= High) {
    // The +1 makes Pos == High count as one pixel out: High 100, Pos 100 gives distance 1, while
    // Low 10, Pos 7 gives 3.
    Distance = Pos - High + 1;
    Direction = 1;
  }
}
}  // namespace

// Intervals are raised to MinAutoScrollInterval. A running timer that already has this interval is
// not set again. Without a window handle only the running state and interval are recorded.
void TCustomDBGridX::StartAutoScroll(Integer Interval) {
  Interval = std::max(Interval, MinAutoScrollInterval);
  if (FAutoScrollRunning && FAutoScrollInterval == Interval) return;
  if (HandleAllocated()) SetTimer(AutoScrollTimerId, Cardinal(Interval));
  FAutoScrollRunning = true;
  FAutoScrollInterval = Interval;
}

void TCustomDBGridX::StopAutoScroll() {
  if (FAutoScrollRunning && HandleAllocated()) KillTimer(AutoScrollTimerId);
  FAutoScrollRunning = false;
  // -1 records that no interval is in use.
  FAutoScrollInterval = -1;
}

TRect TCustomDBGridX::DataBoxRect() {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  return TRect(di.Horz.FrozenStart, di.Vert.FixedEnd, di.Horz.DataEnd, di.Vert.DataEnd);
}

TGridRectX TCustomDBGridX::DataBoxCells() {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  // One row past the last full row counts, so a partly shown row is included, clamped to the last
  // grid row and then to at least the header row count.
  const Integer lastRow = std::min(di.Vert.LastFullCell + 1, RowCount() - 1);
  return TGridRectX{FIndicatorColCount, HeaderRowCount(), ColCount() - 1, std::max(lastRow, HeaderRowCount())};
}

// Auto-scroll timer ticks move the data only during a row, cell or column drag selection; during a
// title drag they re-track the pointer, and every other timer goes to the inherited handler.
void TCustomDBGridX::WMTimer(TMessage& Message) {
  const bool autoScroll = TWMTimer{Message}.TimerID() == AutoScrollTimerId &&
                          (FRowDragSelecting || FCellDragSelecting || FGridMouseState == gmsColumnSelecting);
  if (autoScroll) AutoScrollTick();
  else if (TWMTimer{Message}.TimerID() == AutoScrollTimerId && PanelTitleDragging())
    TrackTitleDrag(FMoveShift, FMovePoint.X, FMovePoint.Y);
  else TCustomGridX::WMTimer(Message);
}

void TCustomDBGridX::AutoScrollTick() {
  const TPoint p = FMovePoint;
  const TRect box = DataBoxRect();
  if (FGridMouseState == gmsColumnSelecting) {
    ScrollColumnSelection(p, box);
    return;
  }
  Integer vertDistance = 0, vertDirection = 0, horzDistance = 0, horzDirection = 0;
  OutsideBy(p.Y, box.Top, box.Bottom, vertDistance, vertDirection);
  // Right-to-left mirrors X against the client width: width 300 and p.X 10 give 289.
  if (RightToLeft()) {
    OutsideBy(GridClientWidth() - 1 - p.X, box.Left, box.Right, horzDistance, horzDirection);
  } else {
    OutsideBy(p.X, box.Left, box.Right, horzDistance, horzDirection);
  }
  const Integer distance = std::max(vertDistance, horzDistance);
  // Back inside the box, the timer stops and nothing moves.
  if (vertDirection == 0 && horzDirection == 0) {
    StopAutoScroll();
    return;
  }
  // Distance 20 gives 3 records, distance 5 gives 0: then no record moves, but columns still can
  // and the timer keeps running.
  const Integer records = std::min(distance / PixelsPerRecord, MaxRecordsPerTick);
  {
    LockUpdates();
    // The guard unlocks even when a move throws.
    TScopeGuard unlock([this] { UnlockUpdates(); });
    const bool rectangle = FGridMouseState == gmsRectSelecting;
    if (vertDirection != 0 && !rectangle && records > 0 && FDataLink->Active())
      SelectionMoveBy(FRowDragSelecting && FMoveShift.Contains(ssLeft), vertDirection * records, true, false);
    if (horzDirection != 0 && FCellDragSelecting) {
      // Columns scroll one per tick whatever the distance.
      if (horzDirection > 0 && LeftCol() + FullyVisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
      else if (horzDirection < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
    }
    if (horzDirection != 0 && !FRowDragSelecting && SelectedIndex() + horzDirection >= 0)
      MoveCol(SelectedIndex() + horzDirection, horzDirection, false);
    if (rectangle && FDataLink->Active()) {
      if (vertDirection != 0 && records > 0) MoveRecordsBy(vertDirection * records);
      // The current cell is reselected with a negative SelectedIndex clamped to 0.
      FSelection->Rect()->SelectCell(std::max(SelectedIndex(), 0), DataSet()->Bookmark(), true);
    }
  }
  // Repaints only if no outer lock is still held.
  if (FUpdateLock == 0) Update();
  // Farther out ticks come sooner: distance 4 gives 140 ms, 10 gives 50, and a result below
  // MinAutoScrollInterval is raised to it.
  StartAutoScroll(200 - 15 * distance);
}

// Dragging across the titles past the data area scrolls a column at a time and extends the
// column selection to the edge of what is visible.
void TCustomDBGridX::ScrollColumnSelection(const TPoint& P, const TRect& Box) {
  TDBGridXSelectionCols* columns = FSelection->Columns();
  const Integer x = LayoutPointX(P.X);
  if (x >= Box.Right) {
    if (LeftCol() + FullyVisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
    // After the scroll, this is the last fully visible grid column, clamped to the last column.
    const Integer lastFull = std::min(LeftCol() + FullyVisibleColCount() - 1, ColCount() - 1);
    const Integer index = GridColToColumnIndex(lastFull);
    // Only an index within FColumns extends the selection.
    if (index >= 0 && index < FColumns->Count()) columns->ExtendToColumn(FColumns->Items(index));
    // 5 pixels past the right edge gives 150 ms. Between the edges neither branch runs and the
    // timer keeps its interval.
    StartAutoScroll(200 - 10 * (x - Box.Right + 1));
  } else if (x < Box.Left) {
    if (LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
    const Integer index = GridColToColumnIndex(LeftCol());
    if (index >= 0 && index < FColumns->Count()) columns->ExtendToColumn(FColumns->Items(index));
    StartAutoScroll(200 - 10 * (Box.Left - x));
  }
}
