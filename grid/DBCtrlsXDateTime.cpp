/*
 * Implements the data-bound date/time edit. A mask built from the edit format gives an element
 * table (FElements) that converts between text and FCurrentValue, and a popup month calendar
 * serves as the drop-down. Text set from code goes through SetTextGuarded, so Change does not
 * parse it again, while the user's edits are parsed in Change. Changing the kind, the format or
 * the locale's year digits rebuilds the mask and the display format, then reloads the field. While
 * the calendar is open, Dispatch sends navigation keys, Enter, Escape and the wheel to it.
 */
#include "grid/DBCtrlsX.h"
#include "grid/MRUListX.h"
#include "grid/PlatformShimsX.h"
#include "grid/PopupMonthCalendarX.h"
#include "platform/rtl/SysUtils.h"
#include <cmath>

TCustomDBDateTimeEditX::TCustomDBDateTimeEditX(TComponent* AOwner) : TCustomDBEditX(AOwner) {
  FControlStyle.Exclude(csSetCaption);
  // The year counts as four-digit when the short date format holds "YYY" in any case: "dd/mm/yyyy"
  // does, "dd/mm/yy" does not.
  FFourDigitYear = ShortDateFormat.toUpper().contains(QStringLiteral("YYY"));
  InitEditButton();
  RebuildEditFormat();
}

TEditButtonX* TCustomDBDateTimeEditX::MakeEditButton() { return new TVisibleEditButtonX(this); }

TPopupMonthCalendarX* TCustomDBDateTimeEditX::CalendarPopup() {
  if (!FCalendar) {
    FCalendar = new TPopupMonthCalendarX(this);
    FCalendar->SetVisible(false);
  }
  return FCalendar;
}


void TCustomDBDateTimeEditX::OpenDropDown() {
  // The inherited OpenDropDown runs before the open check, so it runs even when the calendar is
  // already showing.
  TCustomDBEditX::OpenDropDown();
  if (FCalendarOpen) return;
  if (OnDropDown) OnDropDown(this);
  TPopupMonthCalendarX* calendar = CalendarPopup();
  // A null value opens the calendar on the current date and time.
  calendar->SetDate(FCurrentValue.IsNull() ? Now() : FCurrentValue.AsDateTime());
  TPoint topLeft;
  PlaceDropDownAtControl(this, calendar, UseRightToLeftAlignment() ? 1 : 0, topLeft);
  calendar->SetBounds(topLeft.X, topLeft.Y, calendar->Width(), calendar->Height());
  calendar->SetVisible(true);
  FCalendarOpen = true;
  SetDroppedDown(true);
}

void TCustomDBDateTimeEditX::FinishDropDown(bool Accept) {
  if (!FCalendarOpen) return;
  // Clearing the flag first makes any nested FinishDropDown call return at once.
  FCalendarOpen = false;
  HideDropDownWindow(FCalendar);
  SetDroppedDown(false);
  TCustomDBEditX::FinishDropDown(Accept);
  if (Accept && !ReadOnly() && DataLink()->BeginValueEdit()) {
    // The day comes from the calendar; the time of day stays the value's.
    TDateTime chosen = std::floor(FCalendar->Date());
    if (!FCurrentValue.IsNull()) chosen += FCurrentValue.AsDateTime() - std::floor(FCurrentValue.AsDateTime());
    Variant value = FCurrentValue;
    // The chosen date reaches a copy of the current value through its parts and the format's
    // element table.
    PartsToValue(ValueToParts(Variant::FromDate(chosen)), FElements, true, value);
    LoadValue(value);
    if (Focused()) SelectAll();
  }
  if (OnCloseUp) OnCloseUp(this, Accept);
}

// Called on entering; it rebuilds only when the year-digit setting has changed.
void TCustomDBDateTimeEditX::UpdateYearDigits() {
  const bool four = ShortDateFormat.toUpper().contains(QStringLiteral("YYY"));
  if (four == FFourDigitYear) return;
  FFourDigitYear = four;
  RebuildEditFormat();
}

void TCustomDBDateTimeEditX::RebuildEditFormat() {
  const String date = DefaultDateEditFormat(FFourDigitYear);
  // The kind picks the format; the custom kind keeps whatever FEditFormat holds.
  switch (FKind) {
    case dtkDateX: FEditFormat = date; break;
    case dtkTimeX: FEditFormat = QStringLiteral("HH:NN:SS"); break;
    case dtkDateTimeX: FEditFormat = date + QStringLiteral(" HH:NN:SS"); break;
    case dtkCustomX: break;
  }
  // An empty format clears the element table, the display format and the mask.
  if (FEditFormat.isEmpty()) {
    FShowFormat.clear();
    FElements = DateTimeElementTable{};
    TCustomMaskEdit::SetEditMask(String());
    return;
  }
  DateTimeElementTable elements;
  const String mask = BuildDateTimeMask(FEditFormat, elements);
  FElements = elements;
  FShowFormat = EditFormatToDisplayFormat(FEditFormat);
  TCustomMaskEdit::SetEditMask(mask);
}

void TCustomDBDateTimeEditX::SetKind(TDateTimeKindX Value) {
  if (Value == FKind) return;
  FKind = Value;
  RebuildEditFormat();
  HandleLinkData();
}

void TCustomDBDateTimeEditX::SetEditFormat(const String& Value) {
  // Switches to the custom kind even when the format is unchanged.
  FKind = dtkCustomX;
  if (Value == FEditFormat) return;
  FEditFormat = Value;
  RebuildEditFormat();
  HandleLinkData();
}

String TCustomDBDateTimeEditX::FormatValue(const Variant& V) const {
  if (V.IsNull() || V.IsEmpty()) return String();
  // A masked edit shows the value in FShowFormat; an unmasked one uses DateTimeToStr.
  return IsMasked() ? FormatDateTime(FShowFormat, V.AsDateTime()) : DateTimeToStr(V.AsDateTime());
}

void TCustomDBDateTimeEditX::SetTextGuarded(const String& Text) {
  // FSettingText is held for the call, so Change skips parsing text the code has just produced.
  TFlagScopeX guard(FSettingText);
  SetTextDirect(Text);
}

void TCustomDBDateTimeEditX::LoadText(const String& Text) {
  Variant value = FCurrentValue;
  if (IsMasked()) {
    DateTimeParts parts;
    const bool read = TextToParts(TCustomMaskEdit::Engine().EditTextFromText(Text), FElements, parts);
    // The text is accepted when it was read or when every part is -1; otherwise, or when
    // PartsToValue fails, an exception leaves FCurrentValue unchanged.
    const bool blank = std::all_of(parts.begin(), parts.end(), [](Integer p) { return p == -1; });
    if (!(read || blank) || !PartsToValue(parts, FElements, false, value))
      throw Exception(QStringLiteral("Invalid datetime: \"%1\"").arg(Text));
  } else {
    // Blank text gives null; any other text goes through StrToDateTime, which may throw before
    // FCurrentValue is set.
    value = Text.trimmed().isEmpty() ? Variant::Null() : Variant::FromDate(StrToDateTime(Text));
  }
  FCurrentValue = value;
  SetTextGuarded(Text);
}

void TCustomDBDateTimeEditX::LoadValue(const Variant& V) {
  // Any non-null value is stored as a date variant.
  FCurrentValue = V.IsNull() || V.IsEmpty() ? Variant::Null() : Variant::FromDate(V.AsDateTime());
  SetTextGuarded(FormatValue(FCurrentValue));
}

// Never throws: unreadable text or an Exception leaves FCurrentValue null, and the masked path
// ignores PartsToValue's result.
void TCustomDBDateTimeEditX::ParseCurrentText() {
  try {
    if (IsMasked()) {
      DateTimeParts parts;
      const bool read = TextToParts(EditText(), FElements, parts);
      const bool blank = std::all_of(parts.begin(), parts.end(), [](Integer p) { return p == -1; });
      if (read || blank) PartsToValue(parts, FElements, false, FCurrentValue);
      else FCurrentValue = Variant::Null();
    } else {
      TDateTime value = 0;
      FCurrentValue = TryStrToDateTime(Text(), value) ? Variant::FromDate(value) : Variant::Null();
    }
  } catch (const Exception&) {
    FCurrentValue = Variant::Null();
  }
}

void TCustomDBDateTimeEditX::Change() {
  if (!FSettingText) ParseCurrentText();
  TCustomDBEditX::Change();
}

void TCustomDBDateTimeEditX::ValidateEdit() {
  // FValidating stops the re-entry that the inherited validation or the text reset below may
  // cause.
  if (FValidating) return;
  TFlagScopeX validating(FValidating);
  TCustomDBEditX::ValidateEdit();
  if (!IsMasked()) return;
  DateTimeParts parts;
  TextToParts(EditText(), FElements, parts);
  // The parts go back into FCurrentValue, and the text is then redrawn in display format.
  PartsToValue(parts, FElements, true, FCurrentValue);
  SetTextGuarded(FormatValue(FCurrentValue));
}

void TCustomDBDateTimeEditX::FieldValueChanged() {
  if (TField* field = DataLink()->FirstField()) {
    FollowFieldAlignment(field);
    LoadValue(field->Value());
  } else {
    // Unbound edits load the data link's unbound value; otherwise the value is null.
    LoadValue(IsUnbound() ? DataLink()->UnboundValue() : Variant::Null());
  }
  SyncReadOnly();
  SetModified(false);
}

void TCustomDBDateTimeEditX::PostToField() {
  const TField* field = DataLink()->FirstField();
  Variant target = field ? field->Value() : DataLink()->UnboundValue();
  if (IsMasked()) {
    // When masked, FCurrentValue's parts are applied onto the field's current value, and a failure
    // writes null.
    if (!PartsToValue(ValueToParts(FCurrentValue), FElements, true, target)) target = Variant::Null();
  } else {
    target = Text().trimmed().isEmpty() ? Variant::Null() : Variant::FromDate(StrToDateTime(Text()));
  }
  DataLink()->WriteFieldValue(target);
}

void TCustomDBDateTimeEditX::StepElement(bool Up) {
  String text = EditText();
  Integer selStart = 0, selLength = 0;
  // StepElementText takes the caret as a 1-based position, changes the element under it in the
  // text, and returns the new selection; nothing happens when it fails.
  if (!StepElementText(text, EditFormatToPattern(FEditFormat), SelStart() + 1, Up, selStart, selLength)) return;
  SetTextGuarded(text);
  // The guarded set skips parsing, so the value is parsed here explicitly.
  ParseCurrentText();
  SetSelStart(selStart);
  SetSelLength(selLength);
}

namespace {
bool NoShiftKeys(TShiftState Shift) {
  return !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
}
}  // namespace

// Up and Down step the element under the caret; Left and Right leave a selection at the
// edge they point at. OnKeyDown, then the holder, may stop the key before either; after it the
// key goes on as any key does: the holder and OnKeyDown see it again and it may be a button's
// shortcut.
void TCustomDBDateTimeEditX::KeyDown(Word& Key, TShiftState Shift) {
  const bool plainMasked = IsMasked() && NoShiftKeys(Shift);
  const bool step = plainMasked && (Key == VK_UP || Key == VK_DOWN) && !ReadOnly();
  const bool leaveSelection = plainMasked && (Key == VK_LEFT || Key == VK_RIGHT) && SelLength() > 1;
  if (step || leaveSelection) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    if (Key != 0) ShowKeyToHolder(Key, Shift);
    if (Key == 0) return;
    if (step) {
      // Stepping happens only when the data link can begin editing.
      if (DataLink()->BeginValueEdit()) StepElement(Key == VK_UP);
    } else {
      // The caret goes to the selection's edge the key points at; the key then moves it.
      const Integer start = SelStart(), length = SelLength();
      // Example: with a selection starting at 3 of length 4, Left puts the caret at 3 and Right at
      // 6.
      SetSelStart(Key == VK_LEFT ? start : start + length - 1);
    }
  }
  TCustomDBEditX::KeyDown(Key, Shift);
}

void TCustomDBDateTimeEditX::KeyPress(QChar& Key) {
  // While the calendar is open, Enter accepts and Escape (27) cancels; either way the key is
  // consumed.
  if (FCalendarOpen && (Key == u'\r' || Key == QChar(27))) {
    FinishDropDown(Key == u'\r');
    Key = QChar();
    return;
  }
  TCustomDBEditX::KeyPress(Key);
}

// OnKeyPress has seen the separator already: it may have dropped or changed it.
void TCustomDBDateTimeEditX::TypeMaskedChar(QChar& Key) {
  if (Key != DateSeparator && Key != TimeSeparator) {
    TCustomDBEditX::TypeMaskedChar(Key);
    return;
  }
  // A typed separator jumps to the next element instead of being typed; like any character it
  // starts editing first.
  if (!MaskedCharStartsEditing(Key)) return;
  const Integer caret = SelStart();
  // Example: with text "12/05/2024", the caret at 0 and "/" typed, indexOf gives 2, so k is 3 and
  // pos is 5; a separator that is not found gives k 0 and pos 1.
  const Integer k = Integer(EditText().mid(caret).indexOf(Key)) + 1;
  const Integer pos = k == 0 ? 1 : caret + k + 2;
  Integer start = 0, length = 0;
  if (ElementAt(EditFormatToPattern(DefaultDateEditFormat(FFourDigitYear)), pos, start, length)) {
    SetSelStart(start);
    SetSelLength(length);
  }
  Key = QChar();
}

void TCustomDBDateTimeEditX::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_ENTER) UpdateYearDigits();
  if (Message.Msg == WM_KILLFOCUS || Message.Msg == CM_EXIT) FinishDropDown(false);
  if (FCalendarOpen && Message.Msg == CM_WANTSPECIALKEY && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
    // Claiming Enter and Escape lets KeyPress use them to close the calendar.
    Message.Result = 1;
    return;
  }
  if (FCalendarOpen && (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN || Message.Msg == WM_CHAR)) {
    const Word key = Word(Message.WParam);
    const bool ctrl = ReadKeyboardShiftState().Contains(ssCtrl);
    // Home and End go to the calendar only together with Ctrl.
    if (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT ||
        (ctrl && (key == VK_HOME || key == VK_END))) {
      // The open calendar takes the navigation keys.
      FCalendar->Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    }
  }
  if (FCalendarOpen && Message.Msg == CM_MOUSEWHEEL) {
    // The wheel turns the open calendar's day first.
    Message.Result = FCalendar->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
    // When the calendar returns zero, the wheel falls through to the base handling.
    if (Message.Result != 0) return;
  }
  TCustomDBEditX::Dispatch(Message);
}

void TCustomDBDateTimeEditX::StepByUser(bool Up) { StepElement(Up); }

void TCustomDBDateTimeEditX::ButtonMouseMoved(TObject* Sender, TShiftState, Integer X, Integer Y) {
  auto* button = dynamic_cast<TControl*>(Sender);
  // Acts only while the calendar is open and the first button holds the capture.
  if (!FCalendarOpen || !button || button != ButtonControl(0) || GetCaptureControl() != button) return;
  // Dragging from the pressed calendar button into the calendar carries the press over to it.
  const TPoint p = FCalendar->ScreenToClient(button->ClientToScreen(TPoint(X, Y)));
  if (!PtInRect(FCalendar->ClientRect(), p)) return;
  button->Perform(WM_CANCELMODE);
  FCalendar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
}

// A press elsewhere closes the calendar; one on the edit, the calendar or their parts does not.
TWinControl* TCustomDBDateTimeEditX::OpenDropDownWindow() const { return FCalendarOpen ? FCalendar : nullptr; }

String TCustomDBDateTimeEditX::RecentMatchText() const {
  String typed = Text();
  while (!typed.isEmpty() && (typed.back() == u' ' || typed.back() == DateSeparator)) typed.chop(1);
  return typed;
}
