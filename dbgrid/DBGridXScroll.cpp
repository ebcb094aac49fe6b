// Record scrolling and the scroll bars: the grid scrolls its window contents when the data
// link's buffer moves by a few records, and drives the vertical bar from the data set's
// position rather than from its rows.
#include "dbgrid/DBGridX.h"
#include "platform/rtl/ScopeGuards.h"

bool TCustomDBGridX::AnyColumnHidesDuplicates() const {
  for (Integer i = 0; i < FVisibleColumns.Count(); ++i)
    if (HidesDuplicatesOf(FVisibleColumns[i])) return true;
  return false;
}

bool TCustomDBGridX::CursorInRect(const TRect& R) { return PtInRect(R, ScreenToClient(GetCursorPos())); }

void TCustomDBGridX::InvalidateFooter() {
  if (!HandleAllocated() || FFooterRowCount == 0) return;
  for (Integer row = RowCount(); row < FullRowCount(); ++row) InvalidateRowArea(row);
}

void TCustomDBGridX::InvalidateIndicator() {
  if (HandleAllocated() && FOptions.Contains(dgIndicator) && FIndicatorColCount > 0 && FIndicatorRow >= 0)
    InvalidateCellArea(0, FIndicatorRow);
}

void TCustomDBGridX::InvalidateCurrentRow() {
  if (HandleAllocated()) InvalidateRowArea(Row());
}

void TCustomDBGridX::ScrollByRecords(Integer Distance) {
  // The panel belongs to the record it opened under, whether the buffer scrolled or not.
  if (FRowDetailPanel->Shown()) FRowDetailPanel->SetShown(false);
  // Grouped rows are no record buffer: the grid moves to the record's row in the group tree.
  if (RowsPastBuffer()) return FollowMemTableRecord();
  if (!FKeepSearch) StopIncSearch();
  if (!HandleAllocated()) return;
  const Integer oldRow = Row();
  if (FDataLink->ActiveRecord() >= RowCount() - HeaderRowCount()) UpdateRowCount();
  UpdateVertScrollBarRefitting();
  FollowActiveRecord();
  InvalidateRowArea(oldRow);
  InvalidateRowArea(Row());
  if (Distance != 0) {
    // The editor shows the new record, an always shown one included. A filter cell being
    // edited keeps its editor: the record scroll neither ends the filter editing nor brings
    // the data editor back beside it.
    TScopeGuard reopen([this] {
      if (EditorAlwaysShown() && !EditorMode()) SetEditorMode(true);
    });
    LeaveEditorMode();
    const Integer dataRows = RowCount() - HeaderRowCount();
    if (std::abs(Distance) >= dataRows) {
      Invalidate();
    } else {
      const Integer line = FOptions.Contains(dgRowLines) ? GridLineWidth() : 0;
      const Integer height = FStdRowHeight + line;
      if (IndicatorShown()) InvalidateCellArea(0, oldRow);
      const TRect first = CellRect(0, HeaderRowCount());
      const TRect last = CellRect(0, RowCount() - 1);
      TRect area(0, first.Top, GridClientWidth(), last.Bottom + line);
      ScrollWindowEx(0, -height * Distance, &area, &area, SW_INVALIDATE);
      if (IndicatorShown()) InvalidateCellArea(0, Row());
      // The hot row shows the same record after the scroll; the cell under the pointer is
      // found again.
      if (FOptionsX.Contains(dghHotTrack) && HotTrackCell().Y >= 0) {
        const TPoint p = ScreenToClient(GetCursorPos());
        UpdateHotTrack(p.X, p.Y);
      }
      // The first row has no row above it on screen any more: its duplicates show again.
      if (AnyColumnHidesDuplicates()) InvalidateRowArea(HeaderRowCount());
    }
  }
  InvalidateFooter();
}

void TCustomDBGridX::UpdateVertScrollBar() {
  if (!FDataLink || !HandleAllocated()) return;
  if (RowsPastBuffer()) return UpdateVertScrollBarByRows();
  TScrollInfo info;
  info.nMin = 0;
  info.nMax = 1;
  info.nPage = 2;
  info.nPos = 0;
  TDataSet* dataSet = DataSet();
  FVertBarGivesRecNos = false;
  if (FDataLink->Active() && dataSet) {
    // Until the data set has read all its records, their count is not known: the thumb
    // says only whether the cursor is at the start, inside or at the end. A thumb move reads
    // its position by the bar written last.
    // A data set that cannot number its records is numbered by the sum list's virtual records.
    FVertBarGivesRecNos = dataSet->IsSequenced() ? dataSet->AllRowsFetched() : FSumList->IsRecNoAvailable();
    if (FVertBarGivesRecNos) {
      const Integer page = RowCount() - HeaderRowCount();
      info.nMin = 1;
      info.nPage = Cardinal(std::max<Integer>(page, 1));
      info.nMax = std::max<Integer>(FSumList->GetVirtualRecordCount(), 1) + Integer(info.nPage) - 1;
      // A record being inserted has no number of its own yet: the thumb stays where it was.
      info.nPos = dataSet->State() > dsEdit ? FVertScrollBar->ReadScrollInfo().nPos
                                            : std::max<Integer>(FSumList->GetVirtualRecNo(), 1);
    } else {
      info.nMin = 0;
      info.nMax = 4;
      info.nPage = 0;
      info.nPos = dataSet->Bof() ? 0 : dataSet->Eof() ? 4 : 2;
    }
  }
  WriteVertBarInfo(info);
}

void TCustomDBGridX::UpdateExtHorzScrollBar() {
  TScrollBar* bar = FHorzScrollBar->ExtScrollBar();
  if (!bar || !HandleAllocated()) return;
  TGridDrawInfoX di;
  FillDrawInfo(di);
  const Integer page = std::max<Integer>(di.Horz.FullCount, 0);
  const bool allVisible = di.Horz.LastFullCell >= ColCount() - 1 && LeftCol() == FixedCols();
  const Integer max = allVisible ? 0 : 127;
  // The thumb reaches the end where the last column comes fully into view.
  const Integer lastLeft = CalcMaxTopLeft({ColCount() - 1, FixedRows()}, di).X;
  const Integer range = std::max<Integer>(1, lastLeft - FixedCols());
  const Integer pos = allVisible ? 0 : std::min<Integer>(127, MulDiv(LeftCol() - FixedCols(), 127, range));
  if (bar->Min() != 0 || bar->Max() != max || bar->Position() != pos || bar->PageSize() != page) {
    bar->SetPageSize(0);
    bar->SetParams(pos, 0, max);
    bar->SetPageSize(std::min(page, max));
  }
}
