// Position keeping: walks over the data set (export, printing, searches) come back to the
// record that was current and, as far as the data set allows, to its row on screen.
#include "dbgrid/DBGridX.h"
#include "platform/rtl/ScopeGuards.h"

// Over a buffer the saved bookmark is that of the middle record of the window, the offset
// the current record's distance from it: going back to the bookmark centres the window on
// that record. A memory table keeps its rows by record, so its current record's bookmark is
// all there is to keep; moving by an offset there would walk grouped rows and touch edits.
void TCustomDBGridX::SavePosition() {
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active()) return;
  if (FMemTable) {
    FSavedPositionBookmark = dataSet->Bookmark();
    return;
  }
  // An open detail panel that may not close keeps the record where it is: the offset is the
  // distance actually moved.
  const Integer count = std::max<Integer>(FDataLink->RecordCount(), 1);
  const Integer moved = MoveRecordsBy((count - 1) / 2 - FDataLink->ActiveRecord());
  FSavedPositionOffset = -moved;
  FSavedPositionBookmark = dataSet->Bookmark();
  MoveRecordsBy(FSavedPositionOffset);
}

// A saved record that is gone (deleted during the walk) leaves the data set where it is.
void TCustomDBGridX::RestorePosition() {
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active() || !dataSet->BookmarkValid(FSavedPositionBookmark)) return;
  dataSet->SetBookmark(FSavedPositionBookmark);
  if (!FMemTable) MoveRecordsBy(FSavedPositionOffset);
}

TRect TCustomDBGridX::BoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
  TRect r;
  CellRangeBounds(ALeft, ATop, ARight, ABottom, r);
  return r;
}

