#include "grid/DBCtrlsX.h"
#include "grid/GridFoundationX.h"
#include "grid/ToolTipsWindow.h"
#include "grid/ButtonFacesX.h"
#include "grid/MRUListX.h"
#include "grid/PopupListboxX.h"
#include "grid/PlatformShimsX.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/InputMethod.h"
#include "platform/ui/PendingMessages.h"
#include "platform/rtl/SysUtils.h"
#include <algorithm>

TCustomDBEditX::TCustomDBEditX(TComponent* AOwner)
    : TCustomMaskEdit(AOwner), FDataLink(MakeDataLink()) {
  InitializeGridFoundation();
  FControlStyle.Include(csCaptureMouse);
  FControlStyle.Include(csReplicatable);
  FDataLink->BoundControl = this;
  FDataLink->DataChangeHandler = [this](TObject*) { HandleLinkData(); };
  FDataLink->EditingChangeHandler = [this](TObject*) { HandleLinkEditing(); };
  FDataLink->UpdateDataHandler = [this](TObject*) { HandleLinkUpdate(); };
  FDataLink->ActiveChangeHandler = [this](TObject*) { HandleLinkActive(); };
  FEditImage.reset(MakeEditImage());
  FMRUList = std::make_unique<TMRUListX>(this);
  FMRUList->OnDropDownHook = [this](TMRUListX*) { RecentListOpening(); };
  FMRUList->OnCloseUpHook = [this](TMRUListX*, bool Accept) { RecentListClosed(Accept); };
  InitEditButton();
  FEditButtons = std::make_unique<TEditButtonsX>(this, ItemClassOf<TVisibleEditButtonX>());
  FEditButtons->OnChanged = [this](TCollectionItem*) { ButtonsChanged(); };
  SyncReadOnly();
}

void TCustomDBEditX::InitEditButton() {
  FEditButton.reset(MakeEditButton());
  FEditButton->OnChanged = [this](TEditButtonX*) { ButtonsChanged(); };
  ButtonsChanged();
}

TEditButtonX* TCustomDBEditX::MakeEditButton() { return new TEditButtonX(this); }

TFieldDataLinkX* TCustomDBEditX::MakeDataLink() { return new TFieldDataLinkX(); }

TEditImageX* TCustomDBEditX::MakeEditImage() { return new TEditImageX(this); }

void TCustomDBEditX::HandleLinkEditing() { LinkEditingChanged(); }

void TCustomDBEditX::HandleLinkUpdate() { StoreValue(); }

void TCustomDBEditX::HandleLinkActive() { LinkActiveChanged(); }

TCustomDBEditX::~TCustomDBEditX() {
  FDataLink->DataChangeHandler = nullptr;
  FDataLink->EditingChangeHandler = nullptr;
  FDataLink->UpdateDataHandler = nullptr;
  FDataLink->ActiveChangeHandler = nullptr;
}

String TCustomDBEditX::DataField() const { return FDataLink->FieldName(); }

void TCustomDBEditX::SetDataField(const String& Value) {
  if (!Designing()) DropFieldMaxLength();
  FDataLink->SetFieldName(Value);
  Invalidate();
}

TDataSource* TCustomDBEditX::DataSource() const { return FDataLink->DataSource(); }

void TCustomDBEditX::SetDataSource(TDataSource* Value) {
  if (!(FDataLink->DataSourceFixed() && ComponentState().Contains(csLoading))) FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  HandleLinkData();
  Invalidate();
}

void TCustomDBEditX::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
  if (Operation == opRemove && FEditImage && AComponent == FEditImage->Images()) FEditImage->SetImages(nullptr);
  if (Operation == opRemove && FEditButton) {
    if (FEditButton->DropdownMenu() == AComponent) FEditButton->SetDropdownMenu(nullptr);
    for (Integer i = 0; FEditButtons && i < FEditButtons->Count(); ++i)
      if (FEditButtons->GetButton(i)->DropdownMenu() == AComponent) FEditButtons->GetButton(i)->SetDropdownMenu(nullptr);
  }
  if (Operation == opRemove && AComponent == FHolder) {
    FHolder = nullptr;
    FHolderIntf = nullptr;
  }
}

void TCustomDBEditX::Loaded() {
  TCustomMaskEdit::Loaded();
  DropFieldMaxLength();
  if (Designing()) HandleLinkData();
  UpdateBorderActive();
}

void TCustomDBEditX::SetReadOnly(bool Value) {
  FReadOnly = Value;
  LinkEditingChanged();
}

void TCustomDBEditX::SetAlignment(TAlignment Value) {
  FAlignmentAssigned = true;
  FAlignment = Value;
  ApplyWindowAlignment();
  Invalidate();
}

TAlignment TCustomDBEditX::ShownAlignment() const {
  const TAlignment alignment = Alignment();
  if (!UseRightToLeftAlignment() || alignment == taCenter) return alignment;
  return alignment == taLeftJustify ? taRightJustify : taLeftJustify;
}

void TCustomDBEditX::ApplyWindowAlignment() {
  if (WindowTakesAlignment()) TCustomEdit::SetAlignment(ShownAlignment());
  else TCustomEdit::SetAlignment(UseRightToLeftAlignment() ? taRightJustify : taLeftJustify);
}

void TCustomDBEditX::SetEditMask(const String& Value) {
  if (FEditMaskAssigned && Value == EditMask()) return;
  FEditMaskAssigned = true;
  TCustomMaskEdit::SetEditMask(Value);
  if (IsUnbound()) PostToField();
  else HandleLinkData();
}

void TCustomDBEditX::SetTooltips(bool Value) {
  FTooltips = Value;
  SyncShowHint();
}

void TCustomDBEditX::SetShowHintFlag(bool Value) {
  FShowHintFlag = Value;
  SyncShowHint();
}

void TCustomDBEditX::SyncShowHint() { SetShowHint(FTooltips || FShowHintFlag); }

// Taking the parent's ShowHint makes it the edit's own, so that its ordinary hint shows.
void TCustomDBEditX::CMParentShowHintChanged(TMessage&) {
  if (!ParentShowHint() || !Parent()) return;
  FShowHintFlag = Parent()->ShowHint();
  FollowParentShowHint(FTooltips || FShowHintFlag);
}

bool TCustomDBEditX::CanUseButtons() const { return Enabled() && FDataLink->IsActive(); }

TAlignment TCustomDBEditX::NaturalAlignment() const {
  const TField* field = FDataLink->FirstField();
  return field ? field->Alignment() : taLeftJustify;
}

String TCustomDBEditX::NaturalEditMask() const {
  const TField* field = FDataLink->FirstField();
  return field ? field->EditMask() : String();
}

Variant TCustomDBEditX::ReadValue() { return Variant(Text()); }

bool TCustomDBEditX::AcceptsChar(const String& Ch) {
  const TField* field = FDataLink->FirstField();
  return !field || std::all_of(Ch.begin(), Ch.end(), [field](QChar c) { return field->IsValidChar(c); });
}

void TCustomDBEditX::LinkActiveChanged() {
  DropFieldMaxLength();
  SyncButtonControls();
}

void TCustomDBEditX::DropFieldMaxLength() {
  if (MaxLength() <= 0 || !FDataLink->DataSet()) return;
  const TField* field = FDataLink->DataSet()->FindField(DataField());
  if (field && (field->DataType() == ftString || field->DataType() == ftWideString) && field->Size() == MaxLength())
    SetMaxLength(0);
}

void TCustomDBEditX::SetTextDirect(const String& Value) {
  TFlagScopeX direct(FDirectText);
  TCustomMaskEdit::SetText(Value);
}

void TCustomDBEditX::SetEditTextDirect(const String& Value) {
  TFlagScopeX direct(FDirectText);
  SetEditText(Value);
}

void TCustomDBEditX::AdjustTextAfterChange(const std::function<void()>& Adjust) {
  TFlagScopeX adjusting(FAdjustingText);
  Adjust();
}

void TCustomDBEditX::ChangeInSteps(const std::function<void()>& Steps) {
  const String before = Text();
  AdjustTextAfterChange(Steps);
  if (FUserEditPending && Text() != before) UserEdited();
}

void TCustomDBEditX::LoadText(const String& Text) { SetTextDirect(Text); }

void TCustomDBEditX::LoadValue(const Variant& V) {
  String text;
  if (!V.IsArray()) {
    try {
      text = VarToStr(V);
    } catch (const Exception&) {
      text.clear();
    }
  }
  LoadText(text);
}

void TCustomDBEditX::PostToField() { FDataLink->WriteText(IsUnbound() ? EditText() : Text()); }

void TCustomDBEditX::HandleLinkData() {
  // A reload that leaves the text as it was (the data set entering edit mode as the user
  // starts typing) keeps the user's selection, so the typed character replaces it.
  const String before = EditText();
  const Integer start = SelStart(), length = SelLength();
  {
    TFlagScopeX loading(FLoadingFromLink);
    FieldValueChanged();
  }
  if (EditText() == before && HandleAllocated()) {
    SetSelStart(start);
    SetSelLength(length);
  }
  SyncButtonControls();
}

void TCustomDBEditX::FieldValueChanged() {
  TField* field = FDataLink->FirstField();
  if (field) {
    FollowFieldAlignment(field);
    if (!FEditMaskAssigned) TCustomMaskEdit::SetEditMask(field->EditMask());
    if (!Designing() && (field->DataType() == ftString || field->DataType() == ftWideString) && MaxLength() == 0)
      SetMaxLength(field->Size());
    if (FFocused && FDataLink->CanChange()) LoadText(field->DataType() == ftMemo ? field->AsString() : field->Text());
    else SetEditText(field->DataType() == ftMemo ? field->AsString() : field->DisplayText());
  } else {
    if (!FEditMaskAssigned) TCustomMaskEdit::SetEditMask(String());
    String text;
    if (IsUnbound() && !FDataLink->UnboundValue().IsArray()) {
      try {
        text = VarToStr(FDataLink->UnboundValue());
      } catch (const Exception&) {
        text.clear();
      }
    }
    SetEditText(text);
  }
  SyncReadOnly();
  SetModified(false);
}

void TCustomDBEditX::FollowFieldAlignment(const TField* Field) {
  if (Field->Alignment() != FAlignment) Invalidate();
  ApplyWindowAlignment();
}

void TCustomDBEditX::SyncReadOnly() {
  bool readOnly = FReadOnly;
  if (!readOnly) {
    const TDataSet* dataSet = FDataLink->DataSet();
    const bool updateHook = OnUpdateData && dataSet && dataSet->State() == dsEdit;
    readOnly = !FDataLink->InEdit() && !updateHook;
  }
  if (!readOnly && FHolderIntf && !FHolderIntf->AllowEditorChange(this)) readOnly = true;
  SetWindowReadOnly(readOnly);
}

void TCustomDBEditX::SetWindowReadOnly(bool Value) {
  if (Value == TCustomEdit::ReadOnly()) return;
  // Editing starts while a key is on its way to the window: the selection it will replace
  // must survive the window's option change.
  const Integer start = SelStart(), length = SelLength();
  TCustomEdit::SetReadOnly(Value);
  if (!HandleAllocated()) return;
  SetSelStart(start);
  SetSelLength(length);
}

void TCustomDBEditX::SetFocusedState(bool Focused) {
  if (Focused == FFocused) return;
  FFocused = Focused;
  // Setting the window's options anew sets its text anew too, which puts the caret at the
  // end as a reload of the value does.
  ApplyWindowAlignment();
  // An aligned edit paints its text itself only while unfocused.
  if (FAlignment != taLeftJustify && !IsMasked()) Invalidate();
  FDataLink->Revert();
}

bool TCustomDBEditX::FireUpdateData() {
  bool handled = false;
  if (!OnUpdateData) return false;
  TFlagScopeX posting(FPosting);
  OnUpdateData(this, handled);
  return handled;
}

void TCustomDBEditX::StoreValue() {
  if (Focused()) ValidateEdit();
  if (!FireUpdateData()) PostToField();
  SetModified(false);
  if (FMRUList->AutoAdd() && FMRUList->Active() && Showing()) FMRUList->AddRecent(Text());
}

void TCustomDBEditX::EditBeforeSet() {
  if (!IsUnbound() && DataSource() && DataSource()->DataSet()) DataSource()->DataSet()->Edit();
}

void TCustomDBEditX::SetText(const String& Value) {
  if (FDirectText) {
    TCustomMaskEdit::SetText(Value);
    return;
  }
  SetFromCode([&] { LoadText(Value); });
}

void TCustomDBEditX::WriteValue(const Variant& V) {
  SetFromCode([&] { LoadValue(V); });
}

void TCustomDBEditX::SetFromCode(const std::function<void()>& Load) {
  if (Designing() && !IsUnbound()) return;
  EditBeforeSet();
  Load();
  if (FPosting) return;
  // A value the field refuses is not kept: the edit shows the field again.
  TScopeGuard revert([this] { FDataLink->Revert(); });
  StoreValue();
  revert.Dismiss();
}

bool TCustomDBEditX::EditCanModify() { return FDataLink->BeginValueEdit(); }

bool TCustomDBEditX::StartEditUnlessReadOnly() { return FReadOnly || FDataLink->BeginValueEdit(); }

bool TCustomDBEditX::BeginWidgetEdit() {
  if (FReadOnly || !FDataLink->BeginValueEdit()) return false;
  return !TCustomEdit::ReadOnly();
}

void TCustomDBEditX::PerformWidgetEdit(Cardinal Msg) {
  FUserEditPending = true;
  // A change that did not happen leaves nothing waiting for the next one.
  TScopeGuard done([this] { FUserEditPending = false; });
  TCustomMaskEdit::PerformWidgetEdit(Msg);
}

namespace {
bool KeyDeletesOrPastes(Word Key, TShiftState Shift) {
  return Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift));
}
}  // namespace

bool TCustomDBEditX::TakesTypedKey(Word Key) const {
  return (Key == VK_RETURN && FAcceptReturn) || (Key == VK_TAB && FAcceptTab);
}

void TCustomDBEditX::KeyDown(Word& Key, TShiftState Shift) {
  ShowKeyToHolder(Key, Shift);
  if (Key == 0) return;
  TCustomMaskEdit::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (PressButtonByShortCut(Key, Shift)) {
    Key = 0;
  } else if (Key == 'A' && Shift == TShiftState{ssCtrl}) {
    SelectAll();
    Key = 0;
  } else if (KeyDeletesOrPastes(Key, Shift)) {
    // The window deletes or pastes once the key has passed OnKeyDown.
    if (!StartEditUnlessReadOnly()) Key = 0;
  } else if (TakesTypedKey(Key)) {
    // Its character follows and must find the window editable.
    StartEditUnlessReadOnly();
  }
}

bool TCustomDBEditX::MaskMayChangeText(Word& Key, TShiftState Shift) {
  // The mask deletes and pastes inside its own key handling: editing starts once the key has
  // passed OnKeyDown and before the mask changes the text. Where editing does not start (the
  // source does not edit by itself), a window opened on entering must not change the text
  // behind the record's back.
  if (!KeyDeletesOrPastes(Key, Shift) || StartEditUnlessReadOnly()) return true;
  Key = 0;
  return false;
}

String TCustomDBEditX::WholeCharacter(QChar Key) const {
  // OnKeyPress may have put another character in place of the one typed.
  if (!FPendingKeyText.isEmpty() && FPendingKeyText[0] == Key) return FPendingKeyText;
  return String(Key);
}

bool TCustomDBEditX::RefusesForField(const String& Ch) {
  if (Ch.isEmpty() || Ch[0].unicode() < 32 || IsUnbound() || !FDataLink->FirstField() || AcceptsChar(Ch)) return false;
  PlatformBeep();
  return true;
}

void TCustomDBEditX::KeyPress(QChar& Key) {
  ShowKeyPressToHolder(Key);
  if (Key.isNull()) return;
  // The second half of a character was judged with its first.
  if (Key.isLowSurrogate()) {
    TCustomMaskEdit::KeyPress(Key);
    return;
  }
  // OnKeyPress sees the character as typed; a masked edit types it there itself.
  TCustomMaskEdit::KeyPress(Key);
  if (Key.isNull()) return;
  const char16_t code = Key.unicode();
  const String whole = WholeCharacter(Key);
  if (code == 27) {
    FDataLink->Revert();
    SelectAll();
    Key = QChar();
    return;
  }
  if (RefusesForField(whole)) {
    Key = QChar();
    return;
  }
  // Backspace in an empty edit offers the recent values even where editing cannot start: they
  // may be looked at, and a chosen one is loaded only where editing starts.
  const bool offersRecent = code == u'\b' && Text().isEmpty();
  // Any printable character starts editing, Chinese ones and those beyond the basic plane
  // as much as Latin ones.
  if (code == u'\b' || code == 22 || code == 24 || (code >= 32 && QChar::isPrint(whole.toUcs4().value(0)))) {
    if (!StartEditUnlessReadOnly()) Key = QChar();
  }
  if (offersRecent && FMRUList->Active() && Showing() && !FDroppedDown) FMRUList->FireDropDown();
}

bool TCustomDBEditX::MaskedCharStartsEditing(QChar& Key) {
  // The window of a bound edit is read-only until editing starts.
  if (RefusesForField(WholeCharacter(Key)) || !StartEditUnlessReadOnly()) {
    Key = QChar();
    return false;
  }
  return true;
}

void TCustomDBEditX::TypeMaskedChar(QChar& Key) {
  if (!MaskedCharStartsEditing(Key)) return;
  // The mask places the character as a text set from code, which counts as typing here.
  FUserEditPending = true;
  TScopeGuard done([this] { FUserEditPending = false; });
  TCustomMaskEdit::TypeMaskedChar(Key);
}

void TCustomDBEditX::Reset() {
  if (!IsMasked() || !Modified()) return;
  FDataLink->Revert();
  SelectAll();
}

void TCustomDBEditX::Change() {
  FDataLink->MarkModified();
  SetModified(true);
  TCustomMaskEdit::Change();
  RefreshImageIndex();
  // Every change the user makes counts, typed or not (Delete, paste, undo, the window's own
  // menu); a value set from code or reloaded from the field does not, not even a reload that
  // starting to edit brings about in the middle of the user's change.
  if (FAdjustingText || FLoadingFromLink || (!FUserEditPending && FDirectText)) return;
  UserEdited();
}

bool TCustomDBEditX::TextOverflows() {
  const TRect area = TextAreaRect();
  TRect measured(0, 0, std::max<Integer>(area.Width(), 1), 0);
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(Font());
  Cardinal flags = DT_CALCRECT | DT_NOPREFIX;
  // Without wrapping, a line break in a value set from code still starts a line that the
  // one-line window cannot show.
  if (FWordWrap) flags |= DT_WORDBREAK;
  if (UseRightToLeftReading()) flags |= DT_RTLREADING;
  DrawText(scratch.Canvas(), Text(), measured, flags);
  return area.Width() - 2 < measured.Width() || area.Height() < measured.Height();
}

bool TCustomDBEditX::ShowsArrowAt(TPoint P) const {
  return PtInRect(ButtonsRect(), P) || (FImageWidth > 0 && PtInRect(ImageArea(), P));
}

void TCustomDBEditX::DefaultHandler(TMessage& Message) {
  // Return and Tab reach the text only where the edit takes them; a line feed never does.
  if (Message.Msg == WM_CHAR && ((Message.WParam == u'\r' && !FAcceptReturn) ||
                                 (Message.WParam == u'\t' && !FAcceptTab) || Message.WParam == u'\n'))
    return;
  // The buttons and the image are no part of the text: presses there (a disabled button's
  // included) never move the caret.
  if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK && Message.Msg != WM_MOUSEMOVE &&
      GetCaptureControl() != this && ShowsArrowAt(LParamToPoint(Message.LParam)))
    return;
  TCustomMaskEdit::DefaultHandler(Message);
}

void TCustomDBEditX::WMSetCursor(TMessage& Message) {
  if (TWMSetCursor{Message}.HitTest() == HTCLIENT && ShowsArrowAt(ScreenToClient(GetCursorPos()))) {
    SetCursorShape(crArrow);
    Message.Result = 1;
    return;
  }
  TCustomMaskEdit::WMSetCursor(Message);
}

void TCustomDBEditX::CancelButtonCapture() {
  for (const TEditButtonControlPairX& pair : FButtonControls)
    if (pair.Control && GetCaptureControl() == pair.Control) pair.Control->Perform(WM_CANCELMODE);
}

void TCustomDBEditX::CMCancelMode(TMessage& Message) {
  TCustomMaskEdit::Dispatch(Message);
  CancelButtonCapture();
  const TControl* sender = CancelModeSender(Message);
  if (RecentListOpen() && !ContainsControl(sender) && !FRecentList->ContainsControl(sender)) FMRUList->FireCloseUp(false);
  TWinControl* dropDown = OpenDropDownWindow();
  if (dropDown && !KeepsDropDownFor(sender) && !dropDown->ContainsControl(sender)) FinishDropDown(false);
}

void TCustomDBEditX::Dispatch(TMessage& Message) {
  if (RecentListKey(Message)) return;
  if (Message.Msg == CM_MOUSEWHEEL && RecentListOpen()) {
    Message.Result = FRecentList->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
    if (Message.Result != 0) return;
  }
  switch (Message.Msg) {
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case WM_CHAR: HandleCharMessage(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return;
    case CM_CANCELMODE: CMCancelMode(Message); return;
    case EM_UNDO:
    case WM_PASTE:
    case WM_CUT: EditMessageFromUser(Message); return;
    case WM_CLEAR:
    case EM_REPLACESEL: EditMessageFromCode(Message); return;
    case CM_GETDATALINK: CMGetDataLink(Message); return;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(Message); return;
    case WM_GETDLGCODE:
      TCustomMaskEdit::Dispatch(Message);
      if (FAcceptTab) Message.Result |= DLGC_WANTTAB;
      if (FAcceptReturn) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case CM_HINTSHOW: CMHintShow(Message); return;
    case CM_EDITIMAGECHANGEDX: ApplyImageChange(); return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FMouseAbove = Message.Msg == CM_MOUSEENTER;
      TCustomMaskEdit::Dispatch(Message);
      UpdateBorderActive();
      return;
    case WM_SETFOCUS:
      TCustomMaskEdit::Dispatch(Message);
      FocusArrived();
      return;
    case CM_SYSCOLORCHANGE:
      TCustomMaskEdit::Dispatch(Message);
      // Cached button faces were painted in the old colours.
      ResetButtonBitmapCache();
      return;
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
      TCustomMaskEdit::Dispatch(Message);
      SyncButtonControls();
      return;
    case CM_FONTCHANGED:
      TCustomMaskEdit::Dispatch(Message);
      if (FControlStyle.Contains(csFixedHeight) && !(Designing() && ComponentState().Contains(csLoading))) FitHeight();
      if (HandleAllocated()) ApplyTextArea();
      return;
    case CM_CTL3DCHANGED:
    case CM_BORDERCHANGED:
      // A thin border holds the buttons inside its pixel; the others leave them at the edge.
      TCustomMaskEdit::Dispatch(Message);
      ButtonsChanged();
      return;
    case WM_SIZE:
      TCustomMaskEdit::Dispatch(Message);
      if (!HandleAllocated()) return;
      LayoutButtonControls();
      ApplyTextArea();
      return;
    default: TCustomMaskEdit::Dispatch(Message);
  }
}

void TCustomDBEditX::HandleCharMessage(TMessage& Message) {
  const QChar typed(char16_t(Message.WParam));
  FPendingKeyText = String(typed);
  if (typed.isHighSurrogate() && PendingCharTrail().isLowSurrogate()) FPendingKeyText += PendingCharTrail();
  TScopeGuard clear([this] { FPendingKeyText.clear(); });
  TCustomMaskEdit::Dispatch(Message);
  if (Message.WParam != 0) return;
  // A character dropped on its way never reaches the text: its second half goes with it.
  if (FPendingKeyText.size() > 1) DropPendingCharTrail();
}

void TCustomDBEditX::FocusArrived() {
  UpdateBorderActive();
  Invalidate();
}

void TCustomDBEditX::CMEnter(TMessage& Message) {
  SetFocusedState(true);
  TCustomMaskEdit::Dispatch(Message);
  // Where users type through an input method it composes in the window at once, so the
  // window opens on entering; the window's own changes (menu, drop, undo) still start
  // editing first (BeginWidgetEdit), and committed text arrives as typed characters.
  if (SystemLocaleIsFarEast() && FDataLink->CanChange()) SetWindowReadOnly(FReadOnly);
}

void TCustomDBEditX::KeepCaretInMask() {
  if (HandleAllocated() && IsMasked() && SelLength() == 0) SetCursor(std::max<Integer>(SelStart() - 2, 0));
}

// The caret settles between the mask check and OnExit.
void TCustomDBEditX::ExitValidated() { KeepCaretInMask(); }

void TCustomDBEditX::CMExit(TMessage& Message) {
  FMRUList->FireCloseUp(false);
  TCustomMaskEdit::Dispatch(Message);
  // A value the record refuses keeps the focus here, selected, until it is mended.
  TScopeGuard keepFocus([this] {
    SelectAll();
    SetFocus();
  });
  FDataLink->UpdateRecord();
  keepFocus.Dismiss();
  SetFocusedState(false);
  KeepCaretInMask();
}

void TCustomDBEditX::WMKillFocus(TMessage& Message) {
  // While the edit goes, its lists and buttons may be gone already.
  if (ComponentState().Contains(csDestroying)) {
    TCustomMaskEdit::Dispatch(Message);
    return;
  }
  FMRUList->FireCloseUp(false);
  TCustomMaskEdit::Dispatch(Message);
  UpdateBorderActive();
  Invalidate();
  // A button held down (an auto-repeating one keeps stepping) lets go with the focus.
  CancelButtonCapture();
}

void TCustomDBEditX::WMLButtonDown(TMessage& Message) {
  TCustomMaskEdit::Dispatch(Message);
  // The press gave the focus away (an OnMouseDown moved it): no drag selects in an edit
  // that no longer takes the keys.
  if (GetCaptureControl() == this && !Focused()) ReleaseCapture();
}

// Undo, paste and cut change the value the way typing does: the field goes into editing first.
void TCustomDBEditX::EditMessageFromUser(TMessage& Message) {
  FDataLink->BeginValueEdit();
  EditMessageFromCode(Message);
}

void TCustomDBEditX::EditMessageFromCode(TMessage& Message) {
  TFlagScopeX direct(FDirectText);
  TCustomMaskEdit::Dispatch(Message);
}

void TCustomDBEditX::CMGetDataLink(TMessage& Message) { Message.Result = LRESULT(FDataLink.get()); }

// Enter and Escape choose in an open list of recent values; Escape also undoes a modified text.
void TCustomDBEditX::CMWantSpecialKey(TMessage& Message) {
  if (RecentListOpen() && FRecentList->ItemIndex() >= 0 &&
      (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
    Message.Result = 1;
    return;
  }
  TCustomMaskEdit::Dispatch(Message);
  if (Message.WParam == VK_ESCAPE && Modified()) Message.Result = 1;
}

// A text too wide for the edit shows in full as its tooltip.
void TCustomDBEditX::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (FTooltips && info && TextOverflows()) {
    info->HintStr = Text();
    info->HintPos = ClientToScreen(TPoint(0, Height()));
    info->HintData = Font();
    info->HintWindowClass = [] { return new TToolTipsWindow(nullptr); };
  } else if (!FShowHintFlag) {
    Message.Result = 1;
  }
}

bool TCustomDBEditX::WheelStep(TShiftState Shift, bool Up) {
  if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || ReadOnly() || !CanStepByUser() ||
      !FDataLink->BeginValueEdit())
    return false;
  StepByUser(Up);
  return true;
}

bool TCustomDBEditX::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  return TCustomMaskEdit::DoMouseWheelDown(Shift, MousePos) || WheelStep(Shift, false);
}

bool TCustomDBEditX::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return TCustomMaskEdit::DoMouseWheelUp(Shift, MousePos) || WheelStep(Shift, true);
}
