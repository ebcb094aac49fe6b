// The mouse over the group panel: a level's box is pressed to flip its sort order or dragged
// to another place (or back onto the titles, which ungroups it), and a title dragged onto the
// panel groups by its column; an arrow shows where a dragged box or title would land.
#include "dbgrid/DBGridX.h"

namespace {
bool InsideBox(const TRect& Box, Integer X, Integer Y) {
  // Strict bounds leave out the frame pixels. For a box (10,4,60,20), X from 11 to 58 and Y from 5
  // to 18 count as inside.
  return X > Box.Left && X < Box.Right - 1 && Y > Box.Top && Y < Box.Bottom - 1;
}
}  // namespace

// Y is in client coordinates from the panel's top. A hidden panel covers no point.
bool TCustomDBGridX::OverGroupPanel(Integer Y) const { return FDataGrouping->GroupPanelVisible() && Y >= 0 && Y < GroupPanelHeight(); }

Integer TCustomDBGridX::GroupPanelBoxAt(Integer X, Integer Y) const {
  // The boxes are laid out again from the font on each call. The index returned is an active-level
  // index.
  const std::vector<TRect> boxes = LayoutGroupPanelBoxes();
  for (Integer i = 0; i < Integer(boxes.size()); ++i)
    if (InsideBox(boxes[size_t(i)], X, Y)) return i;
  return -1;
}

bool TCustomDBGridX::GroupBoxFilterButton(const TRect& Box, TRect& Button) const {
  if (!FSTFilter->Visible() || FSTFilter->Location() != stflInTitleFilterX) return false;
  TRect inside = Box;
  InflateRect(inside, -1, -1);
  // The point (-1,-1) hits nothing; the call is made only to fill Button with the button's
  // rectangle inside the box.
  FilterButtonHit(TPoint(-1, -1), inside, Button);
  return true;
}

void TCustomDBGridX::UpdateGroupPanelHot(Integer X, Integer Y) {
  Integer box = -1, button = -1;
  // Off the panel, or at design time, nothing is hot. The panel repaints only when the hot box or
  // the hot button changes.
  if (OverGroupPanel(Y) && !Designing()) {
    box = GroupPanelBoxAt(X, Y);
    TRect face;
    if (box >= 0 && GroupBoxFilterButton(LayoutGroupPanelBoxes().at(size_t(box)), face) && PtInRect(face, TPoint(X, Y)))
      button = box;
  }
  if (box == FDataGrouping->HotBoxIndex() && button == FDataGrouping->HotButtonIndex()) return;
  FDataGrouping->SetHotBoxIndex(box);
  FDataGrouping->SetHotButtonIndex(button);
  OutBoundaryData()->InvalidateBoundary(TGridOutBoundaryDataX::AreaTop);
}

bool TCustomDBGridX::HandleGroupPanelMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Any press over the panel returns true, so the grid does not treat it as a cell press; only a
  // plain left press acts.
  if (!OverGroupPanel(Y)) return false;
  if (Button != mbLeft || Shift.Contains(ssDouble)) return true;
  const Integer index = GroupPanelBoxAt(X, Y);
  if (index < 0) return true;
  TGridDataGroupLevelX* level = FDataGrouping->ActiveLevels(index);
  TColumnX* column = level->Column();
  const TRect box = LayoutGroupPanelBoxes().at(size_t(index));
  TRect filterButton;
  if (!Designing() && GroupBoxFilterButton(box, filterButton) && PtInRect(filterButton, TPoint(X, Y))) {
    // The box's filter button opens the column's filter list under the box, or closes it; its
    // sort entries then order the level rather than mark the column.
    if (FFilterListDropped && FilterDropDownLevel() == level) {
      CloseFilterList(false);
    } else {
      if (FFilterListDropped) CloseFilterList(false);
      DropDownFilterList(column, box, level);
    }
    OutBoundaryData()->InvalidateBoundary(TGridOutBoundaryDataX::AreaTop);
    return true;
  }
  bool titleButton = column->Title()->TitleButton();
  // OnCheckButton may turn titleButton off. A box that is no button, or any box at design time,
  // starts a drag; otherwise it shows pressed and the release flips its sort order.
  if (OnCheckButton) OnCheckButton(this, column->Index(), column, titleButton);
  SetMouseCapture(true);
  if (!titleButton || Designing()) {
    FGroupPanelDragLevel = index;
    TrackGroupPanelDrop(X, Y);
  } else {
    FGroupPanelPressedLevel = index;
    FGroupPanelPressedShown = true;
    OutBoundaryData()->InvalidateBoundary(TGridOutBoundaryDataX::AreaTop);
  }
  return true;
}

void TCustomDBGridX::TrackGroupPanelDrop(Integer X, Integer Y) {
  Integer index = -1;
  if (OverGroupPanel(Y)) {
    const std::vector<TRect> boxes = LayoutGroupPanelBoxes();
    // The drop index is the first box whose middle lies right of X, or the box count past all of
    // them. With middles at 40 and 100, X=70 gives 1. Off the panel it is -1, which hides the
    // arrow.
    index = Integer(boxes.size());
    for (Integer i = 0; i < Integer(boxes.size()); ++i)
      if ((boxes[size_t(i)].Left + boxes[size_t(i)].Right) / 2 > X) {
        index = i;
        break;
      }
  }
  if (index == FGroupPanelDropIndex) return;
  FGroupPanelDropIndex = index;
  OutBoundaryData()->InvalidateBoundary(TGridOutBoundaryDataX::AreaTop);
}

void TCustomDBGridX::HideGroupPanelArrow() {
  if (FGroupPanelDropIndex < 0) return;
  FGroupPanelDropIndex = -1;
  OutBoundaryData()->InvalidateBoundary(TGridOutBoundaryDataX::AreaTop);
}

bool TCustomDBGridX::GroupPanelMouseMove(Integer X, Integer Y) {
  if (FGroupPanelDragLevel >= 0) return TrackTitleDragOverGroupPanel(X, Y);
  if (FGroupPanelPressedLevel >= 0) {
    // A pressed box shows sunken only while the pointer stays over that same box.
    const bool pressed = GroupPanelBoxAt(X, Y) == FGroupPanelPressedLevel;
    if (pressed != FGroupPanelPressedShown) {
      FGroupPanelPressedShown = pressed;
      OutBoundaryData()->InvalidateBoundary(TGridOutBoundaryDataX::AreaTop);
    }
    return true;
  }
  // A title being moved shows where it would join the grouping levels.
  if (GridState() == msColMoving && FDataGrouping->GroupPanelVisible()) TrackTitleDragOverGroupPanel(X, Y);
  return false;
}

bool TCustomDBGridX::TrackTitleDragOverGroupPanel(Integer X, Integer Y) {
  // Below the panel a dragged box goes on as a column move among the titles.
  if (FGroupPanelDragLevel >= 0 && Y >= GroupPanelHeight() && LeaveGroupPanelAsColumnMove(X, Y)) return true;
  TrackGroupPanelDrop(X, Y);
  return true;
}

bool TCustomDBGridX::GroupPanelMouseUp(Integer X, Integer Y) {
  if (FGroupPanelDragLevel >= 0) {
    const Integer from = std::exchange(FGroupPanelDragLevel, -1);
    // The drop index is read before HideGroupPanelArrow, which resets it to -1.
    const Integer to = FGroupPanelDropIndex;
    HideGroupPanelArrow();
    SetMouseCapture(false);
    FinishGroupPanelDrop(from, to, Y);
    return true;
  }
  if (FGroupPanelPressedLevel >= 0) {
    const Integer pressed = std::exchange(FGroupPanelPressedLevel, -1);
    FGroupPanelPressedShown = false;
    SetMouseCapture(false);
    OutBoundaryData()->InvalidateBoundary(TGridOutBoundaryDataX::AreaTop);
    // The sort order flips only when the release falls on the box that was pressed.
    if (GroupPanelBoxAt(X, Y) == pressed) ToggleGroupLevelSort(pressed);
    return true;
  }
  // A title moved onto the panel becomes a grouping level instead of moving; the release
  // then ends as that of an abandoned column move.
  if (GridState() == msColMoving && FDragGroupLevel >= 0) {
    // Off the panel the grid finishes the column move as usual.
    if (!OverGroupPanel(Y)) return false;
    TCustomGridX::StopMouseTracking();
    FinishGroupLevelColumnMove(Y);
    return false;
  }
  if (GridState() == msColMoving && OverGroupPanel(Y)) {
    const Integer dataCol = GridColToColumnIndex(MoveIndex());
    // With the arrow hidden the title joins first. The active position is turned into a collection
    // index, and past the last active level it becomes the end of the collection.
    const Integer to = std::max<Integer>(FGroupPanelDropIndex, 0);
    HideGroupPanelArrow();
    TCustomGridX::StopMouseTracking();
    if (dataCol >= 0 && dataCol < FColumns->Count()) GroupByColumn(FColumns->Items(dataCol), GroupLevelIndexOfActive(to));
    return false;
  }
  HideGroupPanelArrow();
  return false;
}

bool TCustomDBGridX::GroupPanelDragging() const { return FGroupPanelDragLevel >= 0 || FGroupPanelPressedLevel >= 0; }

void TCustomDBGridX::EndGroupPanelDrag() {
  // When idle there is nothing to reset or repaint.
  if (!GroupPanelDragging() && FGroupPanelDropIndex < 0) return;
  FGroupPanelDragLevel = -1;
  FGroupPanelPressedLevel = -1;
  FGroupPanelPressedShown = false;
  FGroupPanelDropIndex = -1;
  OutBoundaryData()->InvalidateBoundary(TGridOutBoundaryDataX::AreaTop);
  SetMouseCapture(false);
}

bool TCustomDBGridX::LeaveGroupPanelAsColumnMove(Integer X, Integer Y) {
  // The drag index may outlast a change of the active levels.
  if (FGroupPanelDragLevel >= FDataGrouping->ActiveLevelCount()) return false;
  TGridDataGroupLevelX* level = FDataGrouping->ActiveLevels(FGroupPanelDragLevel);
  TColumnX* column = level->Column();
  // The box needs titles or an active row panel to move among.
  if (!column || (!FRowPanel->Active() && !FOptions.Contains(dgTitles))) return false;
  const TRect box = LayoutGroupPanelBoxes().at(size_t(FGroupPanelDragLevel));
  HideGroupPanelArrow();
  FGroupPanelDragLevel = -1;
  // The collection index is kept, so the release can find the level whatever the active order is.
  FDragGroupLevel = level->Index();
  FTitleDragMoved = true;
  if (FRowPanel->Active()) {
    StartTitleDrag(box, column->Index());
    TrackTitleDrag(TShiftState(), X, Y);
    return true;
  }
  TGridDrawInfoX di;
  FillDrawInfo(di);
  StartColumnMove(ColumnToGridCol(column->Index()), X, Y, di);
  if (GridState() == msColMoving) return true;
  // The column move did not start: the drag over the panel resumes from the level's current active
  // index.
  FGroupPanelDragLevel = FDataGrouping->ActiveLevelCount() - 1;
  while (FGroupPanelDragLevel >= 0 && FDataGrouping->ActiveLevels(FGroupPanelDragLevel) != level) --FGroupPanelDragLevel;
  FDragGroupLevel = -1;
  FTitleDragMoved = false;
  return false;
}

void TCustomDBGridX::FinishGroupLevelColumnMove(Integer Y) {
  const Integer levelIndex = std::exchange(FDragGroupLevel, -1);
  TGridDataGroupLevelsX* levels = FDataGrouping->GroupLevels();
  if (levelIndex < 0 || levelIndex >= levels->Count()) return;
  const Integer to = FGroupPanelDropIndex;
  HideGroupPanelArrow();
  // Released off the panel, the level is ungrouped and its column shown again.
  if (!OverGroupPanel(Y)) {
    UngroupLevel(levelIndex);
    return;
  }
  TGridDataGroupLevelX* level = levels->Items(levelIndex);
  // The collection index is turned back into an active index for FinishGroupPanelDrop.
  Integer from = FDataGrouping->ActiveLevelCount() - 1;
  while (from >= 0 && FDataGrouping->ActiveLevels(from) != level) --from;
  FinishGroupPanelDrop(from, to, Y);
}

Integer TCustomDBGridX::GroupLevelIndexOfActive(Integer ActiveIndex) const {
  if (ActiveIndex >= 0 && ActiveIndex < FDataGrouping->ActiveLevelCount())
    return FDataGrouping->ActiveLevels(ActiveIndex)->Index();
  // Past the active levels the collection count is returned, which means the end.
  return FDataGrouping->GroupLevels()->Count();
}

void TCustomDBGridX::FinishGroupPanelDrop(Integer From, Integer To, Integer Y) {
  if (From < 0 || From >= FDataGrouping->ActiveLevelCount()) return;
  TGridDataGroupLevelX* level = FDataGrouping->ActiveLevels(From);
  if (!OverGroupPanel(Y)) {
    // A box dropped back onto the titles gives its column back.
    if (Y >= GroupPanelHeight() && Y < GroupPanelHeight() + (TitlesShown() ? RowHeights(0) : 0) + GridLineWidth())
      UngroupLevel(level->Index());
    return;
  }
  // Dropping before or just after itself leaves the order as is. For From=1, a To of 1 or 2 moves
  // nothing.
  if (To < 0 || To == From || To == From + 1) return;
  const Integer target = GroupLevelIndexOfActive(To);
  // Past its own place the target shifts down by one, because the level leaves its old slot. With
  // three active levels, From 0 and To 3 give a target of 3, and the level moves to 2, the last
  // place.
  FDataGrouping->MoveGroupLevel(level->Index(), target > level->Index() ? target - 1 : target);
}

void TCustomDBGridX::ToggleGroupLevelSort(Integer ActiveIndex) {
  TGridDataGroupLevelX* level = FDataGrouping->ActiveLevels(ActiveIndex);
  TColumnX* column = level->Column();
  // OnTitleBtnClick runs before the order flips.
  if (OnTitleBtnClick && column) OnTitleBtnClick(this, column->Index(), column);
  SortGroupLevel(level, level->SortOrder() == soAscX ? soDescX : soAscX);
}

void TCustomDBGridX::SortGroupLevel(TGridDataGroupLevelX* Level, TSortOrderX Order) {
  Level->SetSortOrder(Order);
  // The current group node is chosen again after sorting, so the row and the record follow it.
  if (FCurrentGroupNode) SelectGroupNode(FCurrentGroupNode);
}
