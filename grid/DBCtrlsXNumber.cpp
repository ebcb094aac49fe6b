/*
 * A numeric data-aware edit: typed text is normalized, regrouped and parsed into FCurrentValue,
 * which Fit clamps to the edit's own limits and decimal places, while LoadValue writes a value
 * back as text. That text uses the editing format when the edit is focused and can change,
 * otherwise the display format. FSettingText, set through SetTextGuarded, keeps Change from
 * reparsing text that the code itself sets. A calculator drop-down is created on first opening and
 * returns its value on an accepted close. While it is open, Dispatch sends it keys and wheel
 * steps. Display format, currency and limits fall back to the field until they are set on the
 * edit.
 */
#include "grid/CalculatorX.h"
#include "grid/DBCtrlsX.h"
#include "grid/NumberEditTextX.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Caret.h"

namespace {

// A null first field or a non-numeric one gives null, because dynamic_cast of null is null.
const TNumericField* NumericFieldOf(const TFieldDataLinkX* Link) {
  return dynamic_cast<const TNumericField*>(Link->FirstField());
}

}  // namespace

TCustomDBNumberEditX::TCustomDBNumberEditX(TComponent* AOwner) : TCustomDBEditX(AOwner) {
  FControlStyle.Exclude(csSetCaption);
  SetMaxLength(0);
  InitEditButton();
  HandleLinkData();
}

TEditButtonX* TCustomDBNumberEditX::MakeEditButton() { return new TDropDownEditButtonX(this); }

// The calculator is made once and then reused, hidden until opened; its window is made at once
// only if the edit already has one.
TPopupCalculatorX* TCustomDBNumberEditX::CalculatorPopup() {
  if (!FCalculator) {
    FCalculator = new TPopupCalculatorX(this);
    FCalculator->SetVisible(false);
    if (HandleAllocated()) FCalculator->HandleNeeded();
  }
  return FCalculator;
}


void TCustomDBNumberEditX::OpenDropDown() {
  TCustomDBEditX::OpenDropDown();
  if (FCalculatorOpen) return;
  if (OnCalculatorOpen) OnCalculatorOpen(this);
  TPopupCalculatorX* calculator = CalculatorPopup();
  // A null value opens the calculator at 0.
  calculator->SetValue(FCurrentValue.IsNull() ? Variant(0) : FCurrentValue);
  calculator->SetFlat(Flat());
  TPoint topLeft;
  // Right-to-left layout passes 1 as the alignment for placement, and left-to-right passes 0.
  PlaceDropDownAtControl(this, calculator, UseRightToLeftAlignment() ? 1 : 0, topLeft);
  calculator->SetBounds(topLeft.X, topLeft.Y, calculator->Width(), calculator->Height());
  calculator->SetVisible(true);
  FCalculatorOpen = true;
  SetDroppedDown(true);
  // The keys work the calculator now: no caret suggests typing into the edit.
  HideCaret(this);
  SetSelLength(0);
}

void TCustomDBNumberEditX::FinishDropDown(bool Accept) {
  // The flag is cleared before the window is hidden, so a second close arriving while this one
  // runs returns at once.
  if (!FCalculatorOpen) return;
  FCalculatorOpen = false;
  HideDropDownWindow(FCalculator);
  ShowCaret(this);
  SetDroppedDown(false);
  TCustomDBEditX::FinishDropDown(Accept);
  // The calculator's value is taken only on accept, when the edit is not read-only and the link
  // agrees to begin an edit.
  if (Accept && !ReadOnly() && DataLink()->BeginValueEdit()) {
    // A calculator showing an error has no value: the edit keeps its own.
    const Variant value = FCalculator->GetValue();
    switch (value.VarType()) {
      case varSmallint:
      case varInteger:
      case varSingle:
      case varDouble:
      case varCurrency: LoadValue(value); break;
      default: break;
    }
    if (Focused()) SelectAll();
  }
  // The close handler runs on every close, cancelled or accepted, after any value has been loaded.
  if (OnCalculatorClose) OnCalculatorClose(this, Accept);
}

String TCustomDBNumberEditX::DisplayFormat() const {
  // Once assigned, the edit's own format wins, even an empty one; next comes a numeric field's
  // format, then a date-time field's, else none.
  if (FDisplayFormatAssigned) return FDisplayFormat;
  if (const TNumericField* field = NumericFieldOf(DataLink())) return field->DisplayFormat();
  if (const auto* field = dynamic_cast<const TDateTimeField*>(DataLink()->FirstField())) return field->DisplayFormat();
  return String();
}

void TCustomDBNumberEditX::SetDisplayFormat(const String& Value) {
  // The first assignment is stored even when it equals the current value, so that it marks the
  // format as assigned.
  if (FDisplayFormatAssigned && Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  FDisplayFormatAssigned = true;
  Invalidate();
  HandleLinkData();
}

bool TCustomDBNumberEditX::IsCurrency() const {
  // Unassigned, currency follows a float field's Currency flag; any other field, or none, means no
  // currency.
  if (FCurrencyAssigned) return FCurrency;
  const auto* field = dynamic_cast<const TFloatField*>(DataLink()->FirstField());
  return field && field->Currency();
}

void TCustomDBNumberEditX::SetCurrency(bool Value) {
  if (FCurrencyAssigned && Value == FCurrency) return;
  FCurrency = Value;
  FCurrencyAssigned = true;
  Invalidate();
  HandleLinkData();
}

void TCustomDBNumberEditX::SetDecimalPlaces(Cardinal Value) {
  if (Value == FDecimalPlaces) return;
  FDecimalPlaces = Value;
  // The linked data is reloaded so that the text shows the new number of places.
  HandleLinkData();
  Invalidate();
}

Extended TCustomDBNumberEditX::MinValue() const {
  // An unassigned limit comes from an integer or float field; with no such field it is 0.
  if (FMinAssigned) return FMinValue;
  const TField* field = DataLink()->FirstField();
  if (const auto* f = dynamic_cast<const TIntegerField*>(field)) return Extended(f->MinValue());
  if (const auto* f = dynamic_cast<const TFloatField*>(field)) return f->MinValue();
  return 0;
}

Extended TCustomDBNumberEditX::MaxValue() const {
  if (FMaxAssigned) return FMaxValue;
  const TField* field = DataLink()->FirstField();
  if (const auto* f = dynamic_cast<const TIntegerField*>(field)) return Extended(f->MaxValue());
  if (const auto* f = dynamic_cast<const TFloatField*>(field)) return f->MaxValue();
  return 0;
}

void TCustomDBNumberEditX::SetMinValue(Extended Value) {
  if (FMinAssigned && Value == FMinValue) return;
  FMinValue = Value;
  FMinAssigned = true;
  StoreRefittedValue();
}

void TCustomDBNumberEditX::SetMaxValue(Extended Value) {
  if (FMaxAssigned && Value == FMaxValue) return;
  FMaxValue = Value;
  FMaxAssigned = true;
  StoreRefittedValue();
}

// An unbound edit's value follows new limits at once: a value outside them would otherwise
// stay stored until the next typing or step.
void TCustomDBNumberEditX::StoreRefittedValue() {
  // Bound edits and edits still loading are left as they are.
  if (ComponentState().Contains(csLoading) || !IsUnbound()) return;
  if (!FCurrentValue.IsNull() && !FCurrentValue.IsEmpty()) {
    const double current = FCurrentValue.AsDouble(), fitted = double(Fit(current));
    // Example: with limits 0 and 10, a value of 15 fits to 10, which is written; a value of 7 is
    // unchanged and only stored.
    if (fitted != current) {
      WriteValue(Variant(fitted));
      return;
    }
  }
  StoreValue();
}

TAlignment TCustomDBNumberEditX::NaturalAlignment() const {
  const TField* field = DataLink()->FirstField();
  // With no field the number is right-justified.
  return field ? field->Alignment() : taRightJustify;
}

// Only the limits set on the edit apply; a field's own limits are its business.
Extended TCustomDBNumberEditX::Fit(Extended X) const { return FitToRange(X, FMinValue, FMaxValue, FDecimalPlaces); }

String TCustomDBNumberEditX::FormatNumber(Extended X) const {
  const String format = DisplayFormat();
  // The display format comes first, then currency formatting with CurrencyDecimals, then plain
  // FloatToStr.
  if (!format.isEmpty()) return FormatFloat(format, X);
  if (IsCurrency()) return CurrToStrF(Currency::FromDouble(double(X)), ffCurrency, CurrencyDecimals);
  return FloatToStr(X);
}

String TCustomDBNumberEditX::ValueDisplayText() const {
  return FCurrentValue.IsNull() ? String() : FormatNumber(FCurrentValue.AsDouble());
}

void TCustomDBNumberEditX::SetTextGuarded(const String& Text) {
  TFlagScopeX guard(FSettingText);
  SetTextDirect(Text);
}

void TCustomDBNumberEditX::RegroupText() {
  const String text = EditText();
  // An empty text or a lone minus has nothing to group yet.
  if (text.isEmpty() || text == QStringLiteral("-")) return;
  const String grouped = GroupThousands(NormalizeNumberText(text), FEditingFormat.contains(u','));
  if (grouped == text) return;
  // The caret keeps its distance from the end. Example: "1234" with the caret at 4 gives fromEnd
  // 0; "1,234" then puts it at 5.
  const Integer fromEnd = Integer(text.size()) - SelStart();
  SetTextGuarded(grouped);
  if (Focused()) SetSelStart(std::max<Integer>(0, Integer(grouped.size()) - fromEnd));
}

void TCustomDBNumberEditX::ParseCurrentText() {
  const String text = NormalizeNumberText(EditText());
  Extended number = 0;
  // Empty text clears the value and sets the text to empty as well.
  if (text.isEmpty()) {
    FCurrentValue = Variant::Null();
    SetTextGuarded(String());
  } else if (text == QStringLiteral("+") || text == QStringLiteral("-")) {
    // A lone sign counts as 0, fitted to the limits.
    FCurrentValue = Variant(double(Fit(0)));
  } else if (TryStrToFloat(text, number)) {
    FCurrentValue = Variant(double(Fit(number)));
  } else {
    // Half-typed text such as "1E" has no value yet; typing never raises.
    FCurrentValue = Variant::Null();
  }
}

void TCustomDBNumberEditX::Change() {
  // Only user edits are regrouped and parsed; text set through SetTextGuarded skips this.
  if (!FSettingText) {
    AdjustTextAfterChange([this] {
      RegroupText();
      ParseCurrentText();
    });
  }
  TCustomDBEditX::Change();
}

void TCustomDBNumberEditX::LoadText(const String& Text) {
  const String text = NormalizeNumberText(Text);
  // StrToFloat raises on text that is not a number, unlike the parse used while typing.
  if (text.isEmpty()) LoadValue(Variant::Null());
  else LoadValue(Variant(double(StrToFloat(text))));
}

void TCustomDBNumberEditX::LoadValue(const Variant& V) {
  if (V.IsNull() || V.IsEmpty()) {
    FCurrentValue = Variant::Null();
    SetTextGuarded(String());
    return;
  }
  FCurrentValue = Variant(V.AsDouble());
  // Every non-null load marks the link modified.
  DataLink()->MarkModified();
  // When focused and editable, the edit shows the raw editing format with grouping added;
  // otherwise it shows the display text.
  if (IsFocusedState() && DataLink()->CanChange()) {
    SetTextGuarded(FormatFloat(FEditingFormat, FCurrentValue.AsDouble()));
    RegroupText();
  } else {
    SetTextGuarded(ValueDisplayText());
  }
}

void TCustomDBNumberEditX::FieldValueChanged() {
  const String display = DisplayFormat();
  // The editing format comes from the display format, unless that is empty and the value is
  // currency, which takes the default currency format.
  FEditingFormat = (!display.isEmpty() || !IsCurrency()) ? EditFormatFromDisplayFormat(display) : DefaultCurrencyEditFormat();
  TField* field = DataLink()->FirstField();
  if (field) ApplyWindowAlignment();
  if (field) LoadValue(field->Value());
  else if (IsUnbound()) LoadValue(DataLink()->UnboundValue());
  else LoadValue(Variant::Null());
  SyncReadOnly();
  // Modified is cleared after the load, so loading a record never counts as a user change.
  SetModified(false);
}

void TCustomDBNumberEditX::PostToField() { DataLink()->WriteFieldValue(FCurrentValue); }

bool TCustomDBNumberEditX::AcceptsChar(const String& Ch) {
  // A typed ',' or '.' is judged as the decimal separator it becomes: were it judged as
  // typed, the locale's grouping mark would pass (grouping marks are dropped) and start
  // editing the record before the second decimal separator it turns into is refused.
  const bool decimalMark = Ch == QStringLiteral(",") || Ch == QStringLiteral(".");
  String candidate = EditText();
  // The candidate is the text as it would be with the selection replaced by the new character.
  candidate.replace(SelStart(), SelLength(), decimalMark ? String(DecimalSeparator) : Ch);
  candidate = NormalizeNumberText(candidate);
  const Integer separator = Integer(candidate.indexOf(DecimalSeparator));
  if (separator >= 0) {
    // Decimals are counted from the separator to an exponent mark or the end. Example: with 2
    // places, "1.234" has 3 and is refused, while "1.23E5" has 2 and passes.
    Integer exponent = separator + 1;
    while (exponent < candidate.size() && candidate[exponent] != u'E' && candidate[exponent] != u'e') ++exponent;
    if (Cardinal(exponent - separator - 1) > FDecimalPlaces) return false;
  }
  // An empty result is allowed, since it clears the value.
  if (candidate.isEmpty()) return true;
  Extended number = 0;
  if (!IsNumberText(candidate, number)) return false;
  // Negative numbers are refused when the limits are non-negative with a positive maximum.
  // Example: min 0 and max 100 refuse "-5"; min 0 and max 0 allow it.
  return !(MinValue() >= 0 && MaxValue() > 0 && number < 0);
}

void TCustomDBNumberEditX::StepValue(bool Up) {
  // A zero increment, or an edit that cannot be modified, does not step.
  if (FIncrement == 0 || !EditCanModify()) return;
  // A null value starts at the increment in either direction. Example: with increment 1, null
  // gives 1, and 5 stepped up gives 6.
  const Extended value = FCurrentValue.IsNull() ? FIncrement
                                                : FCurrentValue.AsDouble() + (Up ? FIncrement : -FIncrement);
  LoadValue(Variant(double(Fit(value))));
  if (Focused()) SelectAll();
}

void TCustomDBNumberEditX::KeyDown(Word& Key, TShiftState Shift) {
  TCustomDBEditX::KeyDown(Key, Shift);
  // The arrows step only after the base handling, and the key is then consumed.
  if ((Key == VK_UP || Key == VK_DOWN) && !ReadOnly()) {
    StepValue(Key == VK_UP);
    Key = 0;
  }
}

void TCustomDBNumberEditX::KeyPress(QChar& Key) {
  // While the calculator is open, Enter accepts and Escape cancels.
  if (FCalculatorOpen && (Key == u'\r' || Key == QChar(27))) {
    FinishDropDown(Key == u'\r');
    Key = QChar();
    return;
  }
  if (Key == u'\b' && SelLength() == 0 && SelStart() > 0 && EditText()[SelStart() - 1] == ThousandSeparator) {
    // Backspace steps over a group separator instead of deleting it.
    SetSelStart(SelStart() - 1);
    Key = QChar();
    return;
  }
  // OnKeyPress sees the character as typed; what it leaves is made a decimal separator and
  // checked against the number the text would become.
  TCustomDBEditX::KeyPress(Key);
  if (Key == u',' || Key == u'.') Key = DecimalSeparator;
  // Control characters below 32 pass without the number check.
  if (Key.unicode() >= 32 && !AcceptsChar(String(Key))) Key = QChar();
}




void TCustomDBNumberEditX::Dispatch(TMessage& Message) {
  // If the calculator does not handle the wheel (result 0), the message goes on.
  if (FCalculatorOpen && Message.Msg == CM_MOUSEWHEEL) {
    // The wheel steps the open calculator's display, not the value under it.
    Message.Result = FCalculator->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
    if (Message.Result != 0) return;
  }
  if (FCalculatorOpen) {
    // Losing focus cancels the calculator.
    if (Message.Msg == WM_KILLFOCUS || Message.Msg == CM_EXIT) FinishDropDown(false);
    const bool key = Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR || Message.Msg == WM_SYSKEYDOWN;
    const WPARAM code = Message.WParam;
    // Backspace, Enter and printable ASCII go to the calculator; other keys, such as the arrows,
    // go on through the edit.
    if (key && (code == 8 || code == 13 || (code >= 32 && code <= 126))) {
      // The open calculator takes what is typed.
      FCalculator->Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    // Enter and Escape are claimed so that KeyPress receives them to close the calculator.
    if (Message.Msg == CM_WANTSPECIALKEY && (code == VK_RETURN || code == VK_ESCAPE)) {
      Message.Result = 1;
      return;
    }
  }
  if (Message.Msg != WM_PASTE) {
    TCustomDBEditX::Dispatch(Message);
    return;
  }
  const String previous = EditText();
  // The recent values follow the text the paste leaves, not the text it was checked in.
  ChangeInSteps([&] {
    try {
      TCustomDBEditX::Dispatch(Message);
      const String text = NormalizeNumberText(EditText());
      Extended number = 0;
      // Throwing sends a non-numeric paste down the same restore path as any failure during the
      // dispatch.
      if (!text.isEmpty() && !IsNumberText(text, number)) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    } catch (const Exception&) {
      // A paste that gives no number leaves the text as it was.
      SetTextGuarded(previous);
      ParseCurrentText();
      SelectAll();
      if (CanFocus()) SetFocus();
    }
  });
}

// A step by the user goes through the same rules as the arrow keys.
void TCustomDBNumberEditX::StepByUser(bool Up) { StepValue(Up); }

// A press elsewhere, or on the edit's own text, closes the calculator; its buttons and the
// calculator's own parts do not.
TWinControl* TCustomDBNumberEditX::OpenDropDownWindow() const { return FCalculatorOpen ? FCalculator : nullptr; }
