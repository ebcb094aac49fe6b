/*
 * Implements the filter row's combo editor and the entries of the filter drop-down list. Each
 * entry is one shared object from FilterListItems. An entry finds its grid, column and grouping
 * level from the list's owner: either the grid with its dropped filter list, or a
 * TInplaceFilterEditX with its column. Value entries keep their check and press state in the
 * column's STFilter, and toggling one rebuilds the filter text from all checks. Command entries
 * set or clear the column's filter text and apply it as the grid's settings require. Sort entries
 * set a title's sort marker or sort a grouping level.
 */
#include "dbgrid/DBGridXFilterEdit.h"
#include "dbgrid/DBGridX.h"
#include "dbgrid/DBGridXCenter.h"
#include "dbgrid/DBGridXGlobals.h"
#include "grid/ButtonFacesX.h"
#include "platform/rtl/ScopeGuards.h"

// The texts of the six command entries, indexed by command number as listed for
// TPopupListboxItemXSpec.
const char* const SFilterCommandTexts[6] = {"(清除条件)", "(全部)", "(空)", "(非空)", "(自定义...)", "(应用条件)"};
const char* const SSortAscendingText = "(升序排列)";
const char* const SSortDescendingText = "(降序排列)";

// ---- the editor

TInplaceFilterEditX::TInplaceFilterEditX(TComponent* AOwner) : TDBComboBoxX(AOwner) {
  // Items carry objects, which is how the close-up finds the entry to run.
  DropDownList()->SetItemObjects(true);
  // An accepted entry runs its command instead of becoming the text; the size the user gave
  // the list belongs to the column's filter.
  OnConfirmCloseUp = [this](TObject*, bool& Accept) {
    TPopupListboxX* list = DropDownList();
    if (FColumn && list->UserSized()) {
      FColumn->STFilter()->SetDropDownWidth(list->Width());
      FColumn->STFilter()->SetDropDownRows(list->Rows());
    }
    // FinishDropDown reads the saved decision and passes it to OnFilterCloseUp after the base
    // close-up. Accept is then forced false, so the combo never takes the entry's text.
    FCloseAccepted = Accept;
    const Integer index = list->ItemIndex();
    Accept = false;
    // Only an index inside the items whose object is a list entry runs. It runs with no point and
    // no shift keys.
    if (FCloseAccepted && index >= 0 && index < Items()->Count()) {
      if (auto* item = dynamic_cast<TPopupListboxItemX*>(Items()->Objects(index)))
        item->ExecuteItem(list, index, TPoint(-1, -1), TShiftState());
    }
  };
}

// Text is set after Value so that Text is what stays shown.
void TInplaceFilterEditX::LoadValueAndText(const Variant& Value, const String& Text) {
  SetValue(Value);
  SetEditText(Text);
}

TRect TInplaceFilterEditX::TextAreaRect() const {
  TRect area = TDBComboBoxX::TextAreaRect();
  // Moves the text area's top down by one.
  area.Top += 1;
  return area;
}

// Does nothing while the filter refills its list, which a value entry's toggle does, and nothing
// if the list is not showing. FCloseAccepted is cleared first, so a close that never reaches
// OnConfirmCloseUp reports false.
void TInplaceFilterEditX::FinishDropDown(bool Accept) {
  if (FColumn && FColumn->STFilter()->ListUpdating()) return;
  if (!ListVisible()) return;
  FCloseAccepted = false;
  TDBComboBoxX::FinishDropDown(Accept);
  if (OnFilterCloseUp) OnFilterCloseUp(this, FCloseAccepted);
}

// ---- list entries

TFilterListItemsX& FilterListItems() {
  // A function-local static: it is built on the first call, and one set serves every list.
  static TFilterListItemsX items;
  return items;
}

// All value items share the single Data object, so a value entry is recognised by its address.
bool IsFilterValueItem(const TObject* Item) { return Item == &FilterListItems().Data; }

// Returns the owning grid itself, or else the grid of the editor's column. Returns nullptr when
// neither applies.
TCustomDBGridX* TDBGridFilterPopupListboxItemX::ListGrid(TPopupListboxX* List) {
  if (auto* grid = dynamic_cast<TCustomDBGridX*>(List->Owner())) return grid;
  TColumnX* column = ListColumn(List);
  return column ? column->Grid() : nullptr;
}

TColumnX* TDBGridFilterPopupListboxItemX::ListColumn(TPopupListboxX* List) {
  if (auto* grid = dynamic_cast<TCustomDBGridX*>(List->Owner())) return grid->FilterDropDownColumn();
  if (auto* edit = dynamic_cast<TInplaceFilterEditX*>(List->Owner())) return edit->Column();
  return nullptr;
}

TGridDataGroupLevelX* TDBGridFilterPopupListboxItemX::ListLevel(TPopupListboxX* List) {
  auto* grid = dynamic_cast<TCustomDBGridX*>(List->Owner());
  return grid ? grid->FilterDropDownLevel() : nullptr;
}

void TDBGridFilterPopupListboxItemX::PaintTextBesideGlyph(TPopupListboxX* List, Integer Index, const TRect& Rect,
                                                          TOwnerDrawState State) {
  TRect textRect = Rect;
  // The glyph area is the check-box width plus 2 and lies on the right for right-to-left lists.
  const Integer glyph = CheckBoxGlyphWidth + 2;
  if (List->UseRightToLeftAlignment()) textRect.Right -= glyph;
  else textRect.Left += glyph;
  List->PaintItemDefault(Index, textRect, State);
}

void TPopupListboxItemXLine::DrawListItem(TPopupListboxX* List, Integer, const TRect& Rect, TOwnerDrawState) {
  TCanvas* canvas = List->Canvas();
  canvas->Brush()->SetColor(List->Color());
  canvas->FillRect(Rect);
  canvas->Pen()->SetColor(clSilver);
  // Draws a silver line across the row's middle over the list background.
  const Integer y = (Rect.Top + Rect.Bottom) / 2;
  canvas->MoveTo(Rect.Left, y);
  canvas->LineTo(Rect.Right, y);
}

void TPopupListboxItemXSort::DrawListItem(TPopupListboxX* List, Integer Index, const TRect& Rect,
                                          TOwnerDrawState State) {
  TCanvas* canvas = List->Canvas();
  canvas->Brush()->SetColor(List->Color());
  canvas->FillRect(TRect(Rect.Left, Rect.Top, Rect.Left + CheckBoxGlyphWidth + 2, Rect.Bottom));
  TImageList* images = DBGridXGlobals().SignImages.get();
  // Sign images 3 and 4 mark the down and up entries; any other marker draws no glyph.
  const Integer image = FSortMarker == smDownX ? 3 : FSortMarker == smUpX ? 4 : -1;
  if (images && image >= 0) {
    // Centres the image in the glyph area. With Left 0, glyph width 13 and image width 9, x is
    // (0+13-9+2)/2 = 3. A right-to-left list mirrors x across its client width.
    Integer x = (2 * Rect.Left + CheckBoxGlyphWidth - images->Width() + 2) / 2;
    if (List->UseRightToLeftAlignment()) x = List->ClientWidth() - x - images->Width();
    images->Draw(canvas, x, (Rect.Top + Rect.Bottom - images->Height()) / 2, image);
  }
  PaintTextBesideGlyph(List, Index, Rect, State);
}

void TPopupListboxItemXSort::ExecuteItem(TPopupListboxX* List, Integer, TPoint, TShiftState) {
  if (TGridDataGroupLevelX* level = ListLevel(List)) {
    // In a grouping level's list, smDownX sorts ascending and smUpX descending; other markers do
    // nothing. Outside a level, the column title takes the marker and the grid is told.
    if (FSortMarker != smDownX && FSortMarker != smUpX) return;
    if (TCustomDBGridX* grid = ListGrid(List)) grid->SortGroupLevel(level, FSortMarker == smDownX ? soAscX : soDescX);
    return;
  }
  TColumnX* column = ListColumn(List);
  if (!column) return;
  column->Title()->SetSortMarker(FSortMarker);
  if (TCustomDBGridX* grid = column->Grid()) grid->FireSortMarkingChanged();
}

void TPopupListboxItemXSpec::DrawListItem(TPopupListboxX* List, Integer Index, const TRect& Rect,
                                          TOwnerDrawState State) {
  TCanvas* canvas = List->Canvas();
  const TColor brush = canvas->Brush()->Color();
  canvas->Brush()->SetColor(List->Color());
  const Integer glyph = CheckBoxGlyphWidth + 2;
  canvas->FillRect(List->UseRightToLeftAlignment() ? TRect(Rect.Right - glyph, Rect.Top, Rect.Right, Rect.Bottom)
                                                   : TRect(Rect.Left, Rect.Top, Rect.Left + glyph, Rect.Bottom));
  // The saved brush colour is restored, so the text is painted with the colour that was set before
  // this item's glyph area was filled.
  canvas->Brush()->SetColor(brush);
  PaintTextBesideGlyph(List, Index, Rect, State);
}

void TPopupListboxItemXSpec::ExecuteItem(TPopupListboxX* List, Integer, TPoint, TShiftState) {
  TColumnX* column = ListColumn(List);
  TCustomDBGridX* grid = column ? column->Grid() : ListGrid(List);
  // Before the custom dialog opens, any text the visible filter editor holds is stored for its
  // column. The filter is applied only when the dialog returns true and instant apply is on.
  if (FCommand == 4) {
    if (!column) return;
    if (grid && grid->FilterEditor() && grid->FilterEditor()->Visible() && grid->FilterCol() >= 0)
      grid->StoreFilterText(grid->FilterCol());
    if (ShowCustomFilterDialog(column) && grid && grid->STFilter()->InstantApply()) grid->ApplyFilter();
    return;
  }
  switch (FCommand) {
    case 0:
      if (grid) grid->ClearFilters();
      break;
    case 1:
      if (column) column->STFilter()->SetFilterText(String());
      break;
    case 2:
      if (column) column->STFilter()->SetFilterText(QStringLiteral("=Null"));
      break;
    case 3:
      if (column) column->STFilter()->SetFilterText(QStringLiteral("<>Null"));
      break;
    default: break;
  }
  // Applies for clear-all (0), apply (5), a nonzero FilterApplyTriggers or instant apply.
  // Otherwise commands 1 to 3 only change the column's filter text.
  if (grid && (FCommand == 0 || FCommand == 5 || (grid->Center() && grid->Center()->FilterApplyTriggers != 0) ||
               grid->STFilter()->InstantApply()))
    grid->ApplyFilter();
}

void TPopupListboxItemXData::DrawListItem(TPopupListboxX* List, Integer Index, const TRect& Rect,
                                          TOwnerDrawState State) {
  TColumnX* column = ListColumn(List);
  TSTColumnFilterX* filter = column ? column->STFilter() : nullptr;
  // An entry's check is at its index in CheckStates; an index past the vector's end counts as
  // unchecked.
  const bool checked = filter && size_t(Index) < filter->CheckStates().size() && filter->CheckStates()[size_t(Index)];
  const bool pressed = filter && filter->PressedItem() == Index;
  // No item looks hot while some control holds the mouse capture.
  const bool hot = List->HotItem() == Index && !GetCaptureControl();
  const TRect box = List->UseRightToLeftAlignment()
                        ? TRect(Rect.Right - CheckBoxGlyphWidth, Rect.Top, Rect.Right, Rect.Bottom)
                        : TRect(Rect.Left, Rect.Top, Rect.Left + CheckBoxGlyphWidth, Rect.Bottom);
  TCanvas* canvas = List->Canvas();
  canvas->Brush()->SetColor(List->Color());
  canvas->FillRect(TRect(Rect.Left, Rect.Top, Rect.Left + CheckBoxGlyphWidth + 2, Rect.Bottom));
  PaintEditButtonFace(canvas, box, List->Color(), fkCheckBoxX, pressed ? 1 : 0, true, hot, true, checked ? 1 : 0);
  PaintTextBesideGlyph(List, Index, Rect, State);
}

void TPopupListboxItemXData::ItemMouseDown(TPopupListboxX* List, Integer Index, TPoint, TMouseButton, TShiftState) {
  TColumnX* column = ListColumn(List);
  if (!column) return;
  // A press only records the item; the release on that same item toggles it.
  column->STFilter()->SetPressedItem(Index);
  List->RedrawItem(Index);
}

void TPopupListboxItemXData::ItemMouseMove(TPopupListboxX* List, Integer Index, TPoint, TShiftState) {
  TColumnX* column = ListColumn(List);
  if (!column) return;
  TSTColumnFilterX* filter = column->STFilter();
  // Moving off the pressed item cancels the press, so a release elsewhere toggles nothing.
  if (filter->PressedItem() >= 0 && filter->PressedItem() != Index) {
    List->RedrawItem(filter->PressedItem());
    filter->SetPressedItem(-1);
  }
}

void TPopupListboxItemXData::ItemMouseUp(TPopupListboxX* List, Integer Index, TPoint Point, TMouseButton,
                                         TShiftState Shift, bool& CloseFlag) {
  CloseFlag = false;
  TColumnX* column = ListColumn(List);
  if (!column) return;
  TSTColumnFilterX* filter = column->STFilter();
  const bool pressedHere = filter->PressedItem() == Index;
  filter->SetPressedItem(-1);
  if (pressedHere) {
    // A mouse toggle switches on multi-check, so ExecuteItem keeps the other checks. The selection
    // then moves to the item under the pointer.
    filter->SetMultiCheck(true);
    ExecuteItem(List, Index, Point, Shift);
    const Integer under = List->ItemAtPos(Point, true);
    if (under >= 0) List->SetItemIndex(under);
  }
  List->RedrawItem(Index);
}

void TPopupListboxItemXData::ExecuteItem(TPopupListboxX* List, Integer Index, TPoint, TShiftState) {
  TColumnX* column = ListColumn(List);
  if (!column || Index < 0) return;
  TSTColumnFilterX* filter = column->STFilter();
  // ListUpdating blocks FinishDropDown and CloseFilterList while the checks change. The guard
  // clears it on every exit.
  filter->SetListUpdating(true);
  TScopeGuard updated([filter] { filter->SetListUpdating(false); });
  std::vector<bool>& checks = filter->CheckStates();
  // Grows the vector with unchecked entries so that Index is always in range.
  if (size_t(Index) >= checks.size()) checks.resize(size_t(Index) + 1, false);
  // An entry chosen by closing the list, with no click or Space before, keeps only its value.
  if (!filter->MultiCheck()) std::fill(checks.begin(), checks.end(), false);
  // In single-choice mode, checks {1,0,1} with Index 1 are first cleared and then become {0,1,0}.
  checks[size_t(Index)] = !checks[size_t(Index)];
  // The list's source items are used when it has them, else its shown items.
  TStrings* items = List->SourceItems() ? List->SourceItems() : List->Items();
  filter->FilterTextFromCheckedItems(items);
  List->RedrawItem(Index);
}
