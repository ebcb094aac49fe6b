// The filter drop-down list under a column's title: filling it with the command entries and
// the column's values, opening it at the size the user last gave it, its keys and closing.
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXFilterEdit.h"
#include "dbgrid/DbUtilsX.h"
#include "grid/ButtonFacesX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/SystemColors.h"
#include <QApplication>

void TDBGridXCenter::FillFilterSpecialItems(TCustomDBGridX* Grid, TColumnX* Column, TStrings* Items) {
  TFilterListItemsX& entries = FilterListItems();
  Items->BeginUpdate();
  TScopeGuard endUpdate([Items] { Items->EndUpdate(); });
  auto text = [](const char* Text) { return QString::fromUtf8(Text); };
  if (Grid->OptionsX().Contains(dghAutoSortMarking) && Column->Title()->TitleButton()) {
    Items->AddObject(text(SSortDescendingText), &entries.SortUp);
    Items->AddObject(text(SSortAscendingText), &entries.SortDown);
    Items->AddObject(QStringLiteral("-"), &entries.Line);
  }
  Items->AddObject(text(SFilterCommandTexts[0]), &entries.Commands[0]);
  if (!Grid->STFilter()->InstantApply()) Items->AddObject(text(SFilterCommandTexts[5]), &entries.Commands[5]);
  for (Integer command : {4, 1, 3, 2}) Items->AddObject(text(SFilterCommandTexts[command]), &entries.Commands[command]);
}

namespace {
// The data-set filter of every column's condition but Column's own: a column lists the values
// the other conditions leave.
String OtherColumnsFilterText(TCustomDBGridX* Grid, TColumnX* Column) {
  TSTColumnFilterX* filter = Column->STFilter();
  const TSTFilterExpressionX own = filter->Expression();
  TSTFilterExpressionX without = own;
  without.FirstOperator = stoNoneX;
  without.Junction = stoNoneX;
  filter->SetExpression(without);
  TScopeGuard restore([filter, &own] { filter->SetExpression(own); });
  return BuildDataSetFilterText(Grid, LocalFilterConditionText, nullptr, false, true);
}
}  // namespace

void TDBGridXCenter::DefaultFillFilterDataValues(TCustomDBGridX* Grid, TColumnX* Column, TStrings* Items) {
  Items->BeginUpdate();
  TScopeGuard endUpdate([Items] { Items->EndUpdate(); });
  if (IMemTableDataFieldValueListX* values = Column->FilterValueList()) {
    values->SetFilter(OtherColumnsFilterText(Grid, Column));
    TStrings* list = values->GetValueList();
    for (Integer i = 0; i < list->Count(); ++i) Items->AddObject(list->Strings(i), &FilterListItems().Data);
  }
  TStrings* keyList = Column->KeyList();
  TStrings* pickList = Column->PickList();
  if (keyList->Count() == 0 || pickList->Count() == 0) return;
  for (Integer i = 0; i < Items->Count(); ++i) {
    const Integer index = keyList->IndexOf(Items->Strings(i));
    if (index >= 0 && index < pickList->Count()) Items->SetStrings(i, pickList->Strings(index));
  }
}

void TCustomDBGridX::FillFilterList(TSTColumnFilterX* Filter, TStrings* Items, Integer& Width,
                                    TPopupListboxX* ListControl) {
  TColumnX* column = Filter->Column();
  bool processed = false;
  if (OnFillSTFilterListValues) OnFillSTFilterListValues(this, column, Items, processed);
  if (column->OnFillSTFilterListValues) column->OnFillSTFilterListValues(this, column, Items, processed);
  if (FCenter && FCenter->FillFilterListHandler) FCenter->FillFilterListHandler(this, column, Items, processed);
  if (!processed && FCenter) {
    FCenter->FillFilterSpecialItems(this, column, Items);
    FCenter->FillFilterDataValues(this, column, Items);
  }
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(ListControl ? ListControl->Font() : Font());
  const Integer extra = CheckBoxGlyphWidth + GetSystemMetrics(SM_CXVSCROLL) + 2 * 2 + 4;
  for (Integer i = 0; i < Items->Count(); ++i) {
    if (!Items->Objects(i)) Items->SetObjects(i, &FilterListItems().Data);
    else if (!IsFilterValueItem(Items->Objects(i)))
      Width = std::max<Integer>(Width, scratch.Canvas()->TextWidth(Items->Strings(i)) + extra);
  }
  Filter->CheckStates().assign(size_t(Items->Count()), false);
}

void TCustomDBGridX::DropDownColumnFilterList(TColumnX* Column) {
  if (FFilterListDropped) CloseFilterList(false);
  TRect rect = ColumnCellRect(Column->Index(), 0);
  if (FOptions.Contains(dgColLines) || FOptions.Contains(dgRowLines)) rect.Bottom += GridLineWidth();
  DropDownFilterList(Column, rect);
  InvalidateRowArea(0);
}

TGridDataGroupLevelX* TCustomDBGridX::FilterDropDownLevel() const {
  if (!FFilterListLevel) return nullptr;
  TGridDataGroupLevelsX* levels = FDataGrouping->GroupLevels();
  for (Integer i = 0; i < levels->Count(); ++i)
    if (levels->Items(i) == FFilterListLevel) return FFilterListLevel;
  return nullptr;
}

void TCustomDBGridX::DropDownFilterList(TColumnX* Column, const TRect& Rect, TGridDataGroupLevelX* Level) {
  if (!FFilterList) {
    FFilterList = new TPopupListboxX(this);
    FFilterList->SetVisible(false);
    FFilterList->SetItemObjects(true);
    FFilterList->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
      if (Button != mbLeft || !FFilterList->CloseFlag()) return;
      const Integer item = FFilterList->ItemAtPos(TPoint(X, Y), true);
      if (item >= 0) FFilterList->SetItemIndex(item);
      CloseFilterList(PtInRect(FFilterList->ClientRect(), TPoint(X, Y)));
    };
    FFilterList->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { FilterListKeyDown(Key, Shift); };
  }
  TSTColumnFilterX* filter = Column->STFilter();
  FFilterListColumn = Column;
  FFilterListLevel = Level;
  filter->SetMultiCheck(false);
  filter->SetPressedItem(-1);
  FFilterList->Items()->Clear();
  Integer width = filter->DropDownWidth();
  FillFilterList(filter, FFilterList->Items(), width, FFilterList);
  width = std::max<Integer>(width, Column->Width());
  filter->MarkCheckedItems(FFilterList->Items());
  FFilterList->SetColor(Color());
  FFilterList->Font()->Assign(Font());
  FFilterList->SetItemHeight(FFilterList->MeasureTextHeight());
  FFilterList->SizeToRows(filter->DropDownRows() > 0 ? filter->DropDownRows() : 17);
  const TPoint topLeft = ClientToScreen(TPoint(Rect.Left, Rect.Bottom));
  FFilterList->SetBounds(topLeft.X, topLeft.Y, width, FFilterList->Height());
  FFilterList->SetItemIndex(-1);
  FFilterList->SetVisible(true);
  FFilterList->SetUserSized(false);
  FFilterListRect = Rect;
  FFilterListDropped = true;
}

// The focus needs no giving back: the list's window never takes it, and the window layer hands
// any activation of it straight back.
void TCustomDBGridX::CloseFilterList(bool Accept) {
  if (FFilterListColumn && FFilterListColumn->STFilter()->ListUpdating()) return;
  if (!FFilterListDropped) return;
  if (GetCaptureControl()) ReleaseCapture();
  FFilterList->SetVisible(false);
  TColumnX* column = FFilterListColumn;
  TSTColumnFilterX* filter = column->STFilter();
  if (FFilterList->UserSized()) {
    filter->SetDropDownWidth(FFilterList->Width());
    filter->SetDropDownRows(FFilterList->Rows());
  }
  FFilterListDropped = false;
  FFilterListRect = TRect();
  InvalidateRowArea(0);
  // A level box's filter button no longer shows its list open.
  if (FFilterListLevel) OutBoundaryData()->InvalidateBoundary(TGridOutBoundaryDataX::AreaTop);
  TScopeGuard forget([this, filter] {
    filter->SetMultiCheck(false);
    FFilterListColumn = nullptr;
    FFilterListLevel = nullptr;
  });
  // The editor waited while the list was open.
  if (EditorAlwaysShown()) SyncEditor();
  const Integer index = FFilterList->ItemIndex();
  if (!Accept || index < 0 || index >= FFilterList->Items()->Count()) return;
  if (auto* entry = dynamic_cast<TPopupListboxItemX*>(FFilterList->Items()->Objects(index)))
    entry->ExecuteItem(FFilterList, index, TPoint(-1, -1), TShiftState());
}

void TCustomDBGridX::HideFilterEditorForColumn(TColumnX* Column) {
  if (FFilterListColumn == Column) {
    if (FFilterListDropped) {
      FFilterList->SetVisible(false);
      FFilterListDropped = false;
      FFilterListRect = TRect();
      if (GetCaptureControl()) ReleaseCapture();
    }
    FFilterListColumn = nullptr;
    FFilterListLevel = nullptr;
  }
  // The filter row loses the cell it was editing: editing it ends rather than moving on to
  // whichever column takes the freed one's place.
  if (FFilterEdit && FFilterEdit->Column() == Column) {
    FFilterEdit->HideInPlace();
    FFilterEdit->SetColumn(nullptr);
    // The editing of its cell ends with it: the editor must not reappear over the column
    // that takes its place.
    FFilterEditMode = false;
    FFilterCol = -1;
  }
}

// Keys typed into the grid while its filter list is open choose in the list; the list's own
// search takes the characters.
void TCustomDBGridX::FilterListKeyDown(Word& Key, TShiftState Shift) {
  const Integer index = FFilterList->ItemIndex();
  switch (Key) {
    case VK_ESCAPE: CloseFilterList(false); break;
    case VK_RETURN: CloseFilterList(true); break;
    case VK_SPACE:
      if (index >= 0) {
        auto* entry = dynamic_cast<TPopupListboxItemX*>(FFilterList->Items()->Objects(index));
        if (!entry) break;
        if (IsFilterValueItem(entry)) FFilterListColumn->STFilter()->SetMultiCheck(true);
        if (entry->ClosesListOnClick(FFilterList, index)) CloseFilterList(true);
        else entry->ExecuteItem(FFilterList, index, TPoint(-1, -1), Shift);
      }
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      FFilterList->SetItemIndex(
          ListIndexAfterKey(Key, index, FFilterList->Count(), std::max<Integer>(1, FFilterList->Rows() - 1)));
      break;
    default: return;
  }
  Key = 0;
}

// ---- the in-title filter button

bool TCustomDBGridX::FilterButtonHit(const TPoint& P, TRect CellRect, TRect& ButtonRect) const {
  const Integer width = Flat() ? FlatButtonWidth + 1 : GetSystemMetrics(SM_CXVSCROLL);
  if (FOptionsX.Contains(dghFixed3D)) CellRect = TRect(CellRect.Left + 1, CellRect.Top + 1, CellRect.Right - 1, CellRect.Bottom - 1);
  const Integer buttonWidth = std::min(width, CellRect.Width() / 2);
  // The button stands at the far end of the cell from where the columns start, as it is painted.
  ButtonRect = UseRightToLeftAlignment()
                   ? TRect(CellRect.Left, CellRect.Top, CellRect.Left + buttonWidth, CellRect.Bottom)
                   : TRect(CellRect.Right - buttonWidth, CellRect.Top, CellRect.Right, CellRect.Bottom);
  if (FEditButtonHeight < CellRect.Height()) {
    ButtonRect.Top = (CellRect.Top + CellRect.Bottom - FEditButtonHeight) / 2;
    ButtonRect.Bottom = ButtonRect.Top + FEditButtonHeight;
  }
  return PtInRect(ButtonRect, P);
}

bool TCustomDBGridX::InTitleFilterHit(TGridCoord Cell, const TPoint& P, TRect& ButtonRect, TColumnX*& Column) {
  Column = nullptr;
  if (!FOptions.Contains(dgTitles) || Cell.Y != 0 || Cell.X < FIndicatorColCount || Cell.X >= ColCount() ||
      !FSTFilter->Visible() || FSTFilter->Location() != stflInTitleFilterX)
    return false;
  TRect cell = PaintedCellRect(Cell.X, Cell.Y);
  if (FRowPanel->Active()) {
    // The button belongs to the panel title under the point.
    TRect panelCell;
    Column = PanelCellAtPoint(TPoint(FromCellStart(cell, P.X), P.Y - cell.Top), panelCell, true);
    return Column && FilterButtonHit(P, PanelColumnRect(Cell.X, Cell.Y, Column->Index()), ButtonRect);
  }
  const Integer dataCol = GridColToColumnIndex(Cell.X);
  if (dataCol >= FColumns->Count()) return false;
  Column = FColumns->Items(dataCol);
  if (THeadTreeNode* leaf = MultiTitleActive() ? LeafOf(Column) : nullptr)
    cell.Top = std::max(cell.Top, cell.Bottom - leaf->BandHeight + 1);
  return FilterButtonHit(P, cell, ButtonRect);
}

Integer TCustomDBGridX::EditButtonAtPoint(Integer ACol, Integer ARow, Integer Y, Integer X) {
  // X and Y are taken from the cell as it shows.
  const TRect shown = CellRect(ACol, ARow);
  const TPoint p(shown.Left + X, shown.Top + Y);
  if (ARow < TitlesShown()) {
    TRect button;
    TColumnX* column = nullptr;
    return InTitleFilterHit({ACol, ARow}, p, button, column) ? 0 : -1;
  }
  return DataCellButtonAtPoint({ACol, ARow}, p);
}

Integer TCustomDBGridX::DataCellButtonAtPoint(TGridCoord Cell, TPoint P) {
  if (Cell.X < 0 || Cell.Y < HeaderRowCount() || Cell.Y >= RowCount()) return -1;
  Integer dataCol = -1, dataRow = -1;
  if (GetCellType(Cell.X, Cell.Y, dataCol, dataRow).RowKind != carData) return -1;
  // A row panel's cell holds a cell of each column: the one under the point counts.
  TColumnX* column = nullptr;
  if (FRowPanel->Active()) column = PanelColumnUnder(Cell, P.X, P.Y, false);
  else if (dataCol >= 0 && dataCol < FColumns->Count()) column = FColumns->Items(dataCol);
  if (!column) return -1;
  const bool currentRow = IsActiveRow(dataRow);
  if (!ShowsEditButtons(column, currentRow, currentRow && column->Index() == SelectedIndex())) return -1;
  // The buttons are painted at the far end of the cell as painted, which a right-to-left grid
  // mirrors.
  const TRect cell = PaintedColumnRect(Cell.X, Cell.Y, column->Index());
  return CellButtonAtPoint(column, Cell, cell, TPoint(cell.Left + FromCellStart(cell, P.X), P.Y));
}

bool TCustomDBGridX::NoMouseAction() const {
  return GridState() == msIdle && !FMouseTracking && FGridMouseState == gmsNone;
}

// A press on a title's filter button opens the column's list, or closes it when it is open.
bool TCustomDBGridX::TitleFilterButtonMouseDown(TGridCoord Cell, Integer X, Integer Y) {
  TRect button;
  TColumnX* column = nullptr;
  if (!InTitleFilterHit(Cell, TPoint(X, Y), button, column)) return false;
  if (TitleFilterListOpen(column)) CloseFilterList(false);
  else DropDownColumnFilterList(column);
  InvalidateRowArea(0);
  return true;
}

// ---- hot tracking

bool TCustomDBGridX::CanHotTrackCell(Integer ACol, Integer ARow) {
  if (FOptionsX.Contains(dghHotTrack)) return ACol >= 0 && ARow >= 0;
  if (FSTFilter->Visible() && FSTFilter->Location() == stflInTitleFilterX && ARow == TitlesShown() - 1) return true;
  return TCustomGridX::CanHotTrackCell(ACol, ARow);
}

// Besides the hot cell, the cell button under the pointer lights up; a pointer that shows
// another shape than the arrow (sizing a column, say) lights none. A multi-level title knows
// whether the pointer is over its bands or its leaf caption, and a hot-tracked row lights up
// as a whole.
void TCustomDBGridX::UpdateHotTrack(Integer X, Integer Y) {
  const TGridCoord old = HotTrackCell();
  TCustomGridX::UpdateHotTrack(X, Y);
  const TGridCoord hot = HotTrackCell();
  UpdateGroupPanelHot(X, Y);
  if (FRowPanel->Active() && UpdatePanelHot(hot, X, Y)) return;
  if (hot == old && hot.X >= FIndicatorColCount && hot.Y >= 0) {
    const TPoint offset = HotTrackOffset();
    if (MultiTitleActive() && hot.Y == TitlesShown() - 1 && hot.X < FIndicatorColCount + FColumns->Count()) {
      THeadTreeNode* leaf = LeafOf(FColumns->Items(GridColToColumnIndex(hot.X)));
      const bool onBand = leaf && offset.Y < CellRect(hot.X, hot.Y).Height() - leaf->BandHeight;
      if (onBand != FHotTitleBand) {
        FHotTitleBand = onBand;
        InvalidateCellArea(hot.X, hot.Y);
      }
    }
    const Integer button = EditButtonAtPoint(hot.X, hot.Y, offset.Y, offset.X);
    if (button != FHotEditButton && CursorShape() == crDefault) {
      InvalidateCellArea(hot.X, hot.Y);
      FHotEditButton = button;
    }
  } else {
    FHotEditButton = -1;
  }
  if (FOptionsX.Contains(dghHotTrack) && (FOptionsX.Contains(dghRowHighlight) || FOptions.Contains(dgRowSelect))) {
    const bool crossedIndicator = (old.X < FIndicatorColCount) != (hot.X < FIndicatorColCount);
    if (hot.Y != old.Y || crossedIndicator) {
      if (old.Y >= 0) InvalidateRowArea(old.Y);
      if (hot.Y >= 0) InvalidateRowArea(hot.Y);
    }
  }
}

// ---- closing when the grid loses the user's attention

// Closes the list when the focus goes to another control or window, or the application is
// left; the list's own window takes the activation for a moment when it shows, and hands it
// back.
void TCustomDBGridX::FilterListFocusLost() {
  if (!FFilterListDropped) return;
  if (FFilterList->HandleAllocated() && QApplication::activeWindow() == FFilterList->Handle()) return;
  CloseFilterList(false);
}

void TCustomDBGridX::WMCancelMode(TMessage& Message) {
  TCustomGridX::WMCancelMode(Message);
  CloseFilterList(false);
}

// A press anywhere else closes the list; the grid's own press inside the area the list drops
// from is left to the press itself (a second press on the filter button closes it).
void TCustomDBGridX::CMCancelMode(TMessage& Message) {
  if (FFilterEdit) FFilterEdit->Perform(Message.Msg, Message.WParam, Message.LParam);
  TCustomGridX::CMCancelMode(Message);
  if (!FFilterListDropped) return;
  auto* sender = reinterpret_cast<TControl*>(Message.LParam);
  const bool fromOwnArea = sender == this && PtInRect(FFilterListRect, ScreenToClient(GetCursorPos()));
  const bool fromList = sender && (sender == FFilterList || FFilterList->ContainsControl(sender));
  if (!fromOwnArea && !fromList) CloseFilterList(false);
}
