// Which record a data row shows, and which data row shows a record. The grid shows its
// records in one of three ways: the data link's buffer window (plain rows and the row panel),
// the group tree's rows (grouping over a memory table, group rows included), or every record
// of a memory table as a row of its own (its tree too; rows scrolled past the buffer).
// Painting, hints, the mouse, record drags, the search and the scroll bar ask here, so each
// of them answers alike in every mode.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXGrouping.h"
#include "platform/rtl/ScopeGuards.h"

TCustomDBGridX::TGridRowModeX TCustomDBGridX::RowMode() const {
  if (GroupRowsShown()) return grmGroupTreeX;
  if (ScrollsByMemTableRows()) return grmMemTableRowsX;
  return grmBufferX;
}

bool TCustomDBGridX::RowsPastBuffer() const { return RowMode() != grmBufferX; }

Integer TCustomDBGridX::RecordRowCount() const {
  switch (RowMode()) {
    case grmGroupTreeX: return FDataGrouping->Tree()->FlatCount();
    case grmMemTableRowsX: return FMemTable->MemRecordCount();
    case grmBufferX: break;
  }
  return FDataLink->RecordCount();
}

Integer TCustomDBGridX::RecordIndexOfDataRow(Integer DataRow) const {
  if (!FMemTable || !FDataLink->Active() || DataRow < 0 || DataRow >= RecordRowCount()) return -1;
  switch (RowMode()) {
    case grmGroupTreeX: {
      const TGroupDataTreeNodeX* node = FDataGrouping->Tree()->FlatNode(DataRow);
      return node && !node->IsGroupNode ? node->RecordIndex : -1;
    }
    case grmMemTableRowsX: return DataRow;
    case grmBufferX: break;
  }
  const Integer current = FMemTable->CurrentRecordIndex();
  return current < 0 ? -1 : current + DataRow - FDataLink->ActiveRecord();
}

bool TCustomDBGridX::DataRowShowsRecord(Integer DataRow) const {
  if (!FDataLink->Active() || DataRow < 0 || DataRow >= RecordRowCount()) return false;
  return RowMode() != grmGroupTreeX || RecordIndexOfDataRow(DataRow) >= 0;
}

bool TCustomDBGridX::SetActiveRow(Integer Row) {
  EnterRowRecord(Row);
  return DataRowShowsRecord(Row);
}

void TCustomDBGridX::EnterRowRecord(Integer Row) {
  TActiveRowSaveX save;
  switch (RowMode()) {
    case grmGroupTreeX: {
      const TGroupDataTreeNodeX* node = FDataGrouping->Tree()->FlatNode(Row);
      if (node && !node->IsGroupNode) {
        // The record is read where it stands; the table's cursor does not move, and the current
        // record is read with the edits not yet posted.
        save.SavedActiveRecord = FMemTable->CurrentRecordIndex();
        save.Entered = node->RecordIndex != save.SavedActiveRecord;
        if (save.Entered) FMemTable->EnterRecord(node->RecordIndex);
      }
      break;
    }
    case grmMemTableRowsX:
      if (Row >= 0 && Row < FMemTable->MemRecordCount()) {
        save.SavedActiveRecord = FMemTable->CurrentRecordIndex();
        save.Entered = Row != save.SavedActiveRecord;
        if (save.Entered) FMemTable->EnterRecord(Row);
      }
      break;
    case grmBufferX:
      save.SavedActiveRecord = FDataLink->ActiveRecord();
      save.BufferMoved = true;
      FDataLink->SetActiveRecord(Row);
      break;
  }
  FActiveRowSaves.push_back(save);
}

void TCustomDBGridX::RestoreActiveRow() {
  if (FActiveRowSaves.empty()) return;
  const TActiveRowSaveX save = FActiveRowSaves.back();
  FActiveRowSaves.pop_back();
  if (save.Entered) FMemTable->LeaveRecord();
  else if (save.BufferMoved && save.SavedActiveRecord >= 0) FDataLink->SetActiveRecord(save.SavedActiveRecord);
}

bool TCustomDBGridX::IsActiveRow(Integer Row) const {
  switch (RowMode()) {
    // The group cursor's row is the current one. On a group row the data set rests on the
    // group's first record, whose own row is then not current.
    case grmGroupTreeX: {
      const TGroupDataTreeNodeX* node = FDataGrouping->Tree()->FlatNode(Row);
      return node && node == ShownGroupNodeOfCurrentRecord();
    }
    case grmMemTableRowsX: return Row == FMemTable->CurrentRecordIndex();
    case grmBufferX: break;
  }
  return Row == FDataLink->ActiveRecord();
}

Integer TCustomDBGridX::DataRowOfCurrentRecord() {
  switch (RowMode()) {
    case grmGroupTreeX: return GroupFlatIndexOfCurrentRecord();
    case grmMemTableRowsX: return FMemTable->CurrentRecordIndex();
    case grmBufferX: break;
  }
  return FDataLink->ActiveRecord();
}

Integer TCustomDBGridX::NextRecordDataRow(Integer Direction) {
  for (Integer dataRow = DataRowOfGridRow(Row()) + Direction; dataRow >= 0 && dataRow < RecordRowCount(); dataRow += Direction)
    if (DataRowShowsRecord(dataRow)) return dataRow;
  return -1;
}

bool TCustomDBGridX::CurrentRowIsFirstRecordRow() {
  switch (RowMode()) {
    case grmGroupTreeX: return NextRecordDataRow(-1) < 0;
    case grmMemTableRowsX: return FMemTable->CurrentRecordIndex() <= 0;
    case grmBufferX: break;
  }
  // Record number 1; a data set that counts no record numbers tells only by Bof.
  return DataSet()->Bof() || DataSet()->RecNo() == 1;
}

Integer TCustomDBGridX::RecordDistanceToDataRow(Integer DataRow) const {
  if (!DataRowShowsRecord(DataRow)) return 0;
  switch (RowMode()) {
    // The data link moves the group cursor by rows of the tree.
    case grmGroupTreeX: return DataRow - DataRowOfGridRow(Row());
    case grmMemTableRowsX: return RecordIndexOfDataRow(DataRow) - FMemTable->CurrentRecordIndex();
    case grmBufferX: break;
  }
  return DataRow - FDataLink->ActiveRecord();
}

Integer TCustomDBGridX::RecNoOfBufferRow(Integer Row) {
  if (!FDataLink->Active()) return 0;
  if (RowMode() != grmBufferX) return RecNoOfActiveRow(Row);
  SetActiveRow(Row);
  TScopeGuard restore([&] { RestoreActiveRow(); });
  return RecNoOfActiveRow(Row);
}

Integer TCustomDBGridX::RecNoOfActiveRow(Integer Row) {
  switch (RowMode()) {
    case grmGroupTreeX: {
      // Records dropped on a group row land before the group's first record.
      TGroupDataTreeNodeX* node = FDataGrouping->Tree()->FlatNode(Row);
      const TGroupDataTreeNodeX* first = node ? node->FirstRecordNode() : nullptr;
      return first ? first->RecordIndex + 1 : -1;
    }
    case grmMemTableRowsX: return Row >= 0 && Row < RecordRowCount() ? Row + 1 : -1;
    case grmBufferX: break;
  }
  return DataSet()->RecNo();
}

void TCustomDBGridX::ShownDataRows(Integer& First, Integer& Last) {
  First = FirstShownDataRow();
  Last = RowMode() == grmBufferX ? RecordRowCount() - 1
                                 : std::min<Integer>(RecordRowCount() - 1, First + VisibleDataRowCount());
}

Integer TCustomDBGridX::RecordRowAtViewEdge(bool Bottom) {
  Integer first = 0, last = -1;
  ShownDataRows(first, last);
  if (Bottom) {
    while (last > first && !DataRowShowsRecord(last)) --last;
    return last;
  }
  while (first < last && !DataRowShowsRecord(first)) ++first;
  return first;
}

// Every record has a row of its own where the rows are no buffer: the top row is the first shown.
Integer TCustomDBGridX::FirstShownDataRow() const {
  return RowMode() == grmBufferX ? 0 : DataRowOfGridRow(TopRow());
}

Integer TCustomDBGridX::ShownRowSpan(Integer ShownRecords) const {
  return RowMode() == grmBufferX ? FDataLink->BufferCount() : ShownRecords;
}

Integer TCustomDBGridX::RowOrderCount() {
  if (RowMode() == grmGroupTreeX) return FDataGrouping->Tree()->FlatCount();
  return DataSet()->RecordCount();
}

Integer TCustomDBGridX::RowOrderOfCurrentRecord() {
  if (RowMode() == grmGroupTreeX) return DataRowOfCurrentRecord();
  return DataSet()->RecNo() - 1;
}

Integer TCustomDBGridX::RowOrderOfBookmark(const TBookmarkStr& Bookmark) {
  const Integer position = DataSet()->ViewPosition(Bookmark);
  if (RowMode() != grmGroupTreeX || position < 0) return position;
  // A memory table's record index is its place in the data set's view.
  return FDataGrouping->Tree()->FlatIndexOfRecord(position);
}

void TCustomDBGridX::MarkRowOrderRange(Integer First, Integer Last, bool Select) {
  if (RowMode() != grmGroupTreeX) return FBookmarks->MarkRange(First, Last, Select);
  TUpdateLock<TBMListX> marks(FBookmarks.get());
  First = std::max<Integer>(First, 0);
  Last = std::min<Integer>(Last, RowOrderCount() - 1);
  for (Integer row = First; row <= Last; ++row)
    if (const Integer record = RecordIndexOfDataRow(row); record >= 0) FBookmarks->MarkRange(record, record, Select);
}

Integer TCustomDBGridX::DataRowOfGridRow(Integer ARow) const { return ARow - HeaderRowCount(); }

Integer TCustomDBGridX::GridRowOfDataRow(Integer DataRow) const { return DataRow + HeaderRowCount(); }

bool TCustomDBGridX::DataCellUnder(TGridCoord Cell, TCellAreaRowX Kind, TPoint Point, Integer& DataCol, TRect& Rect) {
  if (FRowPanel->Active() && (Kind == carTitle || Kind == carData || Kind == carFilter || Kind == carFooter)) {
    // The row panel's grid cell holds a cell of each column: the one under the point counts.
    // Only the data rows stand past the group indent; titles, the filter row and footers do not.
    TColumnX* column = PanelColumnUnder(Cell, Point.X, Point.Y, Kind != carData);
    if (!column) return false;
    DataCol = column->Index();
    Rect = PanelColumnRect(Cell.X, Cell.Y, DataCol);
    return true;
  }
  if (DataCol < 0 || DataCol >= FColumns->Count()) return false;
  Rect = CellRect(Cell.X, Cell.Y);
  return true;
}

TRect TCustomDBGridX::ColumnCellRect(Integer DataCol, Integer ARow) {
  if (!FRowPanel->Active()) return CellRect(ColumnToGridCol(DataCol), ARow);
  return PanelColumnRect(FIndicatorColCount, ARow, DataCol);
}

TRect TCustomDBGridX::PaintedColumnRect(Integer ACol, Integer ARow, Integer DataCol) {
  return FRowPanel->Active() ? PanelColumnRect(ACol, ARow, DataCol) : PaintedCellRect(ACol, ARow);
}

bool TCustomDBGridX::CellInCurrentColumn(Integer ACol, Integer DataCol) const {
  return FRowPanel->Active() ? DataCol == FRowPanelColumn : ACol == Col();
}

bool TCustomDBGridX::CellInHotColumn(Integer ACol, Integer DataCol) const {
  return FRowPanel->Active() ? DataCol == FHotPanelColumn : ACol == HotTrackCell().X;
}
