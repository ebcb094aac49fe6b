// Records of a memory table shown as a tree: the first visible column is indented by the
// record's node level and carries the tree lines and an expand button.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXGrouping.h"
#include "dbgrid/DBGridXUnmirrored.h"
#include "grid/PaintHelpersX.h"

namespace {
}

bool TCustomDBGridX::TreeViewShown() const { return FMemTable && FMemTable->TreeViewActive(); }

Integer TCustomDBGridX::TreeNodeIndentOf(Integer RecordIndex) const {
  if (!TreeViewShown() || RecordIndex < 0) return 0;
  return std::max<Integer>(0, TreeLevelIndent * FMemTable->RecordNodeInfo(RecordIndex).Level);
}

Integer TCustomDBGridX::TreeNodeIndent() const {
  return TreeViewShown() ? TreeNodeIndentOf(FMemTable->CurrentRecordIndex()) : 0;
}

Integer TCustomDBGridX::GroupBandsBeforeTree() const {
  return FDataGrouping->IsGroupingWorking() && !FRowPanel->Active() ? FGroupIndentWidth : 0;
}

Integer TCustomDBGridX::FirstColumnIndent(Integer DataRow) const {
  const Integer button = FRowDetailPanel->Active() ? DetailButtonWidth : 0;
  return GroupBandsBeforeTree() + TreeNodeIndentOf(RecordIndexOfDataRow(DataRow)) + button;
}

TRect TCustomDBGridX::FirstColumnContent(Integer DataRow, const TRect& R) const {
  TRect content = R;
  content.Left += FirstColumnIndent(DataRow);
  if (GroupBandsBeforeTree() > 0) content.Bottom -= 1;
  return content;
}

Integer TCustomDBGridX::TreeDotParity() const { return RowHeights(TopRow()) % 2 == 1 && TopRow() % 2 == 1 ? 1 : 0; }

void TCustomDBGridX::PaintTreeLines(Integer DataRow, const TRect& R, TGridDrawState State) {
  if (!TreeViewShown()) return;
  const Integer recordIndex = RecordIndexOfDataRow(DataRow);
  const TMemTableNodeInfoX info = FMemTable->RecordNodeInfo(recordIndex);
  if (info.Level <= 0) return;
  TCanvas* canvas = Canvas();
  const bool selected = State.Contains(gdSelected) && State.Contains(gdFocused);
  canvas->Brush()->SetColor(selected ? clHighlight : Color());
  canvas->FillRect(TRect(R.Left, R.Top, R.Left + TreeLevelIndent * info.Level, R.Bottom));
  // Beside an open detail panel the indent runs on down the whole row, with the lines of the
  // levels that go on; the row lines close it only at the row's bottom. A row panel's column
  // keeps its tree inside its own place.
  const bool besidePanel = !FRowPanel->Active() && DetailPanelHeightAt(GridRowOfDataRow(DataRow)) > 0;
  const Integer bottom = besidePanel ? WholeRowBottom(DataRow, R) : R.Bottom;
  if (besidePanel) {
    const TRect beside(R.Left, R.Bottom, R.Left + TreeLevelIndent * info.Level, bottom);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(beside);
    PaintTreeLinesOnward(DataRow, beside);
  }
  // A mirrored canvas sets a line's pixels one beside the mirror of its fills; the elements
  // are drawn unmirrored instead, each the tree routine's own mirror image at its place.
  const Integer saved = canvas->SaveState();
  {
    const TUnmirroredCanvas unmirrored(canvas, GridClientWidth());
    DrawTreeIndent(canvas, recordIndex, R, bottom, TreeDotParity(),
                   [&unmirrored](const TRect& Band) { return unmirrored.Place(Band); }, unmirrored.Mirrored());
  }
  canvas->RestoreState(saved);
}

void TCustomDBGridX::DrawTreeIndent(TCanvas* Canvas, Integer RecordIndex, const TRect& R, Integer Bottom, Integer Parity,
                                    const std::function<TRect(const TRect&)>& Place, bool Mirrored) {
  const TMemTableNodeInfoX info = FMemTable->RecordNodeInfo(RecordIndex);
  auto hasNext = [&](Integer Level) {
    return Level >= 1 && Level <= Integer(info.LevelHasNextSibling.size()) && info.LevelHasNextSibling[size_t(Level - 1)];
  };
  auto band = [&](Integer Level) {
    const Integer left = R.Left + TreeLevelIndent * (Level - 1);
    return Place(TRect(left, R.Top, left + TreeLevelIndent, R.Bottom));
  };
  for (Integer level = 1; level < info.Level; ++level)
    if (hasNext(level)) DrawTreeNodeElement(Canvas, band(level), 11, Parity, 1.0, 1.0, Mirrored);
  const bool following = hasNext(info.Level);
  Integer kind = 0;
  if (info.HasChildren) kind = (info.Expanded ? 0 : 4) + (following ? 0 : 1);
  else kind = following ? 8 : 9;
  DrawTreeNodeElement(Canvas, band(info.Level), kind, Parity, 1.0, 1.0, Mirrored);
  if (!FOptions.Contains(dgRowLines)) return;
  // The row line runs under the first level always and under a deeper level where the next
  // record reaches past it; a silver line closes the indent on its right.
  const Integer nextLevel = FMemTable->RecordNodeInfo(RecordIndex + 1).Level;
  Canvas->Pen()->SetColor(LineColors()->BrightLineColor());
  for (Integer level = 1; level <= info.Level; ++level) {
    if (level > 1 && level >= nextLevel && nextLevel >= 0) continue;
    const TRect b = band(level);
    Canvas->MoveTo(b.Left, Bottom - 1);
    Canvas->LineTo(b.Right, Bottom - 1);
  }
  const TRect last = band(info.Level);
  const Integer x = Mirrored ? last.Left : last.Right - 1;
  Canvas->Pen()->SetColor(clSilver);
  Canvas->MoveTo(x, Bottom - 1);
  Canvas->LineTo(x, R.Top - 3);
}

void TCustomDBGridX::PaintTreeLinesOnward(Integer DataRow, const TRect& R) {
  if (!TreeViewShown()) return;
  const TMemTableNodeInfoX info = FMemTable->RecordNodeInfo(RecordIndexOfDataRow(DataRow));
  TCanvas* canvas = Canvas();
  const Integer saved = canvas->SaveState();
  {
    const TUnmirroredCanvas unmirrored(canvas, GridClientWidth());
    for (Integer level = 1; level <= info.Level && level <= Integer(info.LevelHasNextSibling.size()); ++level) {
      if (!info.LevelHasNextSibling[size_t(level - 1)]) continue;
      const Integer left = R.Left + TreeLevelIndent * (level - 1);
      DrawTreeNodeElement(canvas, unmirrored.Place(TRect(left, R.Top, left + TreeLevelIndent, R.Bottom)), 11,
                          TreeDotParity(), 1.0, 1.0, unmirrored.Mirrored());
    }
  }
  canvas->RestoreState(saved);
}

bool TCustomDBGridX::HandleTreeButtonClick(Integer X, Integer Y, bool CheckOnly) {
  if (!TreeViewShown() || FVisibleColumns.Count() == 0) return false;
  const TGridCoord cell = CellAtPoint(X, Y);
  Integer dataCol = 0, dataRow = 0;
  const TCellTypeX type = GetCellType(cell.X, cell.Y, dataCol, dataRow);
  if (type.RowKind != carData || type.ColKind == cacIndicator || dataCol < 0 || dataCol >= FColumns->Count())
    return false;
  const TRect r = PaintedCellRect(cell.X, cell.Y);
  // The point's distance from the edge the indent starts at: the first visible column's own
  // rectangle inside a row panel, the cell's edge past a grouped record's group bands otherwise;
  // a right-to-left grid shows the indent at the right edge, mirrored.
  Integer x = 0;
  if (FRowPanel->Active()) {
    TColumnX* column = PanelColumnUnder(cell, X, Y, false);
    const std::optional<Integer> offset = IsFirstVisibleColumn(column) ? PanelIndentOffset(column, r, X) : std::nullopt;
    if (!offset) return false;
    x = *offset;
  } else {
    if (!IsFirstVisibleColumn(dataCol)) return false;
    x = FromCellStart(r, X) - GroupBandsBeforeTree();
  }
  const Integer recordIndex = RecordIndexOfDataRow(dataRow);
  const Integer indent = TreeNodeIndentOf(recordIndex);
  if (x < 0 || x >= indent) return false;
  if (CheckOnly) return true;
  PressTreeIndent(recordIndex, x >= indent - TreeLevelIndent);
  return true;
}

void TCustomDBGridX::PressTreeIndent(Integer RecordIndex, bool OnButton) {
  // Another row's button takes the grid to that row's record: an open panel closes first, and
  // a panel that may not close keeps the tree as it is as well as the record.
  if (OnButton && RecordIndex != FMemTable->CurrentRecordIndex() && !CloseDetailPanelForMove()) return;
  // Text typed into the editor reaches the field first: the data set's refresh reloads the
  // editor from it.
  FDataLink->UpdateRecord();
  TDataSet* dataSet = DataSet();
  const Integer topRow = TopRow();
  {
    TDisableControlsLock controls(dataSet);
    Integer target = -1;
    if (OnButton) target = FMemTable->SetNodeExpanded(RecordIndex, !FMemTable->RecordNodeInfo(RecordIndex).Expanded);
    LockUpdates();
    TScopeGuard unlock([&] { UnlockUpdates(); });
    if (OnButton && target >= 0 && target != FMemTable->CurrentRecordIndex()) FMemTable->SetCurrentRecordIndex(target);
    else FMemTable->RefreshTreeView();
  }
  if (TopRow() != topRow && topRow < RowCount()) SetTopRow(topRow);
  Invalidate();
  UpdateVertScrollBar();
}
