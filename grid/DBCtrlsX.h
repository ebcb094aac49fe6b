#pragma once
// Data-aware edit controls: a single-line edit bound to one field (or holding its own
// value when unbound), and on it the date-time edit, the combo box with key mapping and
// the number edit; and the data-aware check box.
#include "grid/DateTimeElementsX.h"
#include "grid/DropDownX.h"
#include "grid/EditButtonX.h"
#include "grid/FieldDataLinkX.h"
#include "grid/InplaceEditHolderX.h"
#include "grid/PopupListboxX.h"
#include "grid/StringListX.h"
#include "platform/ui/Hints.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Panels.h"

using TUpdateDataEventX = std::function<void(TObject* Sender, bool& Handled)>;
using TCloseUpEventX = std::function<void(TObject* Sender, bool Accept)>;
using TConfirmCloseUpEventX = std::function<void(TObject* Sender, bool& Accept)>;
using TGetImageIndexEventX = std::function<void(TObject* Sender, Integer& ImageIndex)>;
using TOnCheckDrawRequiredStateEventX = std::function<void(TObject* Sender, bool& DrawState)>;

// Sent to the edit when its image's settings change: the edit lays itself out again.
constexpr Cardinal CM_EDITIMAGECHANGEDX = WM_USER + 101;

class TPopupMonthCalendarX;
class TPopupCalculatorX;
class TMRUListX;
class TMRUListboxX;

// Sets a re-entrance flag for one scope, also when the scope is left by an exception.
class TFlagScopeX {
public:
  // Nested scopes of one flag leave it set until the outermost ends.
  explicit TFlagScopeX(bool& Flag) : FFlag(Flag), FWas(Flag) { FFlag = true; }
  ~TFlagScopeX() { FFlag = FWas; }
  TFlagScopeX(const TFlagScopeX&) = delete;
  TFlagScopeX& operator=(const TFlagScopeX&) = delete;
private:
  bool& FFlag;
  const bool FWas;
};

// ---------------------------------------------------------------------------------------
// The image at the left of an edit, from an image list.

class TEditImageX : public TPersistent {
public:
  explicit TEditImageX(TWinControl* EditControl) : FEditControl(EditControl) {}
  void Assign(TPersistent* Source) override;
  String ClassName() const override { return QStringLiteral("TEditImageX"); }
  TWinControl* EditControl() const { return FEditControl; }
  // A new index repaints the edit.
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  // The other settings change the edit's layout.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The image's height takes part in the edit's height.
  bool UseImageHeight() const { return FUseImageHeight; }
  void SetUseImageHeight(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The image area's width less 4; 0 takes the image list's width.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  bool Shown() const { return FVisible && FImages; }
private:
  void Changed();
  TWinControl* FEditControl;
  Integer FImageIndex = -1;
  TCustomImageList* FImages = nullptr;
  bool FUseImageHeight = true;
  bool FVisible = false;
  Integer FWidth = 0;
};

// ---------------------------------------------------------------------------------------
// The data-aware edit

// One button of an edit with the separator line at its left.
struct TEditButtonControlPairX {
  TShape* Line = nullptr;
  TEditButtonControlX* Control = nullptr;
};
using TEditButtonControlList = std::vector<TEditButtonControlPairX>;

class TCustomDBEditX : public TCustomMaskEdit, public IPopupOwnerX, public IHostedEditX {
public:
  explicit TCustomDBEditX(TComponent* AOwner);
  ~TCustomDBEditX() override;

  // The main button, and further buttons to its right.
  TEditButtonX* EditButton() const { return FEditButton.get(); }
  TEditButtonsX* EditButtons() const { return FEditButtons.get(); }
  // The control showing button Index (0 the main button) while the window exists.
  TEditButtonControlX* ButtonControl(Integer Index) const;
  // The separator line left of button Index while the window exists.
  TShape* ButtonLine(Integer Index) const;
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // Border and buttons are drawn active also while the edit is neither focused nor hot.
  bool AlwaysShowBorder() const { return FAlwaysShowBorder; }
  void SetAlwaysShowBorder(bool Value);
  bool BorderActive() const { return FBorderActive; }
  // Multi-line wrapping in a window made anew; it keeps the alignment also while focused.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // A password edit's window is never multi-line: a new character makes the window anew.
  void SetPasswordChar(QChar Value) override;
  // An empty required value is marked with a red dotted line.
  bool HighlightRequired() const { return FHighlightRequired; }
  void SetHighlightRequired(bool Value);
  TOnCheckDrawRequiredStateEventX OnCheckDrawRequiredState;
  // The image at the left; Images sets its list and shows it.
  TEditImageX* EditImage() const { return FEditImage.get(); }
  TCustomImageList* Images() const { return FEditImage->Images(); }
  virtual void SetImages(TCustomImageList* Value);
  TGetImageIndexEventX OnGetImageIndex;
  void SetOnGetImageIndex(const TGetImageIndexEventX& Value);
  // The height follows the font (and the image) while AutoSize is on.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool DroppedDown() const { return FDroppedDown; }
  // Recent values, offered in a list while the user types.
  TMRUListX* MRUList() const { return FMRUList.get(); }
  TMRUListboxX* RecentList() const { return FRecentList; }
  bool RecentListOpen() const;
  // Closes the drop-down; with Accept its value is taken. Popups call it.
  void FinishDropDown(bool Accept) override;
  TButtonClickEventX OnButtonClick;
  TButtonDownEventX OnButtonDown;

  TFieldDataLinkX* DataLink() const { return FDataLink.get(); }
  virtual String DataField() const;
  virtual void SetDataField(const String& Value);
  virtual TDataSource* DataSource() const;
  virtual void SetDataSource(TDataSource* Value);

  // The control's own read-only flag; the window's follows it and the editing state.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  TAlignment Alignment() const { return FAlignmentAssigned ? FAlignment : NaturalAlignment(); }
  void SetAlignment(TAlignment Value);
  const String& EditMask() const { return TCustomMaskEdit::EditMask(); }
  void SetEditMask(const String& Value);
  bool EditMaskAssigned() const { return FEditMaskAssigned; }
  // Shows the whole text as a tip when it does not fit the edit.
  bool Tooltips() const { return FTooltips; }
  void SetTooltips(bool Value);
  bool ShowHintFlag() const { return FShowHintFlag; }
  void SetShowHintFlag(bool Value);

  Variant Value() { return ReadValue(); }
  void SetValue(const Variant& V) { WriteValue(V); }
  // Loads Text and stores it into the field at once; a failure reloads the field.
  void SetText(const String& Value) override;

  // Replaces the write into the field when it sets Handled.
  TUpdateDataEventX OnUpdateData;

  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  bool EditCanModify() override;
  // A change the window makes on its own starts editing first, as typing does.
  bool BeginWidgetEdit() override;
  // The window's own change is the user's, as typing is.
  void PerformWidgetEdit(Cardinal Msg) override;

  // The text is wider or taller than the room the edit gives it.
  bool TextOverflows();
  // Client areas: the image at the left, the text between image and buttons.
  TRect ImageArea() const;
  virtual TRect TextAreaRect() const;

  // ---- in place: hosted by a holder that sees the edit's messages and keys first
  // nullptr leaves in-place mode; a holder without IInplaceEditHolderX is refused.
  void AttachToHolder(TWinControl* Holder);
  TWinControl* InplaceHolder() const { return FHolder; }
  bool InplaceMode() const { return FHolder != nullptr; }
  // In place: an empty Rect hides the window; otherwise it shows on top at Rect and takes
  // the keyboard when the holder has it.
  void ShowInRect(const TRect& Rect, bool Redraw);
  void HideInPlace();
  // In place ShowInRect(Rect, true), stand-alone the bounds.
  void PlaceInRect(const TRect& Rect);
  // In place, shown only while the window exists and is visible; hiding keeps the property.
  bool Visible() const;
  void SetVisible(bool Value);
  void SetFocus() override;

  // IHostedEditX
  TFont* GetFont() override { return Font(); }
  void SetHolder(TWinControl* Holder) override { AttachToHolder(Holder); }
  void SetBorderStyle(TBorderStyle Value) override { TCustomMaskEdit::SetBorderStyle(Value); }
  void SetFont(TFont* Value) override { TCustomMaskEdit::SetFont(Value); }
  void SetColor(TColor Value) override { TCustomMaskEdit::SetColor(Value); }
  void SetOnKeyPress(const TKeyPressEvent& Value) override { OnKeyPress = Value; }
  void SetOnExit(const TNotifyEvent& Value) override { OnExit = Value; }

protected:
  // Return (Tab) typed reaches the text and starts editing instead of going to the form;
  // no published property sets them.
  bool AcceptReturn() const { return FAcceptReturn; }
  void SetAcceptReturn(bool Value) { FAcceptReturn = Value; }
  bool AcceptTab() const { return FAcceptTab; }
  void SetAcceptTab(bool Value) { FAcceptTab = Value; }
  // The entry of the button whose ShortCut Key with Shift is (0 the main button), -1 for none.
  Integer ButtonIndexOfShortCut(Word Key, TShiftState Shift) const;
  // Message handlers, one per message the edit treats (see Dispatch).
  virtual void CMEnter(TMessage& Message);
  virtual void CMExit(TMessage& Message);
  virtual void WMKillFocus(TMessage& Message);
  virtual void WMLButtonDown(TMessage& Message);
  // A button control holding the mouse capture lets go of it, without a click.
  void CancelButtonCapture();
  // Hides an open drop-down; a press or drag the mouse was still doing ends without a click.
  void HideDropDownWindow(TWinControl* DropDown);
  // Another control was pressed (LParam): open lists close, a pressed button lets go.
  virtual void CMCancelMode(TMessage& Message);
  // The drop-down the edit has open (calendar, list, calculator); nullptr when none is.
  virtual TWinControl* OpenDropDownWindow() const { return nullptr; }
  // A cancel-mode request from Sender leaves the open drop-down open: it came from the edit.
  virtual bool KeepsDropDownFor(const TControl* Sender) const { return ContainsControl(Sender); }
  void WMSetCursor(TMessage& Message) override;
  static const TControl* CancelModeSender(const TMessage& Message) {
    return reinterpret_cast<const TControl*>(Message.LParam);
  }
  // The arrow, not the text cursor, shows at P (client coordinates): over buttons and image.
  virtual bool ShowsArrowAt(TPoint P) const;
  virtual void EditMessageFromUser(TMessage& Message);  // EM_UNDO, WM_PASTE, WM_CUT
  virtual void EditMessageFromCode(TMessage& Message);  // WM_CLEAR, EM_REPLACESEL
  virtual void CMGetDataLink(TMessage& Message);
  virtual void CMWantSpecialKey(TMessage& Message);
  virtual void CMHintShow(TMessage& Message);
  void CMParentShowHintChanged(TMessage& Message) override;
  virtual bool CanUseButtons() const;
  TFieldDataLinkX* MakeDataLink();
  virtual TEditButtonX* MakeEditButton();
  // A control for one button, before it is configured.
  virtual TEditButtonControlX* NewButtonControl();
  TEditImageX* MakeEditImage();
  virtual TMRUListboxX* MakeRecentList();
  // The main button was pressed (Down: its lower half): opens the drop-down.
  virtual void EditButtonAction(bool Down);
  virtual void OpenDropDown();
  virtual void ButtonClicked(TObject* Sender);
  virtual void ButtonPressed(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
  virtual void ButtonReleased(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void ButtonMouseMoved(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
    (void)Sender, (void)Shift, (void)X, (void)Y;
  }
  // Puts in the main button MakeEditButton gives; subclasses call it from their constructor.
  void InitEditButton();
  void SetDroppedDown(bool Value) { FDroppedDown = Value; }
  // The press that opened the drop-down: the click that follows must not close it.
  bool NoClickCloseUp() const { return FNoClickCloseUp; }
  void SetNoClickCloseUp(bool Value) { FNoClickCloseUp = Value; }
  TRect ButtonsRect() const;
  // A single-line border without the sunken 3-D look: buttons and text sit inside its pixel.
  bool ThinBorder() const { return !Ctl3D() && BorderStyle() == bsSingle; }
  virtual Integer NaturalImageIndex() { return -1; }
  virtual void RefreshImageIndex();
  virtual void PaintImage(TCanvas* Canvas);
  virtual void PaintRequiredMark(TCanvas* Canvas);
  // The text the edit paints itself: the component's name while designed without data, a
  // copy's field text while painting a copy for another record, else the EditText.
  virtual String TextForPaint();
  // Where the painted text starts: X from the left of a left-aligned text (and from the
  // right of a right-aligned one), Y from the top.
  TPoint TextMargins();
  // The room the painted text is aligned in, between image and buttons.
  TRect PaintTextRect() const;
  // The canvas of the edit's own painting, made on first use.
  TControlCanvas* PaintCanvas();
  virtual void FitHeight();
  virtual void ApplyAutoHeight();
  // The user resized the open list of recent values: the list keeps its rows and width.
  virtual void RecentListResized();
  // Whether the recent value Item goes with the text typed so far.
  virtual void RecentItemMatches(const String& Item, bool& Accept);
  // The typed text the recent values are matched against.
  virtual String RecentMatchText() const { return Text(); }
  void UpdateBorderActive();
  // Leaving a masked edit with nothing selected puts the caret two positions back.
  void KeepCaretInMask();
  void ExitValidated() override;
  void PaintWindow(TCanvas* Canvas) override;
  void LayoutButtonControls();
  // Copies Button's settings and width onto Control; its events come to the edit.
  void ConfigureButtonControl(TEditButtonControlX* Control, TEditButtonX* Button, Integer Index);
  void SyncButtonControls();
  void ApplyTextArea();
  // A wrapping edit's window is multi-line (a password edit's never is).
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  virtual bool IsUnbound() const { return FDataLink->Unbound(); }
  virtual TAlignment NaturalAlignment() const;
  virtual String NaturalEditMask() const;
  virtual Variant ReadValue();
  // Ch is a whole character: one UTF-16 unit, or both halves of a pair.
  virtual bool AcceptsChar(const String& Ch);
  virtual void LinkActiveChanged();
  virtual void FieldValueChanged();
  virtual void LinkEditingChanged() { SyncReadOnly(); }
  virtual void LoadText(const String& Text);
  virtual void LoadValue(const Variant& V);
  virtual void PostToField();
  virtual void DropFieldMaxLength();
  virtual void SetFocusedState(bool Focused);
  virtual void WriteValue(const Variant& V);
  virtual void SyncReadOnly();
  virtual void SyncShowHint();
  virtual void StoreValue();

  void HandleLinkData();
  bool FireUpdateData();
  // A value given by code: the data set goes into edit mode, Load puts the value into the
  // control, and it is stored at once (unless OnUpdateData is running); a failure reloads.
  void SetFromCode(const std::function<void()>& Load);
  // Sets the window's text without going through the field.
  void SetTextDirect(const String& Value);
  // The edit text set as a value chosen, not typed: the recent values do not follow it.
  void SetEditTextDirect(const String& Value);
  // Runs Adjust, which sets the text again while a change is followed (a number regrouped):
  // the change it follows makes the recent values follow the final text, once.
  void AdjustTextAfterChange(const std::function<void()>& Adjust);
  // Runs Steps, one change carried out in steps (a paste that is checked and may be undone): the
  // recent values follow the text once, when the steps are done, if it is the user's change and
  // the text changed.
  void ChangeInSteps(const std::function<void()>& Steps);
  // A bound edit puts its data set into edit mode before it takes a value from code.
  void EditBeforeSet();
  bool IsFocusedState() const { return FFocused; }
  bool Posting() const { return FPosting; }
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  // The window's own alignment; it never changes with the focus, so the caret never jumps.
  void ApplyWindowAlignment();
  // Field decides the natural alignment and whether a right-to-left edit mirrors it: the
  // edit shows a change of either at once.
  void FollowFieldAlignment(const TField* Field);
  // The window aligns its text as the edit is aligned; otherwise it keeps it at the reading
  // order's start, and the edit shows other alignments by painting its text while unfocused.
  virtual bool WindowTakesAlignment() const { return FWordWrap; }
  // Alignment as it looks: left and right swap right to left.
  TAlignment ShownAlignment() const;
  void SetWindowReadOnly(bool Value);
  // A browsing edit's window is read-only, yet the first letter typed through an input
  // method must start composing, not arrive raw.
  bool KeepsInputMethodWhileReadOnly() const override { return true; }
  // The mirrored side follows the field's alignment.
  bool UseRightToLeftAlignment() const override {
    return FieldUsesRightToLeftAlignment(this, FDataLink->FirstField());
  }

  // The mouse wheel and an up/down main button step the value of edits that can step it.
  virtual bool CanStepByUser() const { return false; }
  virtual void StepByUser(bool) {}

  void KeyDown(Word& Key, TShiftState Shift) override;
  bool MaskMayChangeText(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  // Key as the whole character being typed: with its second half when it opens a pair.
  String WholeCharacter(QChar Key) const;
  void TypeMaskedChar(QChar& Key) override;
  // The mask's Escape: the text goes back to the field's value (or the unbound value), all of
  // it selected; a reload, not the user's change.
  void Reset() override;
  // A character typed into a masked text: the field may refuse it, and editing starts unless
  // the edit is read-only; where either fails the key is dropped and false is answered.
  bool MaskedCharStartsEditing(QChar& Key);
  void Change() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  // In place the holder sees the key (it may zero it); stand-alone nothing happens.
  void ShowKeyToHolder(Word& Key, TShiftState Shift);
  void ShowKeyPressToHolder(QChar& Key);
  // Presses and clicks the button whose ShortCut the key is; true when one was.
  bool PressButtonByShortCut(Word Key, TShiftState Shift);
  void KeyUp(Word& Key, TShiftState Shift) override;
  void InplaceMouseDown(TMessage& Message);
  void InplaceSetFocus(TMessage& Message);
  // The window got the keyboard: the border turns active.
  void FocusArrived();
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Settings made while loading take effect: the field's length limit, the border.
  void Loaded() override;

private:
  // False where editing was asked for and did not start.
  bool StartEditUnlessReadOnly();
  // Return or Tab that the edit takes as typing (see AcceptReturn, AcceptTab).
  bool TakesTypedKey(Word Key) const;
  // Refuses (with a beep) a character the bound field cannot hold; true when refused.
  bool RefusesForField(const String& Ch);
  void HandleCharMessage(TMessage& Message);
  // The character of the WM_CHAR being handled, both halves of a pair.
  String FPendingKeyText;
  bool WheelStep(TShiftState Shift, bool Up);
  void RecentListOpening();
  void RecentListClosed(bool Accept);
  void RecentListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  // The data link's handlers.
  void HandleLinkEditing();
  void HandleLinkUpdate();
  void HandleLinkActive();
  // After a change the user made: the recent list follows the text.
  void UserEdited();
  bool RecentListKey(TMessage& Message);
  std::unique_ptr<TMRUListX> FMRUList;
  TMRUListboxX* FRecentList = nullptr;
  // True while a change the user asked for (a character the mask places, the window's own
  // paste, cut, delete or undo) goes through the paths that set the text from code.
  bool FUserEditPending = false;
  // True while the text is set again to follow a change (AdjustTextAfterChange).
  bool FAdjustingText = false;
  // True while the text is reloaded from the value.
  bool FLoadingFromLink = false;
  void ButtonsChanged();
  // The entry of a button control (0 the main button), -1 for another object.
  Integer ButtonIndexOf(TObject* Control) const;
  std::unique_ptr<TFieldDataLinkX> FDataLink;
  std::unique_ptr<TEditButtonX> FEditButton;
  std::unique_ptr<TEditButtonsX> FEditButtons;
  void ApplyImageChange();
  bool RequiredMarkState();
  // The window shows its own text; else the edit paints it aligned as ShownAlignment.
  bool WindowPaintsText(TAlignment Shown) const;
  void PaintOwnText(TCanvas* Canvas, TAlignment Shown);
  std::unique_ptr<TControlCanvas> FPaintCanvas;
  TEditButtonControlList FButtonControls;
  std::unique_ptr<TEditImageX> FEditImage;
  Integer FButtonAreaWidth = 0;
  Integer FImageWidth = 0;
  bool FFlat = false;
  bool FAlwaysShowBorder = false;
  bool FBorderActive = false;
  bool FMouseAbove = false;
  bool FWordWrap = false;
  bool FHighlightRequired = false;
  bool FAutoSize = true;
  bool FDroppedDown = false;
  bool FNoClickCloseUp = false;
  bool FReadOnly = false;
  bool FAlignmentAssigned = false;
  TAlignment FAlignment = taLeftJustify;
  bool FEditMaskAssigned = false;
  bool FTooltips = false;
  bool FShowHintFlag = false;
  bool FAcceptReturn = false;
  bool FAcceptTab = false;
  bool FPosting = false;
  bool FFocused = false;
  bool FDirectText = false;
  TWinControl* FHolder = nullptr;
  IInplaceEditHolderX* FHolderIntf = nullptr;
};

class TDBEditX : public TCustomDBEditX {
public:
  using TCustomDBEditX::TCustomDBEditX;
  String ClassName() const override { return QStringLiteral("TDBEditX"); }
};

// ---------------------------------------------------------------------------------------
// Date-time edit

enum TDateTimeKindX { dtkDateX, dtkTimeX, dtkDateTimeX, dtkCustomX };

class TCustomDBDateTimeEditX : public TCustomDBEditX {
public:
  explicit TCustomDBDateTimeEditX(TComponent* AOwner);

  TDateTimeKindX Kind() const { return FKind; }
  void SetKind(TDateTimeKindX Value);
  const String& EditFormat() const { return FEditFormat; }
  // Makes the kind custom; raises for a format the grammar refuses.
  void SetEditFormat(const String& Value);
  const String& ShowFormat() const { return FShowFormat; }
  const Variant& CurrentValue() const { return FCurrentValue; }

  void ValidateEdit() override;
  // Steps the element under the caret.
  void StepElement(bool Up);
  // The drop-down calendar, made on first use.
  TPopupMonthCalendarX* CalendarPopup();
  bool CalendarOpen() const { return FCalendarOpen; }
  void FinishDropDown(bool Accept) override;
  void Dispatch(TMessage& Message) override;

  TCloseUpEventX OnCloseUp;
  TNotifyEvent OnDropDown;

protected:
  TEditButtonX* MakeEditButton() override;
  void OpenDropDown() override;
  virtual void UpdateYearDigits();
  virtual void RebuildEditFormat();
  Variant ReadValue() override { return FCurrentValue; }
  void FieldValueChanged() override;
  void LoadText(const String& Text) override;
  void LoadValue(const Variant& V) override;
  void PostToField() override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  // A typed date or time separator selects the next element instead of being typed.
  void TypeMaskedChar(QChar& Key) override;
  bool CanStepByUser() const override { return IsMasked(); }
  void StepByUser(bool Up) override;
  void ButtonMouseMoved(TObject* Sender, TShiftState Shift, Integer X, Integer Y) override;
  TWinControl* OpenDropDownWindow() const override;
  // A copy shows the field's date formatted as the edit formats its value.
  String TextForPaint() override;
  // A date typed in part matches without the blanks and separators still ahead of the caret.
  String RecentMatchText() const override;

private:
  void SetTextGuarded(const String& Text);
  void ParseCurrentText();
  String FormatValue(const Variant& V) const;
  TDateTimeKindX FKind = dtkDateX;
  String FEditFormat;
  String FShowFormat;
  DateTimeElementTable FElements{};
  Variant FCurrentValue = Variant::Null();
  bool FFourDigitYear = true;
  TPopupMonthCalendarX* FCalendar = nullptr;
  bool FCalendarOpen = false;
  bool FValidating = false;
  bool FSettingText = false;
};

class TDBDateTimeEditX : public TCustomDBDateTimeEditX {
public:
  using TCustomDBDateTimeEditX::TCustomDBDateTimeEditX;
  String ClassName() const override { return QStringLiteral("TDBDateTimeEditX"); }
};

// ---------------------------------------------------------------------------------------
// Combo box: plain mode completes typed text from Items; key mode (KeyItems not empty)
// keeps a key from KeyItems and shows the Items entry at the same index.

using TNotInListEventX = std::function<void(TObject* Sender, const String& NewText, bool& RecheckInList)>;
class TPopupListboxX;

enum TDropDownAlign { daLeft, daRight, daCenter };

// How the combo box's list drops down.
class TDropDownBoxX : public TPersistent {
public:
  void Assign(TPersistent* Source) override;
  String ClassName() const override { return QStringLiteral("TDropDownBoxX"); }
  TDropDownAlign Align = daLeft;
  // Typing a character opens the list.
  bool AutoDrop = false;
  Integer Rows = 7;
  // The list shows its size grip.
  bool Sizable = false;
  // 0 or less: the edit's width; -1: the widest item's.
  Integer Width = 0;
};

// Makes a combo box's drop-down list, owned by the combo box.
using TPopupListboxClassX = std::function<TPopupListboxX*(TComponent* AOwner)>;

class TCustomDBComboBoxX : public TCustomDBEditX {
public:
  explicit TCustomDBComboBoxX(TComponent* AOwner);
  ~TCustomDBComboBoxX() override;

  TStrings* Items() const;
  void SetItems(TStrings* Value);
  TStrings* KeyItems() const;
  void SetKeyItems(TStrings* Value);
  Integer ItemIndex() const { return FItemIndex; }
  bool KeyMode() const { return FKeyMode; }
  Integer UsableItemCount() const { return FUsableItemCount; }
  const Variant& KeyValue() const { return FKeyValue; }
  // Selects Index and stores it at once; a failure reloads the field.
  void SelectedItemIndex(Integer Index);
  // Selects the previous or next item.
  void StepItem(bool Up);
  TDropDownBoxX* DropDownBox() const { return FDropDownBox.get(); }
  // The drop-down list, made on first use.
  TPopupListboxX* DropDownList();
  bool ListVisible() const { return FListVisible; }
  void FinishDropDown(bool Accept) override;

  TNotInListEventX OnNotInList;
  TNotifyEvent OnRequestItems;
  TCloseUpEventX OnCloseUp;
  // Before an accepted or refused close-up takes effect; it may change Accept.
  TConfirmCloseUpEventX OnConfirmCloseUp;
  TNotifyEvent OnDropDown;
  // The image of an item, in the list and in the edit (the item index by default).
  TListGetImageIndexEventX OnGetItemImageIndex;

  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  // A key-mode box clears its value (no item), a plain one its text.
  void Clear() override;

protected:
  // The kind of list DropDownList makes; empty for a plain TPopupListboxX.
  virtual TPopupListboxClassX DropDownListClass() const { return nullptr; }
  virtual bool LocateText(const String& Text, bool Partial);
  virtual void SearchTyped(const String& Str);
  virtual void EnsureItems();
  virtual void SelectItem(Integer Index);
  TDropDownBoxX* MakeDropDownBox();

  TEditButtonX* MakeEditButton() override;
  void OpenDropDown() override;
  TAlignment NaturalAlignment() const override;
  Variant ReadValue() override;
  bool AcceptsChar(const String& Ch) override;
  void FieldValueChanged() override;
  void LoadText(const String& Text) override;
  void LoadValue(const Variant& V) override;
  void PostToField() override;
  // A key-mode box's copy shows the item of the field's key.
  String TextForPaint() override;
  void DropFieldMaxLength() override;
  void SyncReadOnly() override;
  // A key-mode box keeps its window read-only also where entering opens the window.
  void CMEnter(TMessage& Message) override;
  void StoreValue() override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  bool CanStepByUser() const override { return true; }
  void StepByUser(bool Up) override;
  Integer NaturalImageIndex() override;
  void Click() override;
  TWinControl* OpenDropDownWindow() const override;
  // A key-mode box is no text to point into: the arrow shows over all of it.
  bool ShowsArrowAt(TPoint P) const override { return FKeyMode || TCustomDBEditX::ShowsArrowAt(P); }
  void ButtonMouseMoved(TObject* Sender, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  // A drag that left the pressed edit or button for the open list becomes a press in the
  // list at that point (P in the dragging control's client coordinates).
  void PassDragToList(TControl* Dragging, TPoint P);

private:
  // Mouse button messages over the text of a key-mode box, which never reach its window.
  bool IsKeyModeTextMouse(const TMessage& Message) const;
  void RecountItems();
  void SyncItemIndex();
  void ItemsListChanged();
  // New keys also show the text of the current key anew.
  void KeyListChanged();
  // The widest item's text, with the room its image takes.
  Integer WidestItemWidth() const;
  Integer FindItemText(const String& Search, bool Partial) const;
  void CompleteAfterTyping(QChar Key, Integer OldCaret);
  void DropDownOnTyping(QChar Key);
  std::unique_ptr<TStringList> FItems;
  std::unique_ptr<TStringListX> FKeyItems;
  std::unique_ptr<TDropDownBoxX> FDropDownBox;
  TPopupListboxX* FList = nullptr;
  bool FListVisible = false;
  Integer FItemIndex = -1;
  Integer FUsableItemCount = 0;
  bool FKeyMode = false;
  Variant FKeyValue = Variant::Null();
  QChar FPendingKey;  // a typed character the window has not taken yet
  Integer FPendingCaret = 0;
  String FPendingBackspaced;  // the text a pending Backspace leaves
};

class TDBComboBoxX : public TCustomDBComboBoxX {
public:
  using TCustomDBComboBoxX::TCustomDBComboBoxX;
  String ClassName() const override { return QStringLiteral("TDBComboBoxX"); }
};

// ---------------------------------------------------------------------------------------
// Number edit

class TCustomDBNumberEditX : public TCustomDBEditX {
public:
  explicit TCustomDBNumberEditX(TComponent* AOwner);

  String DisplayFormat() const;
  void SetDisplayFormat(const String& Value);
  bool IsCurrency() const;
  void SetCurrency(bool Value);
  Cardinal DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(Cardinal Value);
  Extended Increment() const { return FIncrement; }
  void SetIncrement(Extended Value) { FIncrement = Value; }
  Extended MinValue() const;
  void SetMinValue(Extended Value);
  Extended MaxValue() const;
  void SetMaxValue(Extended Value);
  const Variant& CurrentValue() const { return FCurrentValue; }
  const String& EditingFormat() const { return FEditingFormat; }

  // Value + Increment (or - Increment), fitted to the limits; Increment itself from Null.
  void StepValue(bool Up);
  // The drop-down calculator, made on first use.
  TPopupCalculatorX* CalculatorPopup();
  bool CalculatorOpen() const { return FCalculatorOpen; }
  void FinishDropDown(bool Accept) override;
  void Dispatch(TMessage& Message) override;

  TCloseUpEventX OnCalculatorClose;
  TNotifyEvent OnCalculatorOpen;

protected:
  TEditButtonX* MakeEditButton() override;
  void OpenDropDown() override;
  virtual String ValueDisplayText() const;
  virtual void RegroupText();

  TAlignment NaturalAlignment() const override;
  // A number stays where it is aligned while the user types it.
  bool WindowTakesAlignment() const override { return true; }
  Variant ReadValue() override { return FCurrentValue; }
  bool AcceptsChar(const String& Ch) override;
  void FieldValueChanged() override;
  void LoadText(const String& Text) override;
  void LoadValue(const Variant& V) override;
  void PostToField() override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  // The buttons and the wheel step only where there is a step to take, so a step of 0
  // never puts the record into editing.
  bool CanStepByUser() const override { return FIncrement != 0; }
  void StepByUser(bool Up) override;
  TWinControl* OpenDropDownWindow() const override;
  // A request from the edit itself closes the calculator; one from its buttons does not.
  bool KeepsDropDownFor(const TControl* Sender) const override { return Sender != this && ContainsControl(Sender); }

private:
  String FormatNumber(Extended X) const;
  Extended Fit(Extended X) const;
  void StoreRefittedValue();
  void SetTextGuarded(const String& Text);
  void ParseCurrentText();
  bool FDisplayFormatAssigned = false, FCurrencyAssigned = false, FMinAssigned = false, FMaxAssigned = false;
  String FDisplayFormat;
  bool FCurrency = false;
  Cardinal FDecimalPlaces = 2;
  Extended FIncrement = 1;
  Extended FMinValue = 0, FMaxValue = 0;
  String FEditingFormat;
  Variant FCurrentValue = Variant::Null();
  TPopupCalculatorX* FCalculator = nullptr;
  bool FCalculatorOpen = false;
  bool FSettingText = false;
};

class TDBNumberEditX : public TCustomDBNumberEditX {
public:
  using TCustomDBNumberEditX::TCustomDBNumberEditX;
  String ClassName() const override { return QStringLiteral("TDBNumberEditX"); }
};

// ---------------------------------------------------------------------------------------
// Check box

// An alignment that is left or right, never centred: the side of the box's caption.
using TLeftRight = TAlignment;

class TCustomDBCheckBoxX : public TButtonControl {
public:
  explicit TCustomDBCheckBoxX(TComponent* AOwner);
  ~TCustomDBCheckBoxX() override;

  TFieldDataLinkX* DataLink() const { return FDataLink.get(); }
  String DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  // The flat box shows its hot border also while the mouse is elsewhere.
  bool AlwaysShowBorder() const { return FAlwaysShowBorder; }
  void SetAlwaysShowBorder(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  // ';'-separated texts that mean checked or unchecked; a trailing ';' lets an empty text match.
  const String& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const String& Value);
  const String& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const String& Value);
  bool Modified() const { return FModified; }
  // The state is written to the form only when unbound and not unchecked.
  bool StateStored() const { return IsUnbound() && FState != cbUnchecked; }

  TUpdateDataEventX OnUpdateData;

  void Dispatch(TMessage& Message) override;

protected:
  virtual void DrawControl();
  virtual bool IsUnbound() const { return FDataLink->Unbound(); }
  virtual void DrawCaption(const TRect& Area, bool Focused);
  virtual void DrawBox(const TRect& Box, TCheckBoxState State, bool Pressed, bool Hot, bool Focused);
  virtual void DrawContent(TCheckBoxState State, bool Focused, bool Hot, bool Pressed);
  virtual void ApplyState(TCheckBoxState Value);
  virtual void WriteStateToField();
  virtual void CycleState();
  virtual void CommitData();

  void Click() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void PaintWindow(TCanvas* Canvas) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The mirrored side follows the field, as the data link expects of its control: a check
  // mark reads left to right in every script.
  bool UseRightToLeftAlignment() const override {
    return FieldUsesRightToLeftAlignment(this, FDataLink ? FDataLink->FirstField() : nullptr);
  }

private:
  TCheckBoxState FieldState() const;
  void HandleLinkData();
  std::unique_ptr<TFieldDataLinkX> FDataLink;
  std::unique_ptr<TControlCanvas> FCanvas;
  TLeftRight FAlignment = taRightJustify;
  bool FAllowGrayed = false;
  bool FAlwaysShowBorder = false;
  bool FFlat = false;
  TCheckBoxState FState = cbUnchecked;
  String FValueChecked, FValueUnchecked;
  bool FModified = false;
  bool FPosting = false;
  bool FMouseOver = false;
  bool FSpaceDown = false;
};

class TDBCheckBoxX : public TCustomDBCheckBoxX {
public:
  using TCustomDBCheckBoxX::TCustomDBCheckBoxX;
  String ClassName() const override { return QStringLiteral("TDBCheckBoxX"); }
};
