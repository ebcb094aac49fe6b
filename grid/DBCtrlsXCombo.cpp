#include "grid/DBCtrlsX.h"
#include "grid/PopupListboxX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/EventSource.h"
#include "platform/rtl/SysUtils.h"
#include <utility>

TCustomDBComboBoxX::TCustomDBComboBoxX(TComponent* AOwner)
    : TCustomDBEditX(AOwner),
      FItems(std::make_unique<TStringList>()),
      FKeyItems(std::make_unique<TStringListX>()),
      FDropDownBox(MakeDropDownBox()) {
  InitEditButton();
  FKeyItems->SetCaseSensitive(true);
  FItems->OnChange = [this](TObject*) { ItemsListChanged(); };
  FKeyItems->OnChange = [this](TObject*) { KeyListChanged(); };
}

TDropDownBoxX* TCustomDBComboBoxX::MakeDropDownBox() { return new TDropDownBoxX(); }

TCustomDBComboBoxX::~TCustomDBComboBoxX() {
  FItems->OnChange = nullptr;
  FKeyItems->OnChange = nullptr;
}

TStrings* TCustomDBComboBoxX::Items() const { return FItems.get(); }
void TCustomDBComboBoxX::SetItems(TStrings* Value) { FItems->Assign(Value); }
TStrings* TCustomDBComboBoxX::KeyItems() const { return FKeyItems.get(); }
void TCustomDBComboBoxX::SetKeyItems(TStrings* Value) { FKeyItems->Assign(Value); }

void TCustomDBComboBoxX::ItemsListChanged() {
  RecountItems();
  SyncItemIndex();
  DropFieldMaxLength();
}

void TCustomDBComboBoxX::KeyListChanged() {
  ItemsListChanged();
  HandleLinkData();
}

void TCustomDBComboBoxX::RecountItems() {
  FUsableItemCount = FItems->Count();
  FKeyMode = FKeyItems->Count() > 0;
  if (FKeyMode) {
    FUsableItemCount = std::min(FItems->Count(), FKeyItems->Count());
    SetTextDirect(String());
  }
  SyncReadOnly();
}

void TCustomDBComboBoxX::SyncItemIndex() {
  FItemIndex = FItems->IndexOf(EditText());
  if (FItemIndex >= FUsableItemCount) FItemIndex = -1;
  if (FListVisible) FList->SetItemIndex(FItemIndex);
  RefreshImageIndex();
}

Integer TCustomDBComboBoxX::NaturalImageIndex() {
  Integer index = FItemIndex;
  if (OnGetItemImageIndex) OnGetItemImageIndex(this, FItemIndex, index);
  return index;
}

void TCustomDBComboBoxX::EnsureItems() {
  if (FItems->Count() == 0 && OnRequestItems) OnRequestItems(this);
}

void TCustomDBComboBoxX::SelectItem(Integer Index) {
  if (Index == FItemIndex) return;
  EnsureItems();
  if (Index < 0 || Index >= FUsableItemCount) {
    FItemIndex = -1;
    FKeyValue = Variant::Null();
    RefreshImageIndex();
    if (FListVisible) FList->SetItemIndex(-1);
    TCustomDBEditX::LoadText(String());
    return;
  }
  FItemIndex = Index;
  if (FKeyMode) FKeyValue = Variant(FKeyItems->Strings(Index));
  RefreshImageIndex();
  if (FListVisible) FList->SetItemIndex(Index);
  SetEditTextDirect(FItems->Strings(Index));
}

void TCustomDBComboBoxX::SelectedItemIndex(Integer Index) {
  SetFromCode([&] { SelectItem(Index); });
}

TAlignment TCustomDBComboBoxX::NaturalAlignment() const {
  return FKeyMode ? taLeftJustify : TCustomDBEditX::NaturalAlignment();
}

Variant TCustomDBComboBoxX::ReadValue() { return FKeyMode ? FKeyValue : TCustomDBEditX::ReadValue(); }

bool TCustomDBComboBoxX::AcceptsChar(const String& Ch) { return FKeyMode || TCustomDBEditX::AcceptsChar(Ch); }

void TCustomDBComboBoxX::DropFieldMaxLength() {
  if (FKeyMode) SetMaxLength(0);
  else TCustomDBEditX::DropFieldMaxLength();
}

void TCustomDBComboBoxX::SyncReadOnly() {
  if (!FKeyMode) {
    TCustomDBEditX::SyncReadOnly();
    return;
  }
  // The shown text of a key-mode box is never typed: characters search the items.
  SetWindowReadOnly(true);
}

void TCustomDBComboBoxX::Clear() {
  if (FKeyMode) SetValue(Variant::Null());
  else TCustomDBEditX::Clear();
}

void TCustomDBComboBoxX::CMEnter(TMessage& Message) {
  TCustomDBEditX::CMEnter(Message);
  if (FKeyMode) SyncReadOnly();
}

void TCustomDBComboBoxX::LoadText(const String& Text) {
  if (!FKeyMode) {
    TCustomDBEditX::LoadText(Text);
    SyncItemIndex();
    return;
  }
  const Integer index = FItems->IndexOf(Text);
  if (index < 0 || index >= FUsableItemCount) return;
  FItemIndex = index;
  FKeyValue = Variant(FKeyItems->Strings(index));
  RefreshImageIndex();
  if (FListVisible) FList->SetItemIndex(index);
  TCustomDBEditX::LoadText(Text);
}

void TCustomDBComboBoxX::LoadValue(const Variant& V) {
  if (!FKeyMode) {
    TCustomDBEditX::LoadValue(V);
    SyncItemIndex();
    return;
  }
  FKeyValue = V;
  FItemIndex = -1;
  String text;
  if (!V.IsNull() && !V.IsEmpty()) {
    const Integer index = FKeyItems->IndexOf(VarToStr(V));
    if (index >= 0 && index < FUsableItemCount) {
      FItemIndex = index;
      text = FItems->Strings(index);
    }
  }
  RefreshImageIndex();
  if (FListVisible) FList->SetItemIndex(FItemIndex);
  SetEditTextDirect(text);
}

void TCustomDBComboBoxX::FieldValueChanged() {
  TField* field = DataLink()->FirstField();
  if (field) {
    FollowFieldAlignment(field);
    if (!EditMaskAssigned()) TCustomMaskEdit::SetEditMask(field->EditMask());
    if (!FKeyMode && !Designing() && (field->DataType() == ftString || field->DataType() == ftWideString) &&
        MaxLength() == 0)
      SetMaxLength(field->Size());
    if ((IsFocusedState() && DataLink()->CanChange()) || FKeyMode) {
      // The key is the field's edit text, '' for an empty field: an empty key in KeyItems
      // names the item an empty field shows.
      LoadValue(Variant(field->Text()));
    } else {
      SetEditText(field->DisplayText());
      SyncItemIndex();
    }
  } else {
    // A field's mask leaves with the field.
    if (!EditMaskAssigned()) TCustomMaskEdit::SetEditMask(String());
    if (!IsUnbound()) LoadValue(Variant::Null());
    else if (FKeyMode) LoadValue(DataLink()->UnboundValue());
    else SetEditText(VarToStr(DataLink()->UnboundValue()));
  }
  SetModified(false);
}

void TCustomDBComboBoxX::PostToField() {
  if (!IsUnbound() || FKeyMode) DataLink()->WriteText(VarToStr(ReadValue()));
  else DataLink()->WriteText(EditText());
}

void TCustomDBComboBoxX::StoreValue() {
  if (OnNotInList && FItemIndex == -1) {
    bool recheck = false;
    OnNotInList(this, EditText(), recheck);
  }
  TCustomDBEditX::StoreValue();
}

void TCustomDBComboBoxX::Change() {
  TCustomDBEditX::Change();
  if (FKeyMode) return;
  SyncItemIndex();
  if (FPendingKey.isNull()) return;
  const QChar key = std::exchange(FPendingKey, QChar());
  // Taken by the window, the character stands where it was typed. A change that does not show
  // it there is no typing: the window refused the character (the box full or read-only) and
  // this change came later, from code or the field, and completes nothing.
  const bool taken = key == u'\b' ? EditText() == FPendingBackspaced : EditText().mid(FPendingCaret, 1) == key;
  if (!taken) return;
  CompleteAfterTyping(key, FPendingCaret);
}

Integer TCustomDBComboBoxX::FindItemText(const String& Search, bool Partial) const {
  for (Integer i = 0; i < FUsableItemCount; ++i) {
    const String item = Partial ? FItems->Strings(i).left(Search.size()) : FItems->Strings(i);
    if (AnsiCompareText(item, Search) == 0) return i;
  }
  return -1;
}

bool TCustomDBComboBoxX::LocateText(const String& Text, bool Partial) {
  if (!EditCanModify()) return false;
  const Integer previous = FItemIndex;
  // A failed lookup leaves the previous item chosen.
  TScopeGuard keepPrevious([this, previous] { FItemIndex = previous; });
  const Integer index = FindItemText(Text, Partial);
  if (index < 0) {
    if (!FKeyMode) FItemIndex = -1;
  } else {
    SelectItem(index);
    // The part the user has not typed stays selected, so typing on replaces it.
    SetSelStart(Integer(Text.size()));
    SetSelLength(Integer(EditText().size()) - Integer(Text.size()));
  }
  keepPrevious.Dismiss();
  return FItemIndex != previous;
}

void TCustomDBComboBoxX::SearchTyped(const String& Str) {
  if ((!IsUnbound() && !DataLink()->FirstField()) || !EditCanModify()) return;
  if (Str == QStringLiteral("\b")) {
    const Integer length = Integer(EditText().size());
    if (SelStart() == 0 && SelLength() == length) {
      SetSelStart(std::max<Integer>(0, length - 1));
      SetSelLength(1);
    } else {
      const Integer start = std::max<Integer>(0, SelStart() - 1);
      SetSelStart(start);
      SetSelLength(length - start);
    }
    return;
  }
  const String search = EditText().left(SelStart()) + Str;
  EnsureItems();
  LocateText(search, true);
}

void TCustomDBComboBoxX::CompleteAfterTyping(QChar Key, Integer OldCaret) {
  const bool atEnd = SelStart() == EditText().size() && SelLength() == 0;
  if (!atEnd || Key == u'\b') {
    EnsureItems();
    if (LocateText(Text(), false)) {
      SetSelStart(OldCaret);
      SetSelLength(Integer(EditText().size()) - OldCaret);
    }
  } else {
    SearchTyped(String());
  }
}

void TCustomDBComboBoxX::StepItem(bool Up) {
  if (!EditCanModify()) return;
  const Integer previous = FItemIndex;
  if (Up) {
    if (FItemIndex > 0) SelectItem(FItemIndex - 1);
    else if (FItemIndex == -1) SelectItem(FUsableItemCount - 1);
  } else if (FItemIndex + 1 < FUsableItemCount) {
    SelectItem(FItemIndex + 1);
  }
  if (FItemIndex != previous) SelectAll();
}

void TCustomDBComboBoxX::KeyDown(Word& Key, TShiftState Shift) {
  if (FKeyMode && Key == VK_DELETE && !ReadOnly()) {
    // Holder, OnKeyDown and the buttons' shortcuts see Delete as in any edit; the key's text is
    // no text to delete, so what they leave of it clears the item instead.
    ShowKeyToHolder(Key, Shift);
    if (Key != 0) TCustomEdit::KeyDown(Key, Shift);
    if (Key != 0 && !PressButtonByShortCut(Key, Shift)) {
      const TField* field = DataLink()->FirstField();
      if ((IsUnbound() || (field && !field->Required())) && EditCanModify()) LoadValue(Variant::Null());
    }
    Key = 0;
    return;
  }
  TCustomDBEditX::KeyDown(Key, Shift);
  if (FKeyMode && Key == VK_INSERT && Shift == TShiftState{ssShift}) {
    // As Ctrl+V: the read-only key-mode window pastes nothing; the box searches the clipboard.
    Perform(WM_PASTE);
    Key = 0;
    return;
  }
  // A wrapping box keeps Up and Down for its lines unless its whole text is selected.
  const bool wholeText = SelStart() == 0 && SelLength() == Integer(EditText().size());
  if ((Key == VK_UP || Key == VK_DOWN) && !ReadOnly() && (!WordWrap() || wholeText)) {
    StepItem(Key == VK_UP);
    Key = 0;
  }
}

// A character the holder and OnKeyPress let through opens the list when the box asks for it.
void TCustomDBComboBoxX::DropDownOnTyping(QChar Key) {
  if (FDropDownBox->AutoDrop && !FListVisible && Key.unicode() >= 32) OpenDropDown();
}

void TCustomDBComboBoxX::KeyPress(QChar& Key) {
  if (FListVisible && (Key == u'\r' || Key == QChar(27))) {
    FinishDropDown(Key == u'\r');
    Key = QChar();
    return;
  }
  if (FKeyMode && !ReadOnly() && (Key == u'\b' || Key.unicode() >= 32)) {
    ShowKeyPressToHolder(Key);
    if (!Key.isNull() && OnKeyPress) OnKeyPress(this, Key);
    if (!Key.isNull()) {
      DropDownOnTyping(Key);
      SearchTyped(WholeCharacter(Key));
    }
    Key = QChar();
    return;
  }
  if (FKeyMode && Key.unicode() == 22) {
    // The key-mode window is read-only and pastes nothing itself: Ctrl+V is the box's paste,
    // which searches the items for the clipboard's text.
    ShowKeyPressToHolder(Key);
    if (!Key.isNull() && OnKeyPress) OnKeyPress(this, Key);
    if (Key.unicode() == 22) Perform(WM_PASTE);
    Key = QChar();
    return;
  }
  FPendingKey = QChar();
  const QChar typed = Key;
  const Integer oldCaret = SelStart(), oldLength = SelLength();
  TCustomDBEditX::KeyPress(Key);
  DropDownOnTyping(Key);
  // Completion runs once the window has taken the character (see Change): the one the key
  // handlers and the letter case left, or for Backspace the text without the selection or
  // the character before the caret.
  const bool ctrl = ReadKeyboardShiftState().Contains(ssCtrl);
  if (!FKeyMode && !Key.isNull() && typed != u'.' && !ctrl) {
    FPendingKey = Key;
    FPendingCaret = oldCaret;
    if (Key == u'\b') {
      FPendingBackspaced = EditText();
      if (oldLength > 0) FPendingBackspaced.remove(oldCaret, oldLength);
      else if (oldCaret > 0) FPendingBackspaced.remove(oldCaret - 1, 1);
    }
  }
}

bool TCustomDBComboBoxX::IsKeyModeTextMouse(const TMessage& Message) const {
  if (!FKeyMode || Message.Msg < WM_LBUTTONDOWN || Message.Msg > WM_MBUTTONDBLCLK) return false;
  return !PtInRect(ButtonsRect(), LParamToPoint(Message.LParam));
}

void TCustomDBComboBoxX::DefaultHandler(TMessage& Message) {
  // The text of a key-mode box is no text to select: the window never sees the mouse
  // buttons over it. A right-button release still asks for the context menu.
  if (IsKeyModeTextMouse(Message)) {
    if (Message.Msg == WM_RBUTTONUP) {
      const TPoint screen = ClientToScreen(LParamToPoint(Message.LParam));
      Perform(WM_CONTEXTMENU, 0, PointToLParam(screen));
    }
    return;
  }
  TCustomDBEditX::DefaultHandler(Message);
}

void TCustomDBComboBoxX::Click() {
  TCustomDBEditX::Click();
  // The click that ends the press which opened the list leaves it open; the next closes it.
  if (FListVisible && !NoClickCloseUp()) FinishDropDown(false);
  SetNoClickCloseUp(false);
}

void TCustomDBComboBoxX::Dispatch(TMessage& Message) {
  if (FKeyMode && Message.Msg == WM_LBUTTONDOWN && PtInRect(TextAreaRect(), LParamToPoint(Message.LParam)) &&
      CanUseButtons() && !DroppedDown()) {
    // A press on the text of a key-mode box opens its list, as the button does; the item's
    // image beside it is no text. The box takes the focus before the press is handled, as a
    // window does on its own press, so the press keeps the mouse for a drag into the list.
    if (CanFocus()) SetFocus();
    TCustomDBEditX::Dispatch(Message);
    OpenDropDown();
    SetNoClickCloseUp(true);
    return;
  }
  if (FKeyMode && Message.Msg == WM_CONTEXTMENU && HandlingWindowEvent(this) && LParamToPoint(Message.LParam).X >= 0) {
    // The window system's own menu request follows a press the window never saw.
    Message.Result = 1;
    return;
  }
  if (FListVisible && Message.Msg == CM_MOUSEWHEEL) {
    // The wheel scrolls the open list instead of stepping the item.
    Message.Result = FList->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
    if (Message.Result != 0) return;
  }
  if (FListVisible) {
    if (Message.Msg == WM_KILLFOCUS || Message.Msg == CM_EXIT) FinishDropDown(false);
    // Typed characters stay text even where their codes equal those of the keys below
    // ('!', '"', '&', '('): only key presses move in the list.
    const bool key = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
    const Word code = Word(Message.WParam);
    const TShiftState shift = ReadKeyboardShiftState();
    const bool ctrl = shift.Contains(ssCtrl);
    if (key && ButtonIndexOfShortCut(code, shift) < 0 &&
        (code == VK_PRIOR || code == VK_NEXT || code == VK_UP || code == VK_DOWN ||
         (ctrl && (code == VK_HOME || code == VK_END)))) {
      // The open list takes the keys that move in it, with Alt too, unless they press a button.
      const Integer page = std::max<Integer>(1, FDropDownBox->Rows - 1);
      FList->SetItemIndex(ListIndexAfterKey(code, FList->ItemIndex(), FList->Count(), page));
      return;
    }
    if (Message.Msg == CM_WANTSPECIALKEY && (code == VK_RETURN || code == VK_ESCAPE)) {
      Message.Result = 1;
      return;
    }
  }
  if (Message.Msg == WM_PASTE && FKeyMode) {
    // A key-mode box has no text of its own to paste into: the pasted text is searched.
    if (!ReadOnly() && Clipboard()->HasFormat(CF_TEXT)) SearchTyped(Clipboard()->AsText());
    return;
  }
  TCustomDBEditX::Dispatch(Message);
}

void TCustomDBComboBoxX::StepByUser(bool Up) { StepItem(Up); }
