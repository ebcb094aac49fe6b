// Dragging records by their indicator cell to another place in the data set: the grid
// tracks the target row, scrolls one record per timer tick outside the rows, and hands the
// move to OnMoveRecords or the memory table.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXCenter.h"
#include "grid/PaintHelpersX.h"
#include "platform/rtl/Clock.h"
#include <algorithm>

namespace {
constexpr Cardinal RecordDragInterval = 60;

// A bookmark list that holds one given bookmark, for dragging a record that is not selected.
class TSingleBookmarkList : public TBMListX {
public:
  TSingleBookmarkList(TDataSet* DataSet, const TBookmarkStr& Bookmark) : FDataSet(DataSet) { AppendBookmark(Bookmark); }
  TDataSet* GetDataSet() const override { return FDataSet; }
private:
  TDataSet* FDataSet;
};
}  // namespace

// Returns true only when a drag may start from the indicator cell of a data row that shows a
// record. With CheckOnly it stops after the checks and changes no drag state, so callers can use
// it to test the cursor position.
bool TCustomDBGridX::StartRecordDrag(Integer X, Integer Y, TShiftState Shift, bool CheckOnly) {
  TDataSet* dataSet = DataSet();
  if (!FDataLink->Active() || !FOptionsX.Contains(dghRecordMoving) || !dataSet || dataSet->IsEmpty()) return false;
  const TGridCoord cell = CellAtPoint(X, Y);
  Integer dataCol = 0, dataRow = 0;
  const TCellTypeX type = GetCellType(cell.X, cell.Y, dataCol, dataRow);
  if (type.ColKind != cacIndicator || type.RowKind != carData || !DataRowShowsRecord(dataRow)) return false;
  TBookmarkStr bookmark;
  bool selected = false;
  Integer level = -1;
  // The row is made active for a moment so that Bookmark and the tree node info read that row's
  // record. The scope guard restores the active row even if one of these reads throws.
  SetActiveRow(dataRow);
  {
    TScopeGuard restore([&] { RestoreActiveRow(); });
    bookmark = dataSet->Bookmark();
    selected = FBookmarks->IndexOfBookmark(bookmark) >= 0;
    if (TreeViewShown()) level = FMemTable->RecordNodeInfo(RecordIndexOfDataRow(dataRow)).Level;
  }
  // When record bookmarks may be selected, only a plain press on a selected record drags.
  // Unselected records and clicks with Shift, Ctrl or Alt are left to selection. When that
  // selection kind is not allowed, any record drags.
  if (SelectionKindAllowed(gstRecordBookmarks) &&
      (!selected || Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)))
    return false;
  if (CheckOnly) return true;
  if (!CanStartRecordDrag()) return false;
  FRecordDragging = true;
  FDragBookmark = bookmark;
  // Source and target start out equal, so a drop without moving the mouse changes nothing (see the
  // check in FinishRecordDrag).
  FDragSourceRow = FDragTargetRow = cell.Y;
  FDragSourceLevel = FDragTargetLevel = level;
  FDragMousePos = TPoint(X, Y);
  // Starting the step clock now makes the first scroll outside the rows wait one full interval.
  FDragLastStep = GetTickCount();
  Invalidate();
  const Integer lineX = TreeDropLevelAt(cell.Y, TPoint(LayoutPointX(X), Y), FDragTargetLevel);
  DrawRecordMoveLine(lineX, GridClientWidth());
  // The timer keeps calling RecordDragTimerTick, so scrolling outside the rows goes on while the
  // mouse stands still.
  if (HandleAllocated()) SetTimer(GridMoveTimerId, RecordDragInterval);
  return true;
}

// Returns the drop line's x. If row, level and x are unchanged, the handler is not asked again. If
// the handler refuses the new place, the target stays at the last accepted one.
Integer TCustomDBGridX::TrackRecordDrag(Integer X, Integer Y) {
  if (!FRecordDragging) return 0;
  FDragMousePos = TPoint(X, Y);
  const Integer target = RowMode() == grmBufferX ? TrackBufferDragTarget(X, Y) : TrackRowsDragTarget(X, Y);
  Integer level = -1;
  const Integer lineX = TreeDropLevelAt(target, TPoint(LayoutPointX(X), Y), level);
  if (target == FDragTargetRow && level == FDragTargetLevel && lineX == FDragLineX) return FDragLineX;
  // CheckOnly is true here: this only asks whether the records could go to this row and level;
  // nothing moves until the drop.
  if (!MoveDraggedRecords(DataRowOfGridRow(target), level, true)) return FDragLineX;
  FDragTargetRow = target;
  FDragTargetLevel = level;
  DrawRecordMoveLine(lineX, GridClientWidth());
  return lineX;
}

bool TCustomDBGridX::RecordDragStepDue() {
  // Outside the rows the grid scrolls one record per interval of the clock.
  const Cardinal now = GetTickCount();
  // The subtraction is unsigned, so it still works when the counter wraps. For example, last step
  // 0xFFFFFFF0 and now 0x30 give 0x40 (64), which is at least the interval.
  if (now - FDragLastStep < RecordDragInterval) return false;
  FDragLastStep = now;
  return true;
}

Integer TCustomDBGridX::TrackBufferDragTarget(Integer X, Integer Y) {
  // The max with 1 keeps lastRow on data row 0 when there are no record rows.
  const Integer firstRow = GridRowOfDataRow(0), lastRow = GridRowOfDataRow(std::max<Integer>(RecordRowCount(), 1) - 1);
  // A pointer right of the client area counts as below the rows.
  const bool below = Y >= CellRect(0, lastRow).Bottom || X >= ClientWidth();
  const bool above = Y < CellRect(0, firstRow).Top;
  if (below || above) {
    if (RecordDragStepDue()) {
      const Integer active = FDataLink->ActiveRecord();
      // Moving by RecordCount - active lands one record past the last buffered one, so the window
      // scrolls by one. With 10 records and active 3, this is +7 down, or -4 up to reach one
      // record before the first.
      if (below) MoveRecordsBy(FDataLink->RecordCount() - active);
      else MoveRecordsBy(-active - 1);
    }
    return below ? lastRow : firstRow;
  }
  const Integer row = CellAtPoint(X, Y).Y;
  // Inside the grid but outside the record rows, the previous target is kept.
  return row >= firstRow && row <= lastRow ? row : FDragTargetRow;
}

Integer TCustomDBGridX::TrackRowsDragTarget(Integer X, Integer Y) {
  // Every record has a row of its own: the rows scroll, the records stay where they are.
  const Integer lastRow = std::min(LastFullyVisibleRow(), RowCount() - 1);
  if (Y < CellRect(0, TopRow()).Top) {
    if (RecordDragStepDue()) ScrollToRow(TopRow() - 1, false);
    return TopRow();
  }
  if (Y >= CellRect(0, lastRow).Bottom) {
    if (RecordDragStepDue()) ScrollToRow(TopRow() + 1, false);
    // This is read again after scrolling, so the target follows the new last fully visible row.
    return std::min(LastFullyVisibleRow(), RowCount() - 1);
  }
  const Integer row = CellAtPoint(X, Y).Y;
  return row >= FixedRows() && row < RowCount() ? row : FDragTargetRow;
}

// The timer stops and the line is hidden before anything else, so a cancelled or refused drop
// leaves no line behind.
void TCustomDBGridX::FinishRecordDrag(Integer X, Integer Y, bool Drop) {
  if (!FRecordDragging) return;
  if (HandleAllocated()) KillTimer(GridMoveTimerId);
  HideRecordMoveLine();
  FRecordDragging = false;
  Invalidate();
  if (!Drop) return;
  Integer origin = FDragSourceRow, destination = FDragTargetRow;
  if (!MayFinishRowMove(origin, destination, TPoint(X, Y))) return;
  // Records move only when the drop changed the row or the tree level.
  if (FDragTargetRow != FDragSourceRow || FDragTargetLevel != FDragSourceLevel)
    MoveDraggedRecords(DataRowOfGridRow(FDragTargetRow), FDragTargetLevel, false);
}

// ---- the drop line

TRect TCustomDBGridX::RecordMoveLineRect() {
  // An empty rect means nothing to paint or invalidate; callers skip it.
  if (!FDragLineShown || FDragTargetRow < 0 || FDragTargetRow >= RowCount()) return TRect();
  const TRect row = CellRect(0, FDragTargetRow);
  if (row.Height() <= 0) return TRect();
  // Below the source the records land after the target row, else before it.
  const bool after = FDragTargetRow > FDragSourceRow ||
                     (FDragTargetRow == FDragSourceRow && FDragTargetLevel > FDragSourceLevel);
  // With source row 5, target 8 puts the line at row 8's bottom edge and target 3 puts it one
  // pixel above row 3. On the source row itself, the line goes below only for a deeper level.
  const Integer y = after ? row.Bottom : row.Top - 1;
  return TRect(FDragLineX, y, std::max(FDragLineWidth, FDragLineX), y + 1);
}

void TCustomDBGridX::DrawRecordMoveLine(Integer X, Integer Width) {
  if (!FRecordDragging) return;
  // The old position is invalidated before the coordinates change, so the old line gets repainted
  // away.
  if (FDragLineShown) InvalidateRecordMoveLine();
  FDragLineShown = true;
  FDragLineX = X;
  FDragLineWidth = Width;
  InvalidateRecordMoveLine();
}

void TCustomDBGridX::InvalidateRecordMoveLine() {
  // The line lies in the grid's own layout, which the window shows mirrored right to left.
  const TRect line = MirroredToScreen(RecordMoveLineRect());
  if (HandleAllocated() && !line.IsEmpty()) InvalidateRect(&line, false);
}

void TCustomDBGridX::HideRecordMoveLine() {
  if (!FDragLineShown) return;
  // This must run before the flag clears, because RecordMoveLineRect returns an empty rect once
  // FDragLineShown is false.
  InvalidateRecordMoveLine();
  FDragLineShown = false;
}

// The line is drawn in xor mode with a silver pen. The pen's color, mode and width are restored
// afterwards, so later painting is unaffected.
void TCustomDBGridX::PaintMouseFeedback(const TGridDrawInfoX&) {
  const TRect line = RecordMoveLineRect();
  if (line.IsEmpty()) return;
  TCanvas* canvas = Canvas();
  TPen* pen = canvas->Pen();
  const TColor savedColor = pen->Color();
  const TPenMode savedMode = pen->Mode();
  const Integer savedWidth = pen->Width();
  pen->SetColor(clSilver);
  pen->SetMode(pmXor);
  pen->SetWidth(1);
  DrawDottedLine(canvas, TPoint(line.Left, line.Top), line.Width(), true, 0);
  pen->SetColor(savedColor);
  pen->SetMode(savedMode);
  pen->SetWidth(savedWidth);
}

// Reads the first visible column, so it needs at least one; TreeDropLevelAt checks this before
// calling.
Integer TCustomDBGridX::TreeIndentStart(Integer Row) {
  // The first visible column's cell as painted, also where it is scrolled in part out of view;
  // in a row panel the column's own place in the panel's cell.
  const TColumnX* first = FVisibleColumns[0];
  const TRect painted = PaintedCellRect(ColumnToGridCol(first->Index()), Row);
  Integer start = LayoutPointX(CellOffsetToClientX(painted, 0));
  if (FRowPanel->Active() && first->Index() < Integer(FRowPanelRects.size()))
    start += FRowPanelRects[size_t(first->Index())].IndentedLeft;
  return start;
}

// Sets Level and returns the drop line's x. By default a row below the source takes the next
// record's level, and any other row takes its own level. A pointer right of that x picks the level
// from its distance to the indent start, capped at the parent's level plus one.
Integer TCustomDBGridX::TreeDropLevelAt(Integer Row, TPoint Point, Integer& Level) {
  Level = -1;
  if (!TreeViewShown() || FVisibleColumns.Count() == 0) return 0;
  // Clamping maps rows above or below the records onto the first or last record.
  const Integer dataRow = std::clamp<Integer>(DataRowOfGridRow(Row), 0, std::max<Integer>(RecordRowCount(), 1) - 1);
  const Integer recordIndex = RecordIndexOfDataRow(dataRow);
  const TMemTableNodeInfoX info = FMemTable->RecordNodeInfo(recordIndex);
  const Integer parentLevel = std::max<Integer>(info.Level - 1, 0);
  Integer nextLevel = FMemTable->RecordNodeInfo(recordIndex + 1).Level;
  // A next level of zero or less is taken as 1.
  if (nextLevel <= 0) nextLevel = 1;
  const Integer left = TreeIndentStart(GridRowOfDataRow(dataRow));
  Level = GridRowOfDataRow(dataRow) > FDragSourceRow ? nextLevel : info.Level;
  Integer x = left + TreeLevelIndent * Level;
  if (Point.X > x) {
    // For example, a target of level 3 and a pointer two and a half indents from left give min(2,
    // 3) = 2.
    Level = std::min<Integer>((Point.X - left) / TreeLevelIndent, parentLevel + 1);
    x = left + TreeLevelIndent * Level;
  }
  return x;
}

bool TCustomDBGridX::MoveDraggedRecords(Integer ToRow, Integer TreeLevel, bool CheckOnly) {
  // The selected bookmarks move when there are any; otherwise only the dragged record moves.
  if (FBookmarks->GetCount() > 0) return RequestMoveRecords(FBookmarks.get(), ToRow, TreeLevel, CheckOnly);
  TSingleBookmarkList single(DataSet(), FDragBookmark);
  return RequestMoveRecords(&single, ToRow, TreeLevel, CheckOnly);
}

bool TCustomDBGridX::RequestMoveRecords(TBMListX* BookmarkList, Integer ToRow, Integer TreeLevel, bool CheckOnly) {
  // A row outside the record rows sends -1 as the record number.
  const Integer toRecNo = ToRow >= 0 && ToRow < RecordRowCount() ? RecNoOfBufferRow(ToRow) : -1;
  // An assigned OnMoveRecords handler decides both the check and the move; otherwise the data set
  // does.
  if (OnMoveRecords) return OnMoveRecords(this, BookmarkList, toRecNo, TreeLevel, CheckOnly);
  return MoveRecordsInDataset(BookmarkList, toRecNo, CheckOnly, TreeLevel);
}

bool TCustomDBGridX::MoveRecordsInDataset(TBMListX* BookmarkList, Integer ToRecNo, bool CheckOnly, Integer TreeLevel) {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return false;
  if (!FMemTable) {
    if (!FCenter) return false;
    if (CheckOnly) return FCenter->MoveRecords(this, BookmarkList, ToRecNo, true);
    // The current row keeps its place in the window: the record number of the window's
    // middle row and the current row's offset from it are kept across the move. Going there
    // leaves the current record for a moment, which an open detail panel may refuse.
    const Integer count = std::max<Integer>(FDataLink->RecordCount(), 1);
    // With 10 buffered records, middle is 4. If the active record is 7, offset is 3, and the move
    // returns to the middle record number and then goes 3 records on.
    const Integer middle = (count - 1) / 2;
    const Integer offset = FDataLink->ActiveRecord() - middle;
    const Integer middleRecNo = RecNoOfBufferRow(middle);
    const bool moved = FCenter->MoveRecords(this, BookmarkList, ToRecNo, false);
    if (middleRecNo > 0 && dataSet->Active() && dataSet->IsSequenced() && CloseDetailPanelForMove()) {
      dataSet->SetRecNo(std::min(middleRecNo, dataSet->RecordCount()));
      MoveRecordsBy(offset);
    }
    return moved;
  }
  // With a memory table, every target passes the check.
  if (CheckOnly) return true;
  std::vector<Integer> indexes;
  const TBookmarkStr current = dataSet->Bookmark();
  {
    // Controls stay disabled while bookmarks are visited, so the grid does not follow each step.
    // Invalid bookmarks are skipped, and the current record is restored if it is still valid.
    TDisableControlsLock controls(dataSet);
    for (Integer i = 0; i < BookmarkList->GetCount(); ++i) {
      if (!dataSet->BookmarkValid(BookmarkList->GetBookmark(i))) continue;
      dataSet->SetBookmark(BookmarkList->GetBookmark(i));
      indexes.push_back(FMemTable->CurrentRecordIndex());
    }
    if (dataSet->BookmarkValid(current)) dataSet->SetBookmark(current);
  }
  // Passes one less than the target record number, and a tree level of at least 0.
  return FMemTable->MoveRecords(indexes, ToRecNo - 1, std::max<Integer>(TreeLevel, 0));
}

// Tracking again at the last mouse position keeps the target and scrolling current between mouse
// moves.
void TCustomDBGridX::RecordDragTimerTick() {
  if (FRecordDragging) TrackRecordDrag(FDragMousePos.X, FDragMousePos.Y);
}
