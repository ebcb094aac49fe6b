// A memory table shown row by row: every record of the table is a grid row, the current row
// is the table's current record, and the vertical bar scrolls the rows instead of moving the
// record: by pixels through the base grid's bar when it steps smoothly, else row by row. Used
// while the table offers its record positions, without grouping (its rows are the group
// tree's), for a tree of records always and otherwise while the vertical bar scrolls smoothly.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXCenter.h"
#include "platform/rtl/ScopeGuards.h"
#include <algorithm>

namespace {
// An external vertical bar stands in for the window's own, which is left without a range and so
// goes out of sight beside it (disabled but in sight where the bar is always to show).
void LeaveWindowVertBarWithoutRange(TCustomDBGridX* Grid) {
  TScrollInfo own;
  own.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (Grid->VertScrollBar()->VisibleMode() == sbAlwaysShowX) own.fMask |= SIF_DISABLENOSCROLL;
  own.nMin = own.nMax = own.nPos = 0;
  own.nPage = 0;
  Grid->SetScrollInfo(SB_VERT, own, true);
}
}  // namespace

bool TCustomDBGridX::MemTablePixelScroll() const {
  return FMemTable && (!FCenter || FCenter->UseMemTableFeatures());
}

bool TCustomDBGridX::BaseGridOwnsVertBar() const {
  return MemTablePixelScroll() && FDataLink->Active() && FVertScrollBar->SmoothStep() &&
         FVertScrollBar->VisibleMode() != sbNeverShowX;
}

void TCustomDBGridX::ReadBarInfo(Integer Bar, TScrollInfo& Info) const {
  if (Bar == SB_VERT && FVertScrollBar && FVertScrollBar->ExtScrollBar()) Info = FVertScrollBar->ReadScrollInfo();
  else TCustomGridX::ReadBarInfo(Bar, Info);
}

void TCustomDBGridX::WriteBarInfo(Integer Bar, const TScrollInfo& Info) {
  if (Bar == SB_VERT && FVertScrollBar && FVertScrollBar->ExtScrollBar()) {
    FVertScrollBar->WriteScrollInfo(Info, true);
    LeaveWindowVertBarWithoutRange(this);
  } else {
    TCustomGridX::WriteBarInfo(Bar, Info);
  }
}

bool TCustomDBGridX::GroupRowsShown() const { return FMemTable && FDataGrouping->IsGroupingWorking(); }

bool TCustomDBGridX::ScrollsByMemTableRows() const {
  return MemTablePixelScroll() && FDataLink->Active() && !FDataGrouping->IsGroupingWorking() &&
         (FVertScrollBar->SmoothStep() || FMemTable->TreeViewActive());
}

void TCustomDBGridX::UpdateMemTableRowCount() {
  const Integer header = HeaderRowCount();
  const Integer oldFixedRows = FixedRows(), topDataRow = TopRow() - FixedRows(), topOffset = TopRowOffset();
  const Integer line = FOptions.Contains(dgRowLines) ? GridLineWidth() : 0;
  TCustomGridX::SetContraRowCount(0);
  SetRowCount(std::max(RowCount(), header + 1));
  SetFixedRows(header);
  SetDefaultRowHeight(FStdRowHeight);
  if (FOptions.Contains(dgTitles)) SetRowHeights(0, FTitleRowHeight);
  Integer fixedHeight = FOptions.Contains(dgTitles) ? FTitleRowHeight + line : 0;
  fixedHeight += UnderTitleRowCount() * (FStdRowHeight + line);
  if (FFooterRowCount > 0) fixedHeight += FFooterRowCount * (FStdRowHeight + line) + line;
  if (HandleAllocated())
    FDataLink->SetBufferCount(std::max<Integer>(1, (GridClientHeight() - fixedHeight) / (FStdRowHeight + line)));
  SetRowCount(header + std::max<Integer>(FMemTable->MemRecordCount(), 1));
  TCustomGridX::SetContraRowCount(FFooterRowCount);
  for (Integer i = 0; i < FFooterRowCount; ++i) SetRowHeights(RowCount() + i, FStdRowHeight);
  UpdateDataRowHeights();
  // New header rows take the view back to the first row: the data row on top stays there.
  if (FixedRows() != oldFixedRows) {
    SetTopRow(std::clamp(FixedRows() + topDataRow, FixedRows(), RowCount() - 1));
    ScrollByPixels(0, topOffset);
  }
  ClampTopRow();
  FollowMemTableRecord();
  FillMemTableView();
  Invalidate();
}

void TCustomDBGridX::FillMemTableView() {
  // A table that loads records in answer tells the grid, which counts its rows again and comes
  // back here.
  if (!FMemTable || !HandleAllocated() || FFillingMemTableView) return;
  FFillingMemTableView = true;
  TScopeGuard done([this] { FFillingMemTableView = false; });
  TGridDrawInfoX di;
  FillDrawInfo(di);
  const Integer rowHeight = FStdRowHeight + di.Vert.LineWidth;
  if (di.Vert.DataEnd < di.Vert.DataLimit) {
    FMemTable->FetchRecords((di.Vert.DataLimit - di.Vert.DataEnd) / std::max<Integer>(rowHeight, 1) + 1);
    return;
  }
  const Integer lastVisible = di.Vert.DataEnd > di.Vert.LastFullCellEnd ? di.Vert.LastFullCell + 1 : di.Vert.LastFullCell;
  if (lastVisible >= RowCount() - 1) FMemTable->FetchRecords(1);
}

void TCustomDBGridX::FollowMemTableRecord(bool ShowVert) {
  if (!FKeepSearch) StopIncSearch();
  if (!FDataLink->Active() || !HandleAllocated() || ComponentState().Contains(csLoading)) return;
  InvalidateCurrentRow();
  // With group rows the record's row is its node's place in the tree (or the nearest shown
  // group above it); the current group node moves with the record.
  const Integer dataRow = DataRowOfCurrentRecord();
  Integer target = GridRowOfDataRow(dataRow);
  if (dataRow < 0 || target >= RowCount()) target = GridRowOfDataRow(0);
  if (dataRow >= 0 || !GroupRowsShown()) MoveCurrentRowTo(target, !FInMouseMove && !FRowPanel->Active(), ShowVert);
  if (EditorVisible()) ReloadEditorAfterChange(nullptr);
  InvalidateFooter();
  UpdateVertScrollBar();
}

void TCustomDBGridX::MoveCurrentRowTo(Integer ARow, bool ShowHorz, bool ShowVert) {
  if (ARow == Row()) return;
  const Integer oldTop = TopRow();
  InvalidateCurrentRow();
  if (!EditorAlwaysShown()) HideInplaceEditor();
  MoveToCell(std::max(Col(), FixedCols()), ARow, true, ShowHorz, ShowVert);
  // A move to another record closes an open panel first; one still open came along with its
  // record as the rows were re-ordered, and is shown whole under it as when it opened.
  if (ShowVert) ShowWholeDetailRow();
  ReloadEditor();
  InvalidateCurrentRow();
  // The top row shows the values that lower rows hide as duplicates, and a highlighted row
  // paints its top edge from the row above: both top rows repaint.
  if (TopRow() != oldTop && (AnyColumnHidesDuplicates() || FOptionsX.Contains(dghRowHighlight))) {
    InvalidateRowArea(oldTop);
    InvalidateRowArea(TopRow());
  }
}

Integer TCustomDBGridX::LastTopRow() {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  return std::max(FixedRows(), CalcMaxTopLeft({Col(), RowCount() - 1}, di).Y);
}

// Rows past the buffer are scrolled so that a row brought into view ends on the data band's
// edge with its grid line past it, and rows scrolled by pixels may leave the top row cut: a
// row counts where its content shows whole, so that a page is as many rows whatever the lines.
Integer TCustomDBGridX::VisibleDataRowCount() {
  if (!RowsPastBuffer()) return FullyVisibleRowCount();
  TGridDrawInfoX di;
  FillDrawInfo(di);
  const TGridAxisDrawInfoX& rows = di.Vert;
  Integer count = 0;
  for (Integer row = TopRow(), top = rows.DataStart; row < RowCount(); ++row) {
    const Integer bottom = top + RowHeights(row);
    if (bottom > rows.DataLimit) break;
    if (top >= rows.FixedEnd) ++count;
    top = bottom + rows.LineWidth;
  }
  return std::max<Integer>(count, 1);
}

Integer TCustomDBGridX::LastFullyVisibleRow() {
  TGridDrawInfoX di;
  FillDrawInfo(di);
  return std::max(TopRow(), di.Vert.LastFullCell);
}

void TCustomDBGridX::ClampTopRow() {
  if (!HandleAllocated() || RowCount() <= FixedRows()) return;
  const Integer last = LastTopRow();
  if (TopRow() > last) SetTopRow(last);
}

Integer TCustomDBGridX::ScrollToRow(Integer Row, bool OnlyCompute) {
  if (RowCount() <= FixedRows()) return TopRow();
  Row = std::clamp(Row, FixedRows(), RowCount() - 1);
  Row = std::min(Row, LastTopRow());
  if (OnlyCompute || Row == TopRow()) return Row;
  const Integer oldTop = TopRow();
  SetTopRow(Row);
  UpdateVertScrollBar();
  if (AnyColumnHidesDuplicates()) {
    InvalidateRowArea(oldTop);
    InvalidateRowArea(Row);
  }
  return Row;
}

void TCustomDBGridX::HandleVScroll(TMessage& Message) {
  if (!FDataLink->Active()) {
    UpdateVertScrollBarByRows();
    return;
  }
  const TWMScroll scroll{Message};
  const Integer top = TopRow();
  Integer row = top;
  switch (scroll.ScrollCode()) {
    case SB_LINEUP: row = top - 1; break;
    case SB_LINEDOWN: row = top + 1; break;
    case SB_PAGEUP: {
      // As many rows as fit above the top row, at least one.
      Integer room = GridClientHeight() - CellRect(0, top).Top, rows = 0;
      for (Integer r = top - 1; r >= FixedRows() && room >= RowHeights(r); --r, ++rows) room -= RowHeights(r);
      row = top - std::max<Integer>(rows, 1);
      break;
    }
    case SB_PAGEDOWN: row = top + std::max<Integer>(LastFullyVisibleRow() - top + 1, 1); break;
    case SB_TOP: row = FixedRows(); break;
    case SB_BOTTOM: row = RowCount(); break;
    case SB_THUMBTRACK:
      if (!FVertScrollBar->Tracking()) return;
      row = FixedRows() + scroll.Pos() - 1;
      break;
    case SB_THUMBPOSITION: row = FixedRows() + scroll.Pos() - 1; break;
    default: UpdateVertScrollBarByRows(); return;
  }
  ScrollToRow(row, false);
  UpdateVertScrollBarByRows();
}

void TCustomDBGridX::UpdateVertScrollBarByRows() {
  if (!HandleAllocated() || BaseGridOwnsVertBar()) return;
  TScrollInfo info;
  info.nMin = 1;
  const Integer lastTop = LastTopRow();
  if (FOptionsX.Contains(dghAutoFitRowHeight)) {
    info.nPage = 0;
    info.nMax = lastTop - FixedRows() + 1;
  } else {
    info.nPage = Cardinal(std::max<Integer>(LastFullyVisibleRow() - TopRow() + 1, 1));
    info.nMax = std::max<Integer>(RowCount() - FixedRows(), 1);
  }
  info.nPos = TopRow() - FixedRows() + 1;
  WriteVertBarInfo(info);
}

void TCustomDBGridX::WriteVertBarInfo(TScrollInfo& Info) {
  const TScrollBarVisibleModeX mode = FVertScrollBar->VisibleMode();
  Info.fMask = SIF_ALL;
  if (mode == sbAlwaysShowX) Info.fMask |= SIF_DISABLENOSCROLL;
  if (FVertScrollBar->ExtScrollBar()) {
    FVertScrollBar->WriteScrollInfo(Info, true);
    LeaveWindowVertBarWithoutRange(this);
  } else {
    if (mode == sbNeverShowX) Info.nMax = Info.nMin;
    FVertScrollBar->WriteScrollInfo(Info, true);
    const bool covered = Info.nMax <= Info.nMin || Int64(Info.nPage) > Int64(Info.nMax) - Info.nMin;
    ShowScrollBar(SB_VERT, mode == sbAlwaysShowX || (mode == sbAutoShowX && !covered));
  }
  FLastVertBarMode = mode;
}

Integer TCustomDBGridX::DataRowHeight(Integer Row) {
  if (!FDataLink->Active()) return FStdRowHeight;
  if (FMemTable && FDataGrouping->IsGroupingWorking()) {
    TGroupDataTreeNodeX* node = FDataGrouping->Tree()->FlatNode(Row);
    if (node && node->IsGroupNode) return GroupRowHeight(node);
  }
  SetActiveRow(Row);
  TScopeGuard restore([&] { RestoreActiveRow(); });
  return CalcRecordHeight();
}

void TCustomDBGridX::UpdateDataRowHeights() {
  const Integer header = HeaderRowCount();
  if (!FDataLink->Active() || !ScrollsByMemTableRows()) {
    if (header < RowCount()) SetRowHeights(header, FStdRowHeight);
    return;
  }
  LockUpdate();
  TScopeGuard unlock([this] { UnlockUpdate(); });
  const Integer records = FMemTable->MemRecordCount();
  for (Integer i = 0; i < records && header + i < RowCount(); ++i)
    SetRowHeights(header + i, DataRowHeight(i) + DetailPanelHeightAt(header + i));
}
