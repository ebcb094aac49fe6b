#include "app/PayRecordCalc.h"
#include "app/AppMessages.h"
#include "app/uPub.h"
#include "platform/rtl/PlainNumbers.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SysUtilsDecimal.h"
#include <QStringList>
#include <cmath>
#include <cstdlib>

const String TPayRecordCalc::TaxMarker = QStringLiteral("[&个税]");

namespace {

const String TwoDecimals = QStringLiteral("0.00");

// What a box shows for an amount. A box never shows an infinity: an amount beyond the
// extended range is an overflow, reported like any other.
String AmountText(const String& Format, Extended Value) {
  if (!std::isfinite(Value)) throw EOverflow(QStringLiteral("Floating point overflow"));
  return FormatFloat(Format, Value);
}

// The number a box holds; raises EConvertError for a text that is not one.
Extended BoxValue(const String& Text) {
  return StrToFloat(NormalizeNumText(Text));
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A text of plain digits with at most two decimals ("1234", "-12.5", "3013.50"), as
// boxes mostly hold, is read here: its number is its digits over a power of ten, one
// correctly rounded division as the general reading gives it, and it needs no rounding
// to two decimals. False for any other text, which takes the general way.
bool ReadPlainAmount(const String& Text, Extended& Value) {
  static constexpr int MaxIntegerDigits = 9;
  static constexpr Extended Powers[] = {1, 10, 100};
  const qsizetype size = Text.size();
  const bool negative = size > 0 && Text[0] == u'-';
  qsizetype i = negative ? 1 : 0;
  UInt64 mantissa = 0;
  int integerDigits = 0, decimals = 0;
  for (; i < size && IsDigit(Text[i]); ++i, ++integerDigits) mantissa = mantissa * 10 + (Text[i].unicode() - u'0');
  if (integerDigits == 0 || integerDigits > MaxIntegerDigits) return false;
  if (i < size) {
    if (Text[i] != DecimalSeparator) return false;
    for (++i; i < size && IsDigit(Text[i]) && decimals < 3; ++i, ++decimals)
      mantissa = mantissa * 10 + (Text[i].unicode() - u'0');
    if (decimals == 0 || decimals > 2 || i != size) return false;
  }
  const Extended magnitude = Extended(mantissa) / Powers[decimals];
  Value = negative ? -magnitude : magnitude;
  return true;
}

// A plain amount spelled as the box spells it back from its digits: an optional minus,
// whole digits without a leading zero (a lone zero before the point), and one or two
// decimals after a point. Its units of the last decimal, their count and the sign; false
// for any other text, which the box keeps as it is. A box holds amounts of up to 9 whole
// digits; the tax reads longer ones from their text.
bool ReadSpelledAmount(const String& Text, UInt64& Units, int& Decimals, bool& Negative, int MaxIntegerDigits = 9) {
  const QChar* c = Text.constData();
  const QChar* const end = c + Text.size();
  Negative = c != end && *c == u'-';
  if (Negative) ++c;
  const QChar* const integerStart = c;
  UInt64 units = 0;
  for (; c != end && IsDigit(*c); ++c) units = units * 10 + (c->unicode() - u'0');
  const qsizetype integerDigits = c - integerStart;
  if (integerDigits == 0 || integerDigits > MaxIntegerDigits || (integerDigits > 1 && *integerStart == u'0')) return false;
  Decimals = 0;
  if (c != end) {
    if (*c != u'.' || DecimalSeparator != u'.') return false;
    for (++c; c != end && IsDigit(*c) && Decimals < 3; ++c, ++Decimals) units = units * 10 + (c->unicode() - u'0');
    if (Decimals == 0 || Decimals > 2 || c != end) return false;
  }
  Units = units;
  return true;
}

// The text ReadSpelledAmount reads as those units, decimals and sign.
String SpelledAmount(UInt64 Units, int Decimals, bool Negative) {
  char16_t buffer[32];
  int start = 32;
  for (int i = 0; i < Decimals; ++i, Units /= 10) buffer[--start] = char16_t(u'0' + Units % 10);
  if (Decimals > 0) buffer[--start] = u'.';
  do {
    buffer[--start] = char16_t(u'0' + Units % 10);
    Units /= 10;
  } while (Units != 0);
  if (Negative) buffer[--start] = u'-';
  return String(reinterpret_cast<const QChar*>(buffer + start), 32 - start);
}

bool IsSpace(QChar c) { return c == u' '; }

// The character before Index that is not a blank; a null character at the start.
QChar PreviousNonBlank(const String& Text, qsizetype Index) {
  while (Index > 0 && IsSpace(Text[Index - 1])) --Index;
  return Index > 0 ? Text[Index - 1] : QChar();
}

bool MayPrecedeAnOperand(QChar c) {
  return c.isNull() || c == u' ' || c == u'(' || c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^';
}

bool MayFollowAnOperand(QChar c) {
  return c.isNull() || c == u' ' || c == u')' || c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^';
}

// Parentheses beyond which a negative value, pasted in its own pair, could reach the
// evaluator's nesting bound.
constexpr qsizetype MaxParenthesesForVariables = 200;

}  // namespace

// ---- TPaySlot

const String& TPaySlot::Text() const {
  if (FIsAmount && !FSpelled) {
    FText = SpelledAmount(FUnits, FDecimals, FNegative);
    FSpelled = true;
  }
  return FText;
}

void TPaySlot::SetText(const String& Value) {
  UInt64 units = 0;
  int decimals = 0;
  bool negative = false;
  if (ReadSpelledAmount(Value, units, decimals, negative)) {
    // The same amount again keeps its number and spelling.
    if (!FIsAmount || units != FUnits || decimals != FDecimals || negative != FNegative)
      HoldAmount(units, decimals, negative);
    return;
  }
  // The same text again keeps what was read from it.
  if (!FIsAmount && FText == Value) return;
  FText = Value;
  FIsAmount = false;
  FRead = false;
  FTwoDecimalText.clear();
  FHasTwoDecimalValue = false;
}

bool TPaySlot::SpelledCents(Int64& Cents) const {
  if (HeldCents(Cents)) return true;
  // Fifteen whole digits and two decimals stay well inside the cents an Int64 holds.
  static constexpr int LongestWholeDigits = 15;
  static constexpr Int64 CentsPerUnit[] = {100, 10, 1};
  UInt64 units = 0;
  int decimals = 0;
  bool negative = false;
  if (!ReadSpelledAmount(FText, units, decimals, negative, LongestWholeDigits)) return false;
  Cents = Int64(units) * CentsPerUnit[decimals];
  if (negative) Cents = -Cents;
  return true;
}

void TPaySlot::SetNumber(double Value) {
  // The double nearest to a number of cents within the plain amounts is that number to
  // fifteen digits, which FloatToStr spells shortest.
  static constexpr double LargestCents = 99999999999;
  const double cents = std::nearbyint(Value * 100);
  if (!(std::fabs(cents) <= LargestCents) || cents / 100 != Value) {
    SetText(FloatToStr(Value));
    return;
  }
  UInt64 units = UInt64(std::fabs(cents));
  int decimals = 2;
  for (; decimals > 0 && units % 10 == 0; --decimals) units /= 10;
  if (!FIsAmount || units != FUnits || decimals != FDecimals || (Value < 0) != FNegative)
    HoldAmount(units, decimals, Value < 0);
}

Extended TPaySlot::ReadValue() const {
  if (FIsAmount) {
    // One correctly rounded division, as reading the text gives the number. Units that the
    // power of five in the divisor divides make a binary fraction, which a multiplication by
    // a power of two gives exactly, as the division would.
    Extended magnitude = 0;
    if (FDecimals == 0) magnitude = Extended(FUnits);
    else if (FDecimals == 1) magnitude = FUnits % 5 == 0 ? Extended(FUnits / 5) * 0.5L : Extended(FUnits) / 10;
    else magnitude = FUnits % 25 == 0 ? Extended(FUnits / 25) * 0.25L : Extended(FUnits) / 100;
    FValue = FNegative ? -magnitude : magnitude;
    FHasTwoDecimals = true;
  } else {
    FHasTwoDecimals = ReadPlainAmount(FText, FValue);
    if (!FHasTwoDecimals) FValue = BoxValue(FText);
  }
  FRead = true;
  return FValue;
}

const String& TPaySlot::TwoDecimalText() const {
  // Two decimals spell the amount as they spell its number, but for a negative zero.
  if (FIsAmount && FDecimals == 2 && !(FNegative && FUnits == 0)) return Text();
  const Extended Number = Value();
  if (FTwoDecimalText.isEmpty()) FTwoDecimalText = FormatFloat(TwoDecimals, Number);
  return FTwoDecimalText;
}

void TPaySlot::ReadTwoDecimalValue() const {
  const Extended Number = Value();
  Int64 Scaled = 0;
  if (FHasTwoDecimals) {
    FTwoDecimalValue = Number + 0;
  } else if (ScaledFromDouble(Number, 2, Scaled)) {
    FTwoDecimalValue = Extended(Scaled) / 100;
  } else {
    String Plain = TwoDecimalText();
    Plain.replace(DecimalSeparator, u'.');
    FTwoDecimalValue = PlainTextToExtended(Plain.toLatin1().constData());
  }
  FHasTwoDecimalValue = true;
}

// Inline where the calculation writes its results: an extended argument of a call goes
// through memory, and an extended store and load cost more than the rounding itself.
[[gnu::always_inline]] inline void TPaySlot::SetAmount(Extended Amount) {
  if (!std::isfinite(Amount)) throw EOverflow(QStringLiteral("Floating point overflow"));
  Int64 Scaled = 0;
  if (!ScaledFromDouble(Amount, 2, Scaled)) {
    SetText(FormatFloat(TwoDecimals, Amount));
    return;
  }
  SetCents(Scaled);
}

String ProrationParamsError(Extended DaysToWork, Extended DaysWorked) {
  if (DaysToWork == 0) return QStringLiteral("本月应上班天数不能为0");
  if (DaysToWork > 31) return QStringLiteral("本月应上班天数不能大于31");
  if (DaysWorked > 31) return QStringLiteral("本月实际上班天数不能大于31");
  return String();
}

// ---- TPayRecordCalc

void TPayRecordCalc::SetItems(TSlotGroup Group, std::vector<TPayItem> Items) {
  (Group == sgEarnings ? FEarningItems : FDeductionItems) = std::move(Items);
  const std::vector<TPayItem>& Stored = this->Items(Group);
  for (Integer k = 0; k < SlotCount(Group); ++k) {
    TPaySlot& S = Slot(Group, k);
    S.Visible = size_t(k) < Stored.size();
    S.Caption = S.Visible ? Stored[size_t(k)].GZName : String();
    S.Given = false;
    S.SetText(String());
  }
  FLayout.clear();
}

const std::vector<TPayItem>& TPayRecordCalc::Items(TSlotGroup Group) const {
  return Group == sgEarnings ? FEarningItems : FDeductionItems;
}

Integer TPayRecordCalc::SlotCount(TSlotGroup Group) const {
  return Group == sgEarnings ? EarningsSlotCount : DeductionSlotCount;
}

TPaySlot* TPayRecordCalc::FindEditCtrlByName(const String& Caption) {
  for (TPaySlot& S : FEarnings)
    if (S.Visible && S.Caption == Caption) return &S;
  for (TPaySlot& S : FDeductions)
    if (S.Visible && S.Caption == Caption) return &S;
  return nullptr;
}

// The formula with every [caption] replaced by that slot's value with two
// decimals ("0.00" when no slot bears it). A negative value is put in
// parentheses so that it stays a valid operand after another operator.
String TPayRecordCalc::EvaluationText(const String& Formula) {
  String Result;
  qsizetype Pos = 0;
  for (;;) {
    const qsizetype Open = Formula.indexOf(u'[', Pos);
    const qsizetype Close = Open < 0 ? -1 : Formula.indexOf(u']', Open + 1);
    if (Close < 0) return Result + Formula.mid(Pos);
    Result += Formula.mid(Pos, Open - Pos);
    const TPaySlot* S = FindEditCtrlByName(Formula.mid(Open + 1, Close - Open - 1));
    const String Value = S ? S->TwoDecimalText() : FormatFloat(TwoDecimals, 0);
    Result += Value.startsWith(u'-') ? u'(' + Value + u')' : Value;
    Pos = Close + 1;
  }
}

// A formula whose [captions] read exactly as their pasted values would is parsed once,
// with the captions as variables, and then evaluated on the slots' numbers. Pasting reads
// otherwise where a value's text joins its neighbours ("2[a]", "[a].5"), where a leading
// minus becomes the value's sign ("-[a]^2"), or where a negative value's own parentheses
// meet an exponent's ("2^([a])"); such formulas stay evaluated as text.
TPayRecordCalc::TFormula& TPayRecordCalc::Parsed(const String& Formula) {
  const auto Found = FFormulas.find(Formula);
  if (Found != FFormulas.end()) return Found->second;
  TFormula& Result = FFormulas[Formula];
  if (Formula.contains(u'_') || Formula.count(u'(') > MaxParenthesesForVariables) return Result;
  String Template;
  QStringList Captions;
  qsizetype Pos = 0;
  for (;;) {
    const qsizetype Open = Formula.indexOf(u'[', Pos);
    if (Open < 0) break;
    const qsizetype Close = Formula.indexOf(u']', Open + 1);
    if (Close < 0) return Result;
    const QChar Before = Open > 0 ? Formula[Open - 1] : QChar();
    const QChar After = Close + 1 < Formula.size() ? Formula[Close + 1] : QChar();
    if (!MayPrecedeAnOperand(Before) || !MayFollowAnOperand(After)) return Result;
    if (Before == u'-') {
      const QChar Sign = PreviousNonBlank(Formula, Open - 1);
      if (Sign.isNull() || Sign == u'(') return Result;
    }
    if (PreviousNonBlank(Formula, Open) == u'(' &&
        PreviousNonBlank(Formula, Formula.lastIndexOf(u'(', Open - 1)) == u'^')
      return Result;
    const String Caption = Formula.mid(Open + 1, Close - Open - 1);
    qsizetype Index = Captions.indexOf(Caption);
    if (Index < 0) {
      Index = Captions.size();
      Captions << Caption;
    }
    Template += Formula.mid(Pos, Open - Pos) + u'_' + QString::number(Index);
    Pos = Close + 1;
  }
  Template += Formula.mid(Pos);
  TStringList Names;
  for (qsizetype i = 0; i < Captions.size(); ++i) Names.Add(u'_' + QString::number(i));
  TCalcExpress Express;
  Express.SetVariables(&Names);
  if (!Express.ParseQuietly(Template)) return Result;
  Result.Program.emplace(Express);
  static const Extended NoSlotValue = 0;
  std::vector<const Extended*> Numbers;
  for (const String& Caption : Captions) {
    const TPaySlot* S = FindEditCtrlByName(Caption);
    Result.Inputs.push_back(S);
    Numbers.push_back(S ? &S->FTwoDecimalValue : &NoSlotValue);
  }
  Result.Program->Bind(Numbers);
  TCalcCents Cents(Express);
  if (Cents.Usable()) {
    Result.Cents.emplace(std::move(Cents));
    Result.InputCents.resize(Captions.size());
  }
  return Result;
}

void TPayRecordCalc::FollowLayout() {
  bool Same = FLayout.size() == size_t(EarningsSlotCount + DeductionSlotCount);
  for (size_t i = 0; Same && i < FLayout.size(); ++i) {
    const TPaySlot& S = i < size_t(EarningsSlotCount) ? FEarnings[i] : FDeductions[i - EarningsSlotCount];
    // A caption kept since the last look shares its text: no need to compare it.
    Same = FLayout[i].first == S.Visible && (FLayout[i].second.isSharedWith(S.Caption) || FLayout[i].second == S.Caption);
  }
  if (Same) return;
  FLayout.clear();
  for (const TPaySlot& S : FEarnings) FLayout.emplace_back(S.Visible, S.Caption);
  for (const TPaySlot& S : FDeductions) FLayout.emplace_back(S.Visible, S.Caption);
  FFormulas.clear();
  for (TSlotGroup Group : {sgEarnings, sgDeductions}) {
    std::vector<TFormulaItem>& Plan = FFormulaItems[Group];
    Plan.clear();
    for (const TPayItem& Item : Items(Group)) {
      if (Item.CalcStr.trimmed().isEmpty()) continue;
      if (TPaySlot* S = FindEditCtrlByName(Item.GZName))
        Plan.push_back({&Item, S, Item.CalcStr == TaxMarker ? nullptr : &Parsed(Item.CalcStr)});
    }
  }
}

Extended TPayRecordCalc::GetCalcValue(const String& Formula) {
  FollowLayout();
  return Formula == TaxMarker ? GetGS() : CalcValue(Formula, Parsed(Formula));
}

Extended TPayRecordCalc::CalcValue(const String& Formula, TFormula& Parsed) {
  if (Parsed.Program) {
    // Every input is read before the formula runs: a box that holds no number stops the
    // calculation, whatever the formula would have done first.
    for (const TPaySlot* S : Parsed.Inputs)
      if (S) S->TwoDecimalValue();
    try {
      return Parsed.Program->Evaluate();
    } catch (const Exception& E) {
      ShowCalcError(EvaluationText(Formula), Formula, E.Message());
      return 0;
    }
  }
  const String Text = EvaluationText(Formula);
  // A formula that does not parse has the evaluator show its own box first, each time its
  // error is told after it.
  if (ShowsSyntaxBox(Formula)) {
    FCalcExpress.SetFormula(Text);
    if (!FCalcExpress.Tree() && FSyntaxBoxShown) FSyntaxBoxShown->insert(Formula);
  } else {
    FCalcExpress.ParseQuietly(Text);
  }
  try {
    return FCalcExpress.Evaluate();
  } catch (const Exception& E) {
    ShowCalcError(Text, Formula, E.Message());
    return 0;
  }
}

bool TPayRecordCalc::CentsValue(TFormula& Parsed, Int64& Cents) {
  if (!Parsed.Cents) return false;
  for (size_t i = 0; i < Parsed.Inputs.size(); ++i) {
    Parsed.InputCents[i] = 0;
    if (Parsed.Inputs[i] && !Parsed.Inputs[i]->HeldCents(Parsed.InputCents[i])) return false;
  }
  return Parsed.Cents->RoundedCents(Parsed.InputCents.data(), Parsed.InputCents.size(), Cents);
}

bool TPayRecordCalc::ShowsSyntaxBox(const String& Formula) const {
  if (FRunErrors && FRunErrors->contains(Formula)) return false;
  return !FSyntaxBoxShown || !FSyntaxBoxShown->contains(Formula);
}

void TPayRecordCalc::ShowCalcError(const String& Text, const String& Formula, const String& Reason) {
  // In a calculation of many records, items that share a formula share its error: a run
  // tells it once.
  if (FRunErrors) {
    if (FRunErrors->contains(Formula)) return;
    FRunErrors->insert(Formula);
  }
  const String Message = QStringLiteral("计算表达式：") + Text + QStringLiteral(" 发生错误！\n") +
                         QStringLiteral("原始计算表达式设置：") + Formula + u'\n' + QStringLiteral("错误原因：") + Reason;
  if (OnCalcError)
    OnCalcError(Message);
  else
    ShowAppMessage(Message);
}

Extended TPayRecordCalc::GetGS() const {
  ReadAll(true);
  Extended Base = 0;
  for (const TPaySlot& S : FEarnings)
    if (S.Visible) Base += S.FValue;
  for (const TPaySlot& S : FDeductions)
    if (S.Visible) Base -= S.FValue;
  // A base beyond the range would otherwise fall through every bracket as no tax at all.
  if (!std::isfinite(Base)) throw EOverflow(QStringLiteral("Floating point overflow"));
  return IncomeTax(Base, Settings().GGSLimit, TaxBrackets);
}

bool TPayRecordCalc::TaxCents(Int64& Cents) const {
  // The base GetGS sums, in cents, with the magnitude of its amounts and their count.
  Int64 Base = 0, Magnitude = 0;
  int Count = 0;
  const auto Add = [&](const TPaySlot& S, bool Earning) {
    Int64 Amount = 0;
    if (!S.SpelledCents(Amount)) return false;
    Base += Earning ? Amount : -Amount;
    Magnitude += Amount < 0 ? -Amount : Amount;
    ++Count;
    return true;
  };
  for (const TPaySlot& S : FEarnings)
    if (S.Visible && !Add(S, true)) return false;
  for (const TPaySlot& S : FDeductions)
    if (S.Visible && !Add(S, false)) return false;
  // Each amount is read with one rounding and added with one more.
  return IncomeTaxCents(Base, double(Magnitude) / 100, Count + 1, Settings().GGSLimit, TaxBrackets, Cents);
}

void TPayRecordCalc::ReadAll(bool VisibleOnly) const {
  for (const TPaySlot& S : FEarnings)
    if (!S.FRead && (S.Visible || !VisibleOnly)) S.ReadValue();
  for (const TPaySlot& S : FDeductions)
    if (!S.FRead && (S.Visible || !VisibleOnly)) S.ReadValue();
}

void TPayRecordCalc::CalcGroup(TSlotGroup Group) {
  for (const TFormulaItem& F : FFormulaItems[Group]) {
    if (F.Slot->Given) continue;
    if (!F.Formula) {
      // The previous tax must not reduce its own base.
      if (Group == sgDeductions) F.Slot->SetText(QStringLiteral("0"));
      Int64 Cents = 0;
      if (TaxCents(Cents))
        F.Slot->SetCents(Cents);
      else
        F.Slot->SetAmount(GetGS());
      continue;
    }
    Int64 Cents = 0;
    if (CentsValue(*F.Formula, Cents))
      F.Slot->SetCents(Cents);
    else
      F.Slot->SetAmount(CalcValue(F.Item->CalcStr, *F.Formula));
  }
}

void TPayRecordCalc::ReCalcAll() {
  FollowLayout();
  // The boxes recompute the totals on every change, also when a conversion
  // error stops the walk half-way.
  if (FSyntaxBoxShown) FRunErrors.emplace();
  TScopeGuard totals([this] {
    FRunErrors.reset();
    AutoCalc();
  });
  CalcGroup(sgEarnings);
  CalcGroup(sgDeductions);
}

namespace {

// An amount as a total box shows it in the amount format, and the number that text reads
// back as; worked on the amount in whole units of the last place where that is exact.
String ShownAmount(Extended Value, Extended& Shown) {
  const int Decimals = Settings().GShowFloat != 0 ? 2 : 0;
  Int64 Scaled = 0;
  if (std::isfinite(Value) && ScaledFromDouble(Value, Decimals, Scaled)) {
    Shown = Decimals == 0 ? Extended(Scaled) : Extended(Scaled) / 100;
    return ScaledToFixedText(Scaled, Decimals, false);
  }
  const String Text = AmountText(AmountFormat(), Value);
  Shown = StrToFloat(Text);
  return Text;
}

// The totals ShownTotals gives, written into the given texts: all three or, when one
// fails, none.
void ShowTotals(Extended Earnings, Extended Deductions, String& EarningsText, String& DeductionsText,
                String& NetText) {
  const int Decimals = Settings().GShowFloat != 0 ? 2 : 0;
  Int64 ScaledEarnings = 0, ScaledDeductions = 0;
  if (std::isfinite(Earnings) && std::isfinite(Deductions) && ScaledFromDouble(Earnings, Decimals, ScaledEarnings) &&
      ScaledFromDouble(Deductions, Decimals, ScaledDeductions)) {
    // Totals that round this way are below 10^12 units of the last place: their difference
    // is a whole number of units that fifteen digits hold, and the net of the two numbers
    // they read back as shows it.
    AssignScaledFixedText(EarningsText, ScaledEarnings, Decimals, false);
    AssignScaledFixedText(DeductionsText, ScaledDeductions, Decimals, false);
    AssignScaledFixedText(NetText, ScaledEarnings - ScaledDeductions, Decimals, false);
    return;
  }
  Extended ShownEarnings = 0, ShownDeductions = 0, ShownNet = 0;
  String Shown[] = {ShownAmount(Earnings, ShownEarnings), ShownAmount(Deductions, ShownDeductions), String()};
  Shown[2] = ShownAmount(ShownEarnings - ShownDeductions, ShownNet);
  EarningsText = Shown[0];
  DeductionsText = Shown[1];
  NetText = Shown[2];
}

}  // namespace

TTotalTexts ShownTotals(Extended Earnings, Extended Deductions) {
  TTotalTexts Totals;
  ShowTotals(Earnings, Deductions, Totals.Earnings, Totals.Deductions, Totals.Net);
  return Totals;
}

bool TPayRecordCalc::HeldCentTotals(Int64& Earnings, Int64& Deductions) const {
  Earnings = Deductions = 0;
  for (const TPaySlot& S : FEarnings) {
    Int64 Cents = 0;
    if (!S.HeldCents(Cents)) return false;
    Earnings += Cents;
  }
  for (const TPaySlot& S : FDeductions) {
    Int64 Cents = 0;
    if (!S.HeldCents(Cents)) return false;
    Deductions += Cents;
  }
  return true;
}

void TPayRecordCalc::AutoCalc() {
  // Boxes that hold whole cents add up exactly. Summing their numbers errs by less than a
  // thousandth of a cent, so the totals round to these cents as long as the amount format
  // shows cents and they are below the 10^12 cents beyond which the totals are spelled
  // another way.
  static constexpr Int64 CentsShownExactly = 1000000000000;
  Int64 EarningCents = 0, DeductionCents = 0;
  if (Settings().GShowFloat != 0 && HeldCentTotals(EarningCents, DeductionCents) &&
      std::abs(EarningCents) < CentsShownExactly && std::abs(DeductionCents) < CentsShownExactly) {
    AssignScaledFixedText(YFTotalText, EarningCents, 2, false);
    AssignScaledFixedText(KKTotalText, DeductionCents, 2, false);
    AssignScaledFixedText(GZTotalText, EarningCents - DeductionCents, 2, false);
    return;
  }
  try {
    ReadAll(false);
    // Summed apart from the reading, so that the sums stay in registers.
    Extended Earnings = 0, Deductions = 0;
    for (const TPaySlot& S : FEarnings) Earnings += S.FValue;
    for (const TPaySlot& S : FDeductions) Deductions += S.FValue;
    // Written into the boxes' texts: a month's recalculation spells a record's totals in
    // the room of the last one's.
    ShowTotals(Earnings, Deductions, YFTotalText, KKTotalText, GZTotalText);
  } catch (const EConvertError&) {
  }
}

void TPayRecordCalc::Prorate(Extended DaysToWork, Extended DaysWorked) {
  const String Refused = ProrationParamsError(DaysToWork, DaysWorked);
  if (!Refused.isEmpty()) throw EInvalidOperation(Refused);
  for (TPaySlot& S : FEarnings)
    if (S.Visible) S.SetAmount(S.Value() * DaysWorked / DaysToWork);
  AutoCalc();
}

void TPayRecordCalc::AttendanceProduct() {
  // Without earnings items the first box is hidden: an amount written there
  // would count in the totals without being saved as an item.
  if (FEarnings[0].Visible) {
    const Extended Attendance = BoxValue(Settings().GPrintDays == 2 ? HoursText : DaysText);
    FEarnings[0].SetAmount(Attendance * BoxValue(PayStandardText));
  }
  ReCalcAll();
}
