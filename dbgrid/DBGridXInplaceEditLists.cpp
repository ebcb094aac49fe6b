// The drop-down lists of the grid's in-place editor: the pick list, the column's lookup grid,
// the month calendar and the calculator open under the cell, take the keys that steer them and
// hand their value to the cell when they close; the recent values follow the typed text.
#include "dbgrid/DBGridXInplaceEdit.h"
#include "dbgrid/DBLookupGridX.h"
#include "grid/CalculatorX.h"
#include "grid/DBCtrlsX.h"
#include "grid/MRUListX.h"
#include "grid/PopupListboxX.h"
#include "grid/PopupMonthCalendarX.h"
#include "grid/SizeGripX.h"
#include "platform/ui/Forms.h"
#include <QApplication>
#include <cmath>
#include "platform/rtl/ScopeGuards.h"

namespace {
// True for small integer, integer, single, double and currency variants; any other type, such as
// null, string or date, gives false, so the calculator's value reaches the cell only when it is a
// number.
bool NumberVariant(const Variant& Value) {
  switch (Value.VarType()) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: return true;
    default: return false;
  }
}
}  // namespace

// ---- opening

void TDBGridInplaceEdit::OpenList() {
  TColumnX* column = Column();
  // Nothing opens while a list already shows, when the style chose no list, or when the grid has
  // no current column.
  if (FListVisible || !FActiveList || !column) return;
  // Pick and data lists start at the editor's width; OpenDataList and OpenPickList may then widen
  // them, but never narrow them below it.
  if (FActiveList == FPickList || FActiveList == FDataList) FActiveList->SetWidth(Width());
  if (FStyle == iesDataListX) {
    // Without the column's list data set the data list stays closed and FListVisible stays false.
    if (!column->ListDataSet()) return;
    OpenDataList();
  } else if (FActiveList == FCalendar) {
    FCalendar->SetColor(Color());
    FCalendar->Font()->Assign(Font());
    TDateTime date = Date();
    // The calendar starts on the editor's date. Text that does not parse falls back to the field's
    // date, or to today when there is no field or the field holds 0.
    if (!Text().isEmpty()) {
      try {
        date = StrToDateTime(Text());
      } catch (const Exception&) {
        TField* field = column->Field();
        date = field && field->AsDateTime() != 0 ? field->AsDateTime() : Date();
      }
    }
    FCalendar->SetDate(date);
  } else if (FActiveList == FCalculator) {
    const Extended value = Text().isEmpty() ? 0 : StrToFloat(Text());
    static_cast<IPopupValueControlX*>(FCalculator)->SetValue(Variant(double(value)));
    static_cast<IPopupValueControlX*>(FCalculator)->SetFlat(DBGrid()->Flat());
    // Clears the selection, so the editor shows no selected text while the calculator has the
    // value.
    SetSelLength(0);
  } else if (FActiveList == FPickList) {
    OpenPickList();
  }
  // The recent-values box closes without taking its item, so it does not stay open beside the
  // list.
  CloseMRUList(false);
  TPoint topLeft;
  // The third argument is 1 in right-to-left mode and 0 otherwise; SetBounds then keeps the list's
  // own size at the place found.
  PlaceDropDownAtControl(this, FActiveList, BiDiMode() == bdRightToLeft ? 1 : 0, topLeft);
  FActiveList->SetBounds(topLeft.X, topLeft.Y, FActiveList->Width(), FActiveList->Height());
  FActiveList->SetVisible(true);
  if (FActiveList == FPickList) {
    // The size grip shows only where the column allows drop-down sizing. Resetting the user-sized
    // flag means CloseList writes a size back only if the user resizes during this drop-down.
    FPickList->SizeGrip()->ShowGrip(column->DropDownSizing());
    FPickList->SetUserSized(false);
  } else if (FActiveList == FDataList) {
    FDataList->SizeGrip()->ShowGrip(column->DropDownSizing());
    FDataList->SetSized(false);
  }
  FListVisible = true;
  Invalidate();
  FocusIfShown();
  // The default button stays drawn pressed while the list is open; CloseList releases it.
  if (TEditButtonControlX* button = ButtonControl(0)) button->SetHoldDown(true);
  FDroppedDown = true;
}

void TDBGridInplaceEdit::OpenDataList() {
  TColumnX* column = Column();
  TDataSet* list = column->ListDataSet();
  TField* field = column->Field();
  FDataList->SetColor(Color());
  FDataList->Font()->Assign(Font());
  FDataList->SpecRow()->Assign(column->DropDownSpecRow());
  // Example: a sequenced list with 3 records and DropDownRows 7 gives 3 rows. An empty or
  // unsequenced list gives 7.
  const Integer rows = list->IsSequenced() && list->RecordCount() > 0 &&
                               list->RecordCount() < Integer(column->DropDownRows())
                           ? list->RecordCount()
                           : Integer(column->DropDownRows());
  FDataList->SetShowTitles(column->DropDownShowTitles());
  FLookupSource->SetDataSet(list);
  // The grid loses its source while the key field, display fields and multi-title change, and gets
  // it back only after all of them are set.
  FDataList->SetListSource(nullptr);
  FDataList->SetKeyField(field->LookupKeyFields());
  column->HandLookupDisplayFields(FDataList);
  FDataList->SetAutoFitColWidths(false);
  FDataList->SetUseMultiTitle(column->DropDownBox()->UseMultiTitle());
  FDataList->SetListSource(FLookupSource.get());
  FDataList->SetRowCount(rows);
  // A DropDownWidth of -1 fits the columns plus the frame, other values of 0 or less use the
  // editor's width, and positive values are taken as they are. Example: 120 with a 200-pixel
  // editor still gives 200.
  Integer width = column->DropDownWidth() == -1 ? FDataList->ColumnsWidth() + FDataList->FrameSize()
                  : column->DropDownWidth() <= 0 ? Width()
                                                 : column->DropDownWidth();
  FDataList->SetWidth(std::max(width, Width()));
  // Selects the record whose key the grid holds for the cell.
  FDataList->SetKeyValue(DBGrid()->EditKeyValue());
  // Cleared here so that CloseList saves the spec row only after columns move during this
  // drop-down.
  FListColumnsMoved = false;
  FDataList->OnColumnMoved = [this](TObject* Sender, Integer FromIndex, Integer ToIndex) {
    DataListColumnMoved(Sender, FromIndex, ToIndex);
  };
  // Fitting stays off while the list is built and only now follows the column's setting.
  FDataList->SetAutoFitColWidths(column->DropDownBox()->AutoFitColWidths());
}

void TDBGridInplaceEdit::OpenPickList() {
  TColumnX* column = Column();
  TStrings* picks = column->PickList();
  const bool keys = column->KeyList()->Count() > 0;
  FPickList->SetColor(Color());
  FPickList->Font()->Assign(Font());
  FPickList->SetItemHeight(FPickList->MeasureTextHeight());
  FPickList->Items()->Clear();
  // With a key list, items stop at the shorter of the two lists, so every item index has a key.
  const Integer count = keys ? std::min(column->KeyList()->Count(), picks->Count()) : picks->Count();
  for (Integer i = 0; i < count; ++i) FPickList->Items()->AddObject(picks->Strings(i), picks->Objects(i));
  // Example: no picks give 1 row; 12 picks with DropDownRows 8 give 8 rows. Each row is one item
  // height, plus 4 pixels.
  const Integer rows = std::max<Integer>(1, std::min<Integer>(count, Integer(column->DropDownRows())));
  FPickList->SetHeight(rows * FPickList->ItemHeight() + 4);
  TField* field = column->Field();
  // A null field selects nothing; otherwise the first item whose whole text equals the editor's
  // text, ignoring case, is selected.
  if (!field || field->IsNull()) FPickList->SetItemIndex(-1);
  else FPickList->SetItemIndex(keys ? FindListItem(picks, Text(), false) : FindListItem(FPickList->Items(), Text(), false));
  Integer width = FPickList->ClientWidth();
  // The list widens to its widest text plus 4 pixels but keeps at least its current client width.
  for (Integer i = 0; i < count; ++i) width = std::max(width, FPickList->Canvas()->TextWidth(picks->Strings(i)) + 4);
  FPickList->SetClientWidth(width);
}

// ---- closing

void TDBGridInplaceEdit::CloseList(bool Accept) {
  Variant value = Variant::Null();
  if (!FListVisible) return;
  if (TEditButtonControlX* button = ButtonControl(0)) button->SetHoldDown(false);
  // The button is released even when FKeepListOpen keeps the list up; in that case nothing else
  // changes.
  if (FKeepListOpen) return;
  // Cancels any mouse capture, so a drag in progress does not continue on a hidden list.
  if (TControl* capture = GetCaptureControl()) capture->Perform(WM_CANCELMODE);
  TColumnX* column = Column();
  TCustomDBGridX* grid = DBGrid();
  if (FActiveList == FDataList && FDataList) {
    // The value is read before the list hides and loses its source.
    value = FDataList->KeyValue();
    if (FDataList->Sized() && column) {
      column->SetDropDownRows(Cardinal(FDataList->RowCount()));
      column->SetDropDownWidth(FDataList->Width());
    }
    if (FListColumnsMoved && column) column->DropDownSpecRow()->SetCellsText(FDataList->SpecRow()->CellsText());
  } else if (FActiveList == FPickList && FPickList) {
    const Integer index = FPickList->ItemIndex();
    // With a key list the value is the key at the chosen index, otherwise the item's text; with no
    // item chosen it stays null.
    if (index >= 0 && column)
      value = column->KeyList()->Count() > 0 ? Variant(column->KeyList()->Strings(index))
                                              : Variant(FPickList->Items()->Strings(index));
    if (FPickList->UserSized() && column) {
      // Example: a 100-pixel client with 16-pixel items stores 6 rows, and never fewer than 1.
      column->SetDropDownRows(Cardinal(std::max<Integer>(1, FPickList->ClientHeight() / std::max<Integer>(1, FPickList->ItemHeight()))));
      column->SetDropDownWidth(FPickList->Width());
    }
  }
  FActiveList->SetVisible(false);
  FDroppedDown = false;
  FListVisible = false;
  if (FActiveList == FDataList && FDataList) {
    FDataList->SetAutoFitColWidths(false);
    FDataList->SetListSource(nullptr);
  }
  FLookupSource->SetDataSet(nullptr);
  Invalidate();
  // Without a column nothing is accepted or restored, and focus does not go back to the grid.
  if (!column) return;
  if (Accept) {
    if (FActiveList == FDataList && FDataList) {
      AcceptDataList(value);
    } else if (FActiveList == FCalendar && FCalendar) {
      if (column->CanEditValue(true) && grid->BeginCellEdit()) {
        TField* field = column->Field();
        TDateTime old = 0;
        // Example: an old value of 45000.4375 and a chosen day of 45010 store 45010.4375, so the
        // time of day is kept. Text that does not parse keeps no time.
        if (!TryStrToDateTime(field->Text(), old)) old = 0;
        const TDateTime day = std::floor(FCalendar->Date());
        const TDateTime chosen = day + (old - std::floor(old));
        column->ApplyValue(DateToStr(day), Variant::FromDate(chosen), false);
      }
    } else if (FActiveList == FCalculator && FCalculator) {
      const Variant number = static_cast<IPopupValueControlX*>(FCalculator)->GetValue();
      // The number goes in only when the column can be edited, the cell edit begins and the value
      // is numeric. The checks short-circuit in that order, so BeginCellEdit runs only after
      // CanEditValue passes.
      if (column->CanEditValue(true) && grid->BeginCellEdit() && NumberVariant(number)) {
        SetText(FloatToStr(number.AsDouble()));
        grid->SetEditorText(Text());
        SelectAll();
      }
    } else if (FActiveList == FPickList && FPickList) {
      if (!value.IsNull() && grid->BeginCellEdit()) {
        const Integer index = FPickList->ItemIndex();
        // With keys the editor shows the item's display text while the grid's editor text follows
        // it; a null value, meaning nothing chosen, changes nothing.
        if (column->KeyList()->Count() > 0 && index >= 0) SetText(FPickList->Items()->Strings(index));
        else if (column->KeyList()->Count() == 0) SetText(value.AsString());
        grid->SetEditorText(Text());
        UpdateImageIndex();
      }
    }
  } else if (FActiveList == FDataList || FActiveList == FPickList) {
    // A rejected list restores the cell's text, which SetListText left untouched in the grid while
    // the user browsed.
    SetText(grid->EditorText());
  }
  // Focus returns to the grid only if it can take focus and the editor does not hold it.
  if (grid->CanFocus() && !Focused()) grid->SetFocus();
}

void TDBGridInplaceEdit::AcceptDataList(const Variant& Value) {
  TColumnX* column = Column();
  TCustomDBGridX* grid = DBGrid();
  TField* field = column->Field();
  // The checks short-circuit in order, so BeginCellEdit runs before the column's CanEditValue
  // check; any failure leaves the cell as it is.
  if (!field || !TCustomDBGridX::FieldCanModifyX(field) || !grid->BeginCellEdit() || !column->CanEditValue(true)) return;
  {
    // A key the field refuses leaves the field's own text in the editor.
    TScopeGuard refused([this, field] { SetText(field->Text() + u' '); });
    // If any of these four steps throws, the guard runs while unwinding and puts the field's text
    // in the editor; the exception still propagates.
    field->DataSet()->Edit();
    if (grid->GridDataLink()->Editing()) grid->GridDataLink()->MarkModified();
    grid->SetEditKeyValue(Value);
    grid->SetEditorText(FDataList->DisplayText());
    refused.Dismiss();
  }
  // On success both the editor and the grid's editor text show the list's display text.
  SetText(FDataList->DisplayText());
  grid->SetEditorText(Text());
  SelectAll();
}

void TDBGridInplaceEdit::DataListCloseUp(TObject*, bool Accept) { CloseList(Accept); }

void TDBGridInplaceEdit::DataListColumnMoved(TObject*, Integer, Integer) { FListColumnsMoved = true; }

void TDBGridInplaceEdit::PickListMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  // Releasing the left button inside the list accepts; releasing it outside, after dragging out,
  // closes without taking a value.
  if (Button == mbLeft) CloseList(PtInRect(FPickList->ClientRect(), TPoint(X, Y)));
}

// Lets a press on a button, dragged into the open list, go on there. The button gives up capture
// and the list gets a left-button-down at the mapped point. The method returns false when no list
// shows, the sender does not hold capture, or the point lies outside the data area or client rect.
bool TDBGridInplaceEdit::PassDragToList(TObject* Sender, Integer X, Integer Y) {
  auto* button = dynamic_cast<TControl*>(Sender);
  if (!FListVisible || !FActiveList || !button || !button->MouseCapture()) return false;
  const TPoint point = FActiveList->ScreenToClient(button->ClientToScreen(TPoint(X, Y)));
  const TRect area = FActiveList == FDataList ? FDataList->DataAreaRect() : FActiveList->ClientRect();
  if (!PtInRect(area, point)) return false;
  button->SetMouseCapture(false);
  FActiveList->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(point));
  return true;
}

// ---- keys

void TDBGridInplaceEdit::HandleListKeys(Word& Key, TShiftState Shift, bool KeyDownMessage) {
  TColumnX* column = Column();
  const bool alt = Shift.Contains(ssAlt);
  const bool calculator = FActiveList && FActiveList == FCalculator;
  // Enter and Escape close an open list, with Enter accepting, unless Alt is held or the
  // calculator is open; the calculator receives those keys itself through RouteListKey.
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && FListVisible && !alt && !calculator) {
    bool accept = Key == VK_RETURN;
    // With an OnNotInList handler, Enter accepts only when the editor's text is found, ignoring
    // case, in the list's result field; otherwise the list closes as if Escape were pressed.
    if (accept && FStyle == iesDataListX && column && column->OnNotInList) {
      TDataSet* list = column->ListDataSet();
      TField* field = column->Field();
      const bool found = list && list->Active() && field &&
                         list->Locate(field->LookupResultField(), Variant(Text()), TLocateOptions{loCaseInsensitive});
      if (!found) accept = false;
    }
    CloseList(accept);
    // RouteListKey drops the Enter, line-feed or Escape character that follows, so it never
    // reaches the edit control or the grid.
    FDropNextChar = true;
    Key = 0;
    return;
  }
  // Only key-down messages open or close a list: characters share their codes with other keys.
  if (!KeyDownMessage) return;
  // Ctrl alone with Enter opens the list; Ctrl+Enter arrives as a line-feed character, which
  // FDropNextChar also drops.
  if (Key == VK_RETURN && Shift == TShiftState{ssCtrl} && !FListVisible) {
    OpenList();
    FDropNextChar = true;
    Key = 0;
  } else if ((Key == VK_UP || Key == VK_DOWN) && alt) {
    // Alt+Up or Alt+Down toggles the list, and closing this way accepts.
    if (FListVisible) CloseList(true);
    else OpenList();
    Key = 0;
  }
}

bool TDBGridInplaceEdit::RouteListKey(TMessage& Message) {
  const bool keyDown = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
  const bool character = Message.Msg == WM_CHAR;
  if (!keyDown && !character) return false;
  // The flag is cleared by the first character that follows, whatever it is; only Enter, line feed
  // and Escape are swallowed.
  if (character && FDropNextChar) {
    FDropNextChar = false;
    const WPARAM code = Message.WParam;
    if (code == VK_RETURN || code == u'\n' || code == VK_ESCAPE) return true;
  }
  const bool listStyle = FStyle == iesPickListX || FStyle == iesDataListX || FStyle == iesDateX ||
                         FStyle == iesAltDateX || UsesCalculator();
  Word key = Word(Message.WParam);
  if (listStyle) {
    HandleListKeys(key, KeyDataToShiftState(Message.LParam), keyDown);
    // Writes the possibly zeroed key back, so a consumed key goes no further.
    Message.WParam = key;
    if (key == 0) return true;
  }
  TColumnX* column = Column();
  // With AutoDropDown, a printable character opens the list and still reaches the editor. After
  // that only the calculator takes characters.
  if (character && key >= 32 && !FListVisible && column && column->AutoDropDown()) OpenList();
  if (!FListVisible || !FActiveList) return false;
  if (FActiveList == FCalculator) {
    // The calculator gets backspace, Enter, Escape and printable ASCII characters; its key-downs
    // go to the editor.
    if ((character && (key == VK_BACK || key == VK_RETURN || key == VK_ESCAPE || (key >= 32 && key <= 126)))) {
      FCalculator->Perform(Message.Msg, Message.WParam, Message.LParam);
      return true;
    }
    return false;
  }
  if (!keyDown) return false;
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  const bool dateStyle = FStyle == iesDateX || FStyle == iesAltDateX;
  // Steering keys are Up, Down, Page Up and Page Down without Shift, Ctrl+Home and Ctrl+End, and
  // Left and Right in the date styles. Alt+Up and Alt+Down were already taken above.
  const bool steering = ((key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT) && !shift.Contains(ssShift)) ||
                        (shift.Contains(ssCtrl) && (key == VK_HOME || key == VK_END)) ||
                        (dateStyle && (key == VK_LEFT || key == VK_RIGHT));
  if (!steering) return false;
  if (FActiveList == FPickList) {
    // A page is the visible rows minus one, and at least 1. Example: a 96-pixel client with
    // 16-pixel items pages by 5.
    const Integer page = std::max<Integer>(1, FPickList->ClientHeight() / std::max<Integer>(1, FPickList->ItemHeight()) - 1);
    FPickList->SetItemIndex(ListIndexAfterKey(key, FPickList->ItemIndex(), FPickList->Count(), page));
    const Integer chosen = FPickList->ItemIndex();
    if (chosen >= 0 && FPickList->Items()->Strings(chosen) != Text()) SetListText(FPickList->Items()->Strings(chosen));
  } else if (FActiveList == FDataList) {
    Word listKey = key;
    // A copy is passed, so the list may zero it without touching the message.
    FDataList->KeyDown(listKey, shift);
    SetListText(FDataList->DisplayText());
  } else {
    // Here the list is the calendar, which takes the raw key message.
    FActiveList->Perform(Message.Msg, Message.WParam, Message.LParam);
  }
  return true;
}

bool TDBGridInplaceEdit::RouteMRUKey(TMessage& Message) {
  if (!MRUBoxDroppedDown()) return false;
  const bool keyDown = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
  const Word key = Word(Message.WParam);
  // Enter and Escape arrive as characters and close the box, with Enter taking the selected item.
  // Their key-downs are swallowed below, so the grid does not act on them.
  if (Message.Msg == WM_CHAR && (key == VK_RETURN || key == VK_ESCAPE)) {
    CloseMRUList(key == VK_RETURN);
    return true;
  }
  if (!keyDown) return false;
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  if ((key == VK_RETURN || key == VK_ESCAPE) && !shift.Contains(ssAlt)) return true;
  const bool moves = ((key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT) && !shift.Contains(ssAlt)) ||
                     (shift.Contains(ssCtrl) && (key == VK_HOME || key == VK_END));
  if (!moves) return false;
  const Integer last = FMRUBox->Count() - 1;
  const Integer index = FMRUBox->ItemIndex();
  // A page is the list's Rows setting, at least 1.
  const Integer rows = std::max<Integer>(1, FMRUList->Rows());
  Integer next = index;
  switch (key) {
    case VK_UP: next = index - 1; break;
    case VK_DOWN: next = index + 1; break;
    case VK_PRIOR: next = index - rows; break;
    case VK_NEXT: next = index + rows; break;
    case VK_HOME: next = 0; break;
    default: next = last; break;
  }
  // Example: 5 items, index 3 and Page Down with 8 rows gives 11, which is clamped to 4. With no
  // item selected, Down gives 0, and an empty box clamps to 0.
  FMRUBox->SetItemIndex(std::clamp<Integer>(next, 0, std::max<Integer>(last, 0)));
  return true;
}

// A list's current text shows in the editor; the grid's editor text stays what the cell had,
// so that closing the list without its value restores it.
void TDBGridInplaceEdit::SetListText(const String& Value) {
  {
    // FLoadingCell is raised only while SetText runs; the scope restores it even if SetText
    // throws.
    TFlagScopeX listText(FLoadingCell);
    SetText(Value);
  }
  SelectAll();
}

void TDBGridInplaceEdit::WndProc(TMessage& Message) {
  // List keys are tried first, then the recent-values box, and only then normal editing.
  if (RouteListKey(Message)) return;
  if (RouteMRUKey(Message)) return;
  TInplaceEdit::WndProc(Message);
}

// Presses beside the text (over the column's image or the tree indent) never reach the edit
// control, so they neither move the caret nor drop the selection.
void TDBGridInplaceEdit::DefaultHandler(TMessage& Message) {
  // Covers button presses, releases and double clicks of every mouse button. While the editor
  // holds capture they all pass, so a drag that began in the text goes on.
  if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK && GetCaptureControl() != this) {
    TRect text;
    Perform(EM_GETRECT, 0, LPARAM(&text));
    const Integer x = TWMMouse{Message}.XPos();
    if (x < text.Left || x >= text.Right) return;
  }
  TInplaceEdit::DefaultHandler(Message);
}

// ---- recent values

TMRUListboxX* TDBGridInplaceEdit::MRUBox() {
  // Created on first use through the virtual MakeMRUBox.
  if (!FMRUBox) FMRUBox = MakeMRUBox();
  return FMRUBox;
}

TMRUListboxX* TDBGridInplaceEdit::MakeMRUBox() {
  auto* box = new TMRUListboxX(this);
  box->SetVisible(false);
  box->SetCtl3D(false);
  // Hidden until OpenMRUList shows it, and its items are kept sorted.
  box->SetSorted(true);
  box->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    MRUBoxMouseUp(Sender, Button, Shift, X, Y);
  };
  return box;
}

// The dropped state lives in the recent-values list, and it counts only once the box exists.
bool TDBGridInplaceEdit::MRUBoxDroppedDown() const { return FMRUBox && FMRUList && FMRUList->DroppedDown(); }

void TDBGridInplaceEdit::FollowMRUText() {
  // Acts only once after each change the user made to the text.
  if (!FUserTextChanged) return;
  FUserTextChanged = false;
  // For a masked editor, blank means the text of the empty mask; otherwise it is the empty string.
  const String blank = IsMasked() ? Engine().TextFromEditText(Engine().EmptyEditText()) : String();
  if (MRUBoxDroppedDown() && Text() == blank) CloseMRUList(false);
  else if (FMRUList && FMRUList->Active() && IsWindowShown() && !FDroppedDown && Text() != blank) OpenMRUList();
}

void TDBGridInplaceEdit::OpenMRUList() {
  if (!FMRUList) return;
  TMRUListboxX* box = MRUBox();
  box->Items()->Clear();
  if (!FMRUList->CollectMatches(box->Items(), Text())) {
    // The user is typing ahead: the next key refills the list for the text it makes, and the
    // text stays as typed, unselected, so that key adds to it.
    FMRUList->FireCloseUp(false);
    HideMRUBox(false);
    return;
  }
  const Integer count = box->Items()->Count();
  const bool dropped = FMRUList->DroppedDown();
  // An open box with no matches closes; a closed box with no matches stays closed.
  if (dropped && count == 0) {
    CloseMRUList(false);
    return;
  }
  if (count == 0) return;
  TRect area;
  TextRect(area);
  // Colour, font, selection and width are set only the first time; a box already open only gets
  // new rows and a new position.
  if (!dropped) {
    box->SetColor(Color());
    box->Font()->Assign(Font());
    box->SetItemHeight(box->MeasureTextHeight());
    box->SetItemIndex(-1);
    // The box takes the list's stored width when it is wider than the text area, otherwise the
    // text area's width.
    box->SetWidth(FMRUList->Width() > area.Width() ? FMRUList->Width() : area.Width());
  }
  box->SizeToRows(std::min(count, FMRUList->Rows()));
  const TPoint origin = ClientToScreen(TPoint(0, 0));
  OffsetRect(area, origin.X, origin.Y);
  TPoint topLeft;
  // The box is placed under the text area in screen coordinates, with 0 whatever the reading
  // order.
  PlaceDropDownAtRect(area, box, 0, topLeft);
  box->SetBounds(topLeft.X, topLeft.Y, box->Width(), box->Height());
  if (dropped) return;
  box->SetVisible(true);
  box->SizeGrip()->ShowGrip(true);
  box->UpdateScrollBar();
  FMRUList->SetDroppedDown(true);
  box->SetUserSized(false);
}

void TDBGridInplaceEdit::CloseMRUList(bool Accept) {
  if (!MRUBoxDroppedDown()) return;
  HideMRUBox(Accept);
  // Selects the text afterwards only while the editor has focus.
  if (Focused()) SelectAll();
}

void TDBGridInplaceEdit::HideMRUBox(bool Accept) {
  if (!MRUBoxDroppedDown()) return;
  if (TControl* capture = GetCaptureControl()) capture->Perform(WM_CANCELMODE);
  // Must come before SetDroppedDown(false), because MRUSizeChanged does nothing once the box no
  // longer counts as dropped.
  if (FMRUBox->UserSized()) MRUSizeChanged();
  FMRUBox->SetVisible(false);
  FMRUList->SetDroppedDown(false);
  TCustomDBGridX* grid = DBGrid();
  // The item is taken only if the editor is not read-only and the data link enters edit mode; with
  // no item selected nothing changes.
  if (Accept && !ReadOnly() && grid->GridDataLink()->Edit()) {
    const Integer index = FMRUBox->ItemIndex();
    if (index >= 0) {
      SetText(FMRUBox->Items()->Strings(index));
      grid->SetEditorText(Text());
    }
  }
}

void TDBGridInplaceEdit::MRUBoxMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  if (Button == mbLeft) CloseMRUList(PtInRect(FMRUBox->ClientRect(), TPoint(X, Y)));
}

void TDBGridInplaceEdit::MRUSizeChanged() {
  if (!MRUBoxDroppedDown()) return;
  // Example: a 130-pixel client with 16-pixel items stores 8 rows.
  FMRUList->SetRows(std::max<Integer>(1, FMRUBox->ClientHeight() / std::max<Integer>(1, FMRUBox->ItemHeight())));
  FMRUList->SetWidth(FMRUBox->Width());
}

void TDBGridInplaceEdit::AcceptMRUItem(const String& Text, bool& Accept) {
  const String own = this->Text();
  // Prefix match against the editor's text. Example: with "ab" typed, "Abc" passes when case does
  // not matter and fails when it does. The hook may then change the answer.
  Accept = FMRUList && (FMRUList->CaseSensitive() ? Text.left(own.length()) == own : AnsiSameText(Text.left(own.length()), own));
  // The column the list belongs to asks.
  if (FMRUList && FMRUList->OnFilterHook) FMRUList->OnFilterHook(FMRUList->GetOwner(), Text, Accept);
}
