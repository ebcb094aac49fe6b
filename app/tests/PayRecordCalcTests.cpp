#include "app/PayRecordCalc.h"
#include "app/AppMessages.h"
#include "app/tests/MessageRecorder.h"
#include "app/tests/RandomFormulas.h"
#include "app/tests/TestDataModule.h"
#include "app/uPub.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtilsDecimal.h"
#include <QSet>
#include <gtest/gtest.h>
#include <functional>
#include <numeric>
#include <random>

namespace {

String U(const char* Text) { return QString::fromUtf8(Text); }

TPayItem Item(const char* Name, const char* Field, const char* Formula = " ") {
  return {U(Name), U(Field), U(Formula)};
}

// The current monthly brackets, threshold 5000.
std::vector<TTaxBracket> MonthlyBrackets() {
  return {{3000, 3, 0},      {12000, 10, 210},  {25000, 20, 1410}, {35000, 25, 2660},
          {55000, 30, 4410}, {80000, 35, 7160}, {1e12, 45, 15160}};
}

// The value of a formula's text with the values pasted in, worked the plain way; its error
// told as the record's calculation tells it, a text that does not parse after the
// evaluator's own box. Tell decides whether an error is told.
Extended PlainValue(const String& Text, const String& Formula, const std::function<bool()>& Tell) {
  const auto failed = [&](const String& Reason, bool Unparsed) {
    if (Tell()) {
      if (Unparsed) ShowAppMessage(QStringLiteral("Error in formula."));
      ShowAppMessage(U("计算表达式：") + Text + U(" 发生错误！\n原始计算表达式设置：") + Formula + u'\n' +
                     U("错误原因：") + Reason);
    }
    return Extended(0);
  };
  TCalcExpress Express;
  if (!Express.ParseQuietly(Text)) return failed(FormulaSyntaxErrorText(), true);
  try {
    return Express.Evaluate();
  } catch (const Exception& E) {
    return failed(E.Message(), false);
  }
}

class PayRecordCalcTest : public ::testing::Test {
protected:
  void SetUp() override {
    Settings().GGSLimit = 5000;
    Settings().GShowFloat = 1;
    Settings().GPrintDays = 1;
    Calc.TaxBrackets = MonthlyBrackets();
  }
  TPaySlot& Box(const char* Caption) {
    TPaySlot* S = Calc.FindEditCtrlByName(U(Caption));
    EXPECT_NE(S, nullptr) << Caption;
    return *S;
  }
  TTestDataModule Module;
  TPayRecordCalc Calc;
  TMessageRecorder Messages;
};

TEST(IncomeTax, UsesTheFirstBracketThatReachesTheExcess) {
  struct Case { long double base; long double expected; };
  for (const Case& c : std::initializer_list<Case>{
         {4000, 0}, {5000, 0}, {5000.01L, 0.0003L}, {8000, 90}, {8000.01L, 300.001L - 210},
         {17000, 12000 * 0.1L - 210}, {20000, 15000 * 0.2L - 1410}, {105000, 100000 * 0.45L - 15160}})
    EXPECT_NEAR(double(IncomeTax(c.base, 5000, MonthlyBrackets())), double(c.expected), 1e-9) << double(c.base);
  // An excess beyond the last bound is taxed by the last bracket; no brackets at all give no tax.
  EXPECT_EQ(IncomeTax(9000, 5000, {{3000, 3, 0}}), 120);
  EXPECT_EQ(IncomeTax(9000, 5000, {{1000, 3, 0}, {3000, 10, 70}}), 330);
  EXPECT_EQ(IncomeTax(9000, 5000, {}), 0);
}

// The record's tax box for a taxable income beyond the seeded table's last bound, held
// against the tax worked in whole cents: 45% of the excess less 15 160.
TEST_F(PayRecordCalcTest, AnIncomeBeyondTheTablesLastBoundIsTaxedAtTheTopRate) {
  Calc.TaxBrackets = ReadTaxBrackets();
  ASSERT_EQ(Calc.TaxBrackets.size(), 7u);
  Calc.SetItems(sgEarnings, {Item("基本工资", "GZ1")});
  Calc.SetItems(sgDeductions, {Item("个税", "KK1", "[&个税]")});
  for (const Int64 ExcessCents : {Int64(125925924237592), Int64(100000000000001), Int64(99999999999999)}) {
    Box("基本工资").SetText(ScaledToFixedText(ExcessCents + 500000, 2, false));
    Calc.ReCalcAll();
    // Cents x 45 / 100 rounded half up, less the quick deduction in cents.
    const Int64 TaxCents = (ExcessCents * 45 + 50) / 100 - 1516000;
    EXPECT_EQ(Box("个税").Text(), ScaledToFixedText(TaxCents, 2, false)) << ExcessCents;
  }
  Box("基本工资").SetText(QStringLiteral("1259259247375.92"));
  Calc.ReCalcAll();
  EXPECT_EQ(Box("个税").Text(), QStringLiteral("566666643909.16"));
}

// The tax of amounts in cents, worked exactly, as a box shows the extended tax of their sum;
// false where the extended value decides.
TEST(IncomeTax, InCentsRoundsAsTheExtendedTaxRounds) {
  struct TWays {
    std::vector<TTaxBracket> Brackets;
    Integer Limit;
    // Earnings are positive, deductions negative, summed in order as the boxes are.
    bool Worked(const std::vector<Int64>& Amounts, String& Shown, String& Expected) const {
      Extended Base = 0;
      Int64 BaseCents = 0, Magnitude = 0;
      for (Int64 Amount : Amounts) {
        const Extended Value = Extended(Amount < 0 ? -Amount : Amount) / 100;
        Base = Amount < 0 ? Base - Value : Base + Value;
        BaseCents += Amount;
        Magnitude += Amount < 0 ? -Amount : Amount;
      }
      const Extended Tax = IncomeTax(Base, Limit, Brackets);
      Int64 Scaled = 0;
      Expected = ScaledFromDouble(Tax, 2, Scaled) ? ScaledToFixedText(Scaled, 2, false) : FormatFloat(U("0.00"), Tax);
      Int64 Cents = 0;
      if (!IncomeTaxCents(BaseCents, double(Magnitude) / 100, int(Amounts.size()) + 1, Limit, Brackets, Cents)) return false;
      Shown = ScaledToFixedText(Cents, 2, false);
      return true;
    }
  };
  const TWays Monthly{MonthlyBrackets(), 5000};
  const TWays Odd{{{1500.5L, 2.5L, 0}, {4500, 10, 105.25L}, {1e12, 20, 555}}, 3500};
  const TWays Near{{{3000.001L, 3, 0}, {12000.0024L, 10, 210}, {1e12, 45, 15160}}, 5000};
  const TWays DoubleRate{{{3000, Extended(0.3), 0}}, 5000}, OddBound{{{2999.995L, 3, 0}}, 5000}, None{{}, 5000};
  struct TCase {
    const TWays* Ways;
    std::vector<Int64> Amounts;
    bool Worked;
  };
  const TCase Cases[] = {
      {&Monthly, {800100}, true},                  // 90.10
      {&Monthly, {623450, -100}, true},            // 3% of 1233.50: 37.005, half a cent
      {&Monthly, {500000}, false},                 // on the threshold
      {&Monthly, {800000, 1, -1}, false},          // the excess on a bound
      {&Monthly, {400000}, true},                  // below the threshold
      {&Odd, {500050, 99}, true},
      {&Odd, {8000000000, -1}, true},
      {&DoubleRate, {600000}, false},              // a rate of no whole hundredths
      {&OddBound, {600000}, false},                // a bound off whole cents
      {&None, {600000}, true},                     // no bracket: no tax
      {&Monthly, {125925924737592}, true},         // beyond the last bound: the top rate
  };
  for (const TCase& Case : Cases) {
    String Shown, Expected;
    EXPECT_EQ(Case.Ways->Worked(Case.Amounts, Shown, Expected), Case.Worked) << Case.Amounts[0];
    if (Case.Worked) {
      EXPECT_EQ(Shown, Expected) << Case.Amounts[0];
    }
  }
  // Random records, many of whose excesses make halves of a cent with the rates.
  std::mt19937 Random(1213);
  for (int Record = 0; Record < 20000; ++Record) {
    std::vector<Int64> Amounts(size_t(1 + Random() % 45));
    static const Int64 Scales[] = {100, 10000, 1000000, 10000000, 99999999999};
    for (Int64& Amount : Amounts) {
      Amount = std::uniform_int_distribution<Int64>(0, Scales[Random() % std::size(Scales)])(Random);
      if (Random() % 2) Amount -= Amount % 50;
      if (Random() % 4 == 0) Amount = -Amount;
    }
    const TWays& Ways = Record % 3 == 0 ? Monthly : Record % 3 == 1 ? Odd : Near;
    // Some excesses a cent off a bound, on it, or on the threshold.
    if (Random() % 3 == 0) {
      const Int64 Sum = std::accumulate(Amounts.begin(), Amounts.end(), Int64(0));
      const Int64 Bound = Random() % 4 == 0 ? 0 : Int64(std::llround(double(Ways.Brackets[Random() % 2].YNSTotal) * 100));
      Amounts.push_back(Int64(Ways.Limit) * 100 + Bound + Int64(Random() % 3) - 1 - Sum);
    }
    String Shown, Expected;
    if (Ways.Worked(Amounts, Shown, Expected)) {
      EXPECT_EQ(Shown, Expected) << "record " << Record;
    }
  }
}

TEST_F(PayRecordCalcTest, LaysOutItemsInSlotsAndHidesTheRest) {
  std::vector<TPayItem> Earnings;
  for (int k = 0; k < 32; ++k) Earnings.push_back({QStringLiteral("E%1").arg(k), QStringLiteral("GZ%1").arg(k + 1), " "});
  Calc.SetItems(sgEarnings, Earnings);
  Calc.SetItems(sgDeductions, {Item("社保", "KK1"), Item("公积金", "KK2")});
  EXPECT_TRUE(Calc.Slot(sgEarnings, 29).Visible);
  EXPECT_EQ(Calc.Slot(sgEarnings, 29).Caption, QStringLiteral("E29"));
  EXPECT_EQ(Calc.Items(sgEarnings).size(), 32u);
  EXPECT_EQ(Calc.FindEditCtrlByName(QStringLiteral("E30")), nullptr);  // an item beyond the slots has none
  EXPECT_TRUE(Calc.Slot(sgDeductions, 1).Visible);
  EXPECT_FALSE(Calc.Slot(sgDeductions, 2).Visible);
}

TEST_F(PayRecordCalcTest, FormulasReadSlotsWithTwoDecimalsAndUnknownCaptionsAsZero) {
  Calc.SetItems(sgEarnings, {Item("基本工资", "GZ1"), Item("岗位工资", "GZ2"), Item("工资项目", "GZ3"),
                             Item("工资项目", "GZ4")});
  Calc.SetItems(sgDeductions, {Item("基本工资", "KK1"), Item("扣款", "KK2")});
  Box("基本工资").SetText(QStringLiteral("3.456"));
  Calc.Slot(sgDeductions, 0).SetText(QStringLiteral("999"));
  Calc.Slot(sgEarnings, 2).SetText(QStringLiteral("10"));
  Calc.Slot(sgEarnings, 3).SetText(QStringLiteral("20"));
  Box("扣款").SetText(QStringLiteral("-5"));
  struct Case { const char* formula; long double expected; };
  for (const Case& c : std::initializer_list<Case>{
         {"[基本工资]*100", 346},           // enters as 3.46; earnings win over a deduction of the same caption
         {"[岗位工资]+1", 1},               // an empty box is 0
         {"[不存在]+2", 2},                 // no slot bears the caption
         {"[工资项目]", 10},                // duplicate captions name the first slot
         {"100-[扣款]", 105},               // a negative value stays a valid operand
         {"[扣款]^2", 25},
         {" [&个税] ", 0}}) {              // the marker with blanks is an ordinary formula
    EXPECT_NEAR(double(Calc.GetCalcValue(U(c.formula))), double(c.expected), 1e-12) << c.formula;
  }
  EXPECT_TRUE(Messages.Messages().isEmpty());

  Box("岗位工资").SetText(QStringLiteral("abc"));
  EXPECT_THROW(Calc.GetCalcValue(U("[岗位工资]*2")), EConvertError);
}

// Formulas are parsed once per item set and evaluated on the slots' numbers; the result and
// the messages must be what evaluating the text with the values pasted in gives, also for
// formulas where pasting reads a value together with its neighbours.
TEST_F(PayRecordCalcTest, FormulasEvaluateAsTheirTextWithTheValuesPastedIn) {
  Calc.SetItems(sgEarnings, {Item("甲", "GZ1"), Item("乙", "GZ2"), Item("加班(小时)", "GZ3")});
  const auto Pasted = [](const char* Formula, const QStringList& Texts) {
    String Text = U(Formula);
    const char* Captions[] = {"[甲]", "[乙]", "[加班(小时)]"};
    for (int i = 0; i < 3; ++i) {
      String Value = FormatFloat(QStringLiteral("0.00"), StrToFloat(NormalizeNumText(Texts[i])));
      if (Value.startsWith(u'-')) Value = u'(' + Value + u')';
      Text.replace(U(Captions[i]), Value);
    }
    return Text.replace(U("[无此项]"), QStringLiteral("0.00"));  // no slot bears it
  };
  const char* Formulas[] = {
      "[甲]*0.1+[乙]", "-[甲]^2", "- [甲]^2", "(-[甲]^2)", "1-[甲]^2", "2^[甲]", "2^([甲])", "2^ ( [甲] )",
      "2[甲]", "[甲]3", "[甲].5", "[甲]e2", "[甲][乙]", "abs [甲]", "abs([甲])", "[甲]^[乙]", "[甲]/[乙]",
      "[加班(小时)]*2", "[无此项]+[甲]", "x_0+[甲]", "sqrt([甲])", "ln([乙])", "[甲]*(2", "1e5000*[甲]"};
  const QStringList Records[] = {{"3", "2", "1.5"}, {"-3", "0.5", "-1"}, {"1.005", "-2.675", " 12 "},
                                 {"0", "0", ""}, {"-0.001", "100000000000000000000", "7."}};
  for (const QStringList& Texts : Records) {
    for (int i = 0; i < 3; ++i) Calc.Slot(sgEarnings, i).SetText(Texts[i]);
    for (const char* Formula : Formulas) {
      const String Text = Pasted(Formula, Texts);
      Messages.Clear();
      const long double Got = Calc.GetCalcValue(U(Formula));
      const QStringList GotMessages = Messages.Messages();
      Messages.Clear();
      const long double Expected = PlainValue(Text, U(Formula), [] { return true; });
      EXPECT_EQ(Got, Expected) << Formula << " on " << Texts.join(u'|').toStdString();
      EXPECT_EQ(GotMessages, Messages.Messages()) << Formula << " on " << Texts.join(u'|').toStdString();
    }
  }
}

// The calculation done the plain way, every amount going through its text: each
// [caption] is pasted in as its slot's number with two decimals, each result is
// written back as text, and the totals are read from their texts.
struct TPlainCalc {
  QStringList Captions;  // per slot, earnings first; empty for a hidden slot
  QStringList Texts;
  std::vector<TPayItem> Earnings, Deductions;
  QSet<String> Told;  // the formulas whose error the run has told

  int Find(const String& Caption) const {
    for (int k = 0; k < Captions.size(); ++k)
      if (!Captions[k].isEmpty() && Captions[k] == Caption) return k;
    return -1;
  }
  Extended Number(int Slot) const { return StrToFloat(NormalizeNumText(Texts[Slot])); }
  Extended Evaluate(const String& Formula) {
    String Text;
    qsizetype Pos = 0;
    for (qsizetype Open; (Open = Formula.indexOf(u'[', Pos)) >= 0 && Formula.indexOf(u']', Open) >= 0;) {
      const qsizetype Close = Formula.indexOf(u']', Open);
      const int Slot = Find(Formula.mid(Open + 1, Close - Open - 1));
      const String Value = FormatFloat(QStringLiteral("0.00"), Slot < 0 ? 0 : Number(Slot));
      Text += Formula.mid(Pos, Open - Pos) + (Value.startsWith(u'-') ? u'(' + Value + u')' : Value);
      Pos = Close + 1;
    }
    Text += Formula.mid(Pos);
    // A run tells each failing formula once.
    return PlainValue(Text, Formula, [&] {
      if (Told.contains(Formula)) return false;
      Told.insert(Formula);
      return true;
    });
  }
  void ReCalcAll() {
    Told.clear();
    const int Earned = TPayRecordCalc::EarningsSlotCount;
    for (const std::vector<TPayItem>* Items : {&Earnings, &Deductions})
      for (const TPayItem& Item : *Items) {
        const int Slot = Find(Item.GZName);
        if (Item.CalcStr.trimmed().isEmpty() || Slot < 0) continue;
        Extended Value = 0;
        if (Item.CalcStr == TPayRecordCalc::TaxMarker) {
          if (Items == &Deductions) Texts[Slot] = QStringLiteral("0");
          Extended Base = 0;
          for (int k = 0; k < Texts.size(); ++k)
            if (!Captions[k].isEmpty()) Base += k < Earned ? Number(k) : -Number(k);
          Value = IncomeTax(Base, Settings().GGSLimit, MonthlyBrackets());
        } else {
          Value = Evaluate(Item.CalcStr);
        }
        Texts[Slot] = FormatFloat(QStringLiteral("0.00"), Value);
      }
  }
  QStringList Totals() const {
    Extended Earnings = 0, Deductions = 0;
    for (int k = 0; k < Texts.size(); ++k) (k < TPayRecordCalc::EarningsSlotCount ? Earnings : Deductions) += Number(k);
    const String Format = AmountFormat();
    const String Shown[] = {FormatFloat(Format, Earnings), FormatFloat(Format, Deductions)};
    return {Shown[0], Shown[1], FormatFloat(Format, StrToFloat(Shown[0]) - StrToFloat(Shown[1]))};
  }
};

// Item sets of random formulas over each other's captions, the tax among them, on
// records of random amounts: every box, total and message as the plain way gives them.
TEST_F(PayRecordCalcTest, RecalculatesRandomRecordsAsThePlainCalculationDoes) {
  std::mt19937 Random(57);
  const QStringList Captions = {U("基本工资"), U("岗位工资"), U("加班(小时)"), U("绩效"), U("工资项目"), U("工资项目"),
                                U("社保"), U("扣款"), U("个税"), U("公积金")};
  QStringList Operands;
  for (const String& Caption : Captions) Operands << u'[' + Caption + u']';
  Operands << U("[无此项]");
  TFormulaMaker Maker(Random, Operands);
  const char* Amounts[] = {"",     "0",       "-0",    "-0.00",         "3.456",        "-12.5",     " 100 ",
                           "1.005", "2.675",   "8000",  "15000.5",       "7.",           "0.10",      "999999999.99",
                           "1e3",   "-0.001",  "1234567890.12", "00012.30"};
  const auto Amount = [&]() -> String {
    if (Random() % 2) return QString::fromLatin1(Amounts[Random() % std::size(Amounts)]);
    return QString::number(std::uniform_int_distribution<int>(-100000, 3000000)(Random) / 100.0, 'f', 2);
  };
  for (int Case = 0; Case < 150; ++Case) {
    Settings().GShowFloat = Case % 4 == 0 ? 0 : 1;
    TPlainCalc Plain;
    for (int k = 0; k < int(Captions.size()); ++k) {
      String Formula = QStringLiteral(" ");
      if (Random() % 2) Formula = Random() % 8 == 0 ? TPayRecordCalc::TaxMarker : Maker.Expression(2);
      (k < 6 ? Plain.Earnings : Plain.Deductions).push_back({Captions[k], QStringLiteral("GZ%1").arg(k), Formula});
    }
    Calc.SetItems(sgEarnings, Plain.Earnings);
    Calc.SetItems(sgDeductions, Plain.Deductions);
    for (int k = 0; k < TPayRecordCalc::EarningsSlotCount + TPayRecordCalc::DeductionSlotCount; ++k) {
      const bool Earning = k < TPayRecordCalc::EarningsSlotCount;
      const size_t Index = size_t(Earning ? k : k - TPayRecordCalc::EarningsSlotCount);
      const std::vector<TPayItem>& Items = Earning ? Plain.Earnings : Plain.Deductions;
      Plain.Captions << (Index < Items.size() ? Items[Index].GZName : String());
    }
    for (int Record = 0; Record < 3; ++Record) {
      Plain.Texts.clear();
      for (int k = 0; k < Plain.Captions.size(); ++k) {
        Plain.Texts << (Plain.Captions[k].isEmpty() ? String() : Amount());
        TPaySlot& S = k < TPayRecordCalc::EarningsSlotCount ? Calc.Slot(sgEarnings, k)
                                                            : Calc.Slot(sgDeductions, k - TPayRecordCalc::EarningsSlotCount);
        S.SetText(Plain.Texts.last());
      }
      Messages.Clear();
      Calc.ReCalcAll();
      const QStringList Got = Messages.Messages();
      Messages.Clear();
      Plain.ReCalcAll();
      const QStringList Texts = Plain.Texts;
      for (int k = 0; k < Texts.size(); ++k) {
        const TPaySlot& S = k < TPayRecordCalc::EarningsSlotCount ? Calc.Slot(sgEarnings, k)
                                                                  : Calc.Slot(sgDeductions, k - TPayRecordCalc::EarningsSlotCount);
        EXPECT_EQ(S.Text(), Texts[k]) << "case " << Case << " slot " << k;
      }
      EXPECT_EQ((QStringList{Calc.YFTotalText, Calc.KKTotalText, Calc.GZTotalText}), Plain.Totals()) << "case " << Case;
      EXPECT_EQ(Got, Messages.Messages()) << "case " << Case;
    }
  }
}

// A box keeps a plain amount as its digits: it must show every text as it was set and
// read it as the general reading does, whatever the separator.
TEST_F(PayRecordCalcTest, BoxesShowTheirTextsAsSetAndReadThemAsNumbers) {
  Calc.SetItems(sgEarnings, {Item("甲", "GZ1")});
  TPaySlot& S = Box("甲");
  const TScopeGuard RestoreSeparator([] { DecimalSeparator = u'.'; });
  for (const QChar Separator : {QChar(u'.'), QChar(u',')}) {
    DecimalSeparator = Separator;
    for (const char* Text : {"0", "-0", "-0.00", "0.05", "12.5", "-3013.50", "999999999.99", "1234567890.5", "012",
                             "00.5", "7.", ".5", "1.234", "1,5", " 8 ", "", "-", "1e3"}) {
      S.SetText(U(Text));
      EXPECT_EQ(S.Text(), U(Text)) << Text;
      const String Readable = NormalizeNumText(U(Text));
      if (Readable.isEmpty()) continue;
      long double Expected = 0;
      try {
        Expected = StrToFloat(Readable);
      } catch (const EConvertError&) {
        EXPECT_THROW(S.Value(), EConvertError) << Text;
        continue;
      }
      EXPECT_EQ(S.Value(), Expected) << Text << " with " << Separator.toLatin1();
      EXPECT_EQ(S.TwoDecimalText(), FormatFloat(QStringLiteral("0.00"), Expected)) << Text;
    }
  }
}

// A stored number given to a box must leave it as its spelling would: same text, same
// number, same reading by formulas.
TEST_F(PayRecordCalcTest, ABoxGivenANumberHoldsWhatItsSpellingGives) {
  Calc.SetItems(sgEarnings, {Item("甲", "GZ1"), Item("乙", "GZ2")});
  TPaySlot& ByNumber = Box("甲");
  TPaySlot& ByText = Box("乙");
  std::mt19937 Random(5);
  std::vector<double> Numbers = {0.0, -0.0, 0.01, -0.01, 0.1, 0.3, 1.005, 2.675, 100, 3013.5, -12.25, 999999999.99,
                                 1000000000, 123456789012.5, 1e-7, 1.0 / 3, 5e300, -1e-300};
  for (int k = 0; k < 3000; ++k) {
    const int Cents = std::uniform_int_distribution<int>(-100000000, 100000000)(Random);
    Numbers.push_back(Cents / 100.0);
    Numbers.push_back(Cents / 1000.0);
    Numbers.push_back(std::uniform_real_distribution<double>(-1e6, 1e6)(Random));
  }
  for (const double Number : Numbers) {
    ByNumber.SetNumber(Number);
    ByText.SetText(FloatToStr(Number));
    EXPECT_EQ(ByNumber.Text(), ByText.Text()) << Number;
    EXPECT_EQ(ByNumber.Value(), ByText.Value()) << Number;
    EXPECT_EQ(ByNumber.TwoDecimalText(), ByText.TwoDecimalText()) << Number;
    EXPECT_EQ(Calc.GetCalcValue(U("[甲]*3")), Calc.GetCalcValue(U("[乙]*3"))) << Number;
  }
}

TEST_F(PayRecordCalcTest, AFormulaErrorIsShownAndGivesZero) {
  Calc.SetItems(sgEarnings, {Item("基本工资", "GZ1")});
  Box("基本工资").SetText(QStringLiteral("100"));
  // The evaluator's own box comes first, then the calculation's message.
  EXPECT_EQ(Calc.GetCalcValue(U("[基本工资]*(2")), 0);
  EXPECT_EQ(Messages.Messages(),
            (QStringList{QStringLiteral("Error in formula."),
                         U("计算表达式：100.00*(2 发生错误！\n原始计算表达式设置：[基本工资]*(2\n错误原因：计算公式有语法错误，无法计算。")}));

  Messages.Clear();
  EXPECT_EQ(Calc.GetCalcValue(U("[基本工资]/0")), 0);
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages()[0].endsWith(U("错误原因：Floating point division by zero")));
}

// Items that share a formula that does not parse tell it item by item in the record editor's
// calculation, the evaluator's box before each message; a calculation of many records tells
// it once a run and shows the box only the first time.
TEST_F(PayRecordCalcTest, AFailingFormulaIsToldPerItemOrOnceARunForManyRecords) {
  const String Syntax = QStringLiteral("Error in formula."), Unparsed = U("计算表达式：5020.00*(0.02 发生错误！"),
               ByZero = U("计算表达式：5020.00/0 发生错误！");
  struct TCase {
    bool ManyRecords;
    QStringList FirstRun, LaterRun;
  };
  for (const TCase& Case : {TCase{false, {Syntax, Unparsed, Syntax, Unparsed, ByZero}, {Syntax, Unparsed, Syntax, Unparsed, ByZero}},
                            TCase{true, {Syntax, Unparsed, ByZero}, {Unparsed, ByZero}}}) {
    TPayRecordCalc Calculation;
    if (Case.ManyRecords) Calculation.ShowSyntaxBoxOnce();
    Calculation.SetItems(sgEarnings, {Item("基本工资", "GZ1"), Item("补贴A", "GZ2", "[基本工资]*(0.02"),
                               Item("补贴B", "GZ3", "[基本工资]*(0.02"), Item("补贴C", "GZ4", "[基本工资]/0")});
    Calculation.FindEditCtrlByName(U("基本工资"))->SetText(QStringLiteral("5020"));
    for (int Run = 1; Run <= 2; ++Run) {
      Messages.Clear();
      Calculation.ReCalcAll();
      QStringList Told;
      for (const String& Message : Messages.Messages()) Told << Message.section(u'\n', 0, 0);
      EXPECT_EQ(Told, Run == 1 ? Case.FirstRun : Case.LaterRun) << Case.ManyRecords << Run;
      EXPECT_EQ(Calculation.FindEditCtrlByName(U("补贴A"))->Text(), QStringLiteral("0.00"));
      EXPECT_EQ(Calculation.FindEditCtrlByName(U("补贴B"))->Text(), QStringLiteral("0.00"));
    }
  }
}

TEST_F(PayRecordCalcTest, ReCalcAllEvaluatesOnceInOrderAndTaxesWithoutTheOldTax) {
  Calc.SetItems(sgEarnings, {Item("绩效", "GZ1", "[基本工资]*0.1"), Item("基本工资", "GZ2"),
                             Item("补贴", "GZ3", "[基本工资]*0.05"), Item("工资项目", "GZ4", "[缺席]")});
  Calc.SetItems(sgDeductions, {Item("个税", "KK1", "[&个税]"), Item("社保", "KK2", "[基本工资]*0.08")});
  Box("绩效").SetText(QStringLiteral("1"));
  Box("基本工资").SetText(QStringLiteral("10000"));
  Box("个税").SetText(QStringLiteral("5000"));
  Box("社保").SetText(QStringLiteral("1"));
  Calc.ReCalcAll();
  EXPECT_EQ(Box("绩效").Text(), QStringLiteral("1000.00"));
  EXPECT_EQ(Box("补贴").Text(), QStringLiteral("500.00"));
  EXPECT_EQ(Box("工资项目").Text(), QStringLiteral("0.00"));
  // Tax is computed before social security is recomputed: it sees the old 1.00.
  // Base 11500 - 1 = 11499, excess 6499 -> 10% - 210.
  EXPECT_EQ(Box("个税").Text(), QStringLiteral("439.90"));
  EXPECT_EQ(Box("社保").Text(), QStringLiteral("800.00"));
  EXPECT_EQ(Calc.YFTotalText, QStringLiteral("11500.00"));
  EXPECT_EQ(Calc.KKTotalText, QStringLiteral("1239.90"));
  EXPECT_EQ(Calc.GZTotalText, QStringLiteral("10260.10"));

  // A second run reaches the fixed point: base 11500 - 800, the old tax zeroed first.
  Calc.ReCalcAll();
  EXPECT_EQ(Box("个税").Text(), QStringLiteral("360.00"));
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

TEST_F(PayRecordCalcTest, DuplicateCaptionsWriteFormulaResultsToTheFirstSlot) {
  Calc.SetItems(sgEarnings, {Item("工资项目", "GZ1"), Item("工资项目", "GZ2", "7*2")});
  Calc.ReCalcAll();
  EXPECT_EQ(Calc.Slot(sgEarnings, 0).Text(), QStringLiteral("14.00"));
  EXPECT_EQ(Calc.Slot(sgEarnings, 1).Text(), QString());
}

TEST_F(PayRecordCalcTest, TotalsUseTheAmountFormatAndTheNetFollowsTheShownTotals) {
  Calc.SetItems(sgEarnings, {Item("甲", "GZ1"), Item("乙", "GZ2")});
  Calc.SetItems(sgDeductions, {Item("丙", "KK1")});
  Box("甲").SetText(QStringLiteral("100.5"));
  Box("乙").SetText(QStringLiteral("200.25"));
  Box("丙").SetText(QStringLiteral("10.4"));
  Settings().GShowFloat = 0;
  Calc.AutoCalc();
  EXPECT_EQ(Calc.YFTotalText, QStringLiteral("301"));
  EXPECT_EQ(Calc.KKTotalText, QStringLiteral("10"));
  EXPECT_EQ(Calc.GZTotalText, QStringLiteral("291"));  // 301 - 10, not 290.35 rounded
  Settings().GShowFloat = 1;
  Calc.AutoCalc();
  EXPECT_EQ(Calc.GZTotalText, QStringLiteral("290.35"));

  // A box that is not a number leaves the totals as they were, silently.
  Box("乙").SetText(QStringLiteral("1..2"));
  Calc.AutoCalc();
  EXPECT_EQ(Calc.YFTotalText, QStringLiteral("300.75"));
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

// Totals of boxes holding whole cents, up to and beyond the largest the amount format
// spells from its digits, in both formats: as their numbers add up.
TEST_F(PayRecordCalcTest, TotalsOfAmountsInCentsAreThoseOfTheirNumbers) {
  std::vector<TPayItem> Earnings, Deductions;
  for (int k = 0; k < TPayRecordCalc::EarningsSlotCount; ++k) Earnings.push_back({QStringLiteral("E%1").arg(k), {}, {}});
  for (int k = 0; k < 10; ++k) Deductions.push_back({QStringLiteral("D%1").arg(k), {}, {}});
  Calc.SetItems(sgEarnings, Earnings);
  Calc.SetItems(sgDeductions, Deductions);
  std::mt19937 Random(1212);
  const char* Amounts[] = {"0.01", "-0.00", "12.5", "7", "", "0.1", "0.7", "3.3", "-99.99", "1e3", "2.675", "-45.1"};
  const String Largest = QStringLiteral("999999999.99");
  for (int Case = 0; Case < 120; ++Case) {
    Settings().GShowFloat = Case % 5 == 0 ? 0 : 1;
    // Ten of the largest amounts lie next to the bound, more beyond it.
    const int Large = Case % 14;
    Extended Sums[2] = {0, 0};
    for (TSlotGroup Group : {sgEarnings, sgDeductions})
      for (int k = 0; k < Calc.SlotCount(Group); ++k) {
        TPaySlot& S = Calc.Slot(Group, k);
        S.SetText(Group == sgEarnings && k < Large ? Largest : QString::fromLatin1(Amounts[Random() % std::size(Amounts)]));
        Sums[Group] += S.Value();
      }
    Calc.AutoCalc();
    const TTotalTexts Expected = ShownTotals(Sums[sgEarnings], Sums[sgDeductions]);
    EXPECT_EQ((QStringList{Calc.YFTotalText, Calc.KKTotalText, Calc.GZTotalText}),
              (QStringList{Expected.Earnings, Expected.Deductions, Expected.Net}))
        << "case " << Case;
  }
}

TEST_F(PayRecordCalcTest, ProrationScalesVisibleEarningsOnly) {
  Calc.SetItems(sgEarnings, {Item("基本工资", "GZ1"), Item("绩效", "GZ2", "[基本工资]*0.1")});
  Calc.SetItems(sgDeductions, {Item("社保", "KK1")});
  Box("基本工资").SetText(QStringLiteral("3001"));
  Box("绩效").SetText(QStringLiteral("300.10"));
  Box("社保").SetText(QStringLiteral("100"));
  Calc.DaysText = QStringLiteral("11");
  Calc.Prorate(22, 11);
  EXPECT_EQ(Box("基本工资").Text(), QStringLiteral("1500.50"));
  EXPECT_EQ(Box("绩效").Text(), QStringLiteral("150.05"));
  EXPECT_EQ(Box("社保").Text(), QStringLiteral("100"));
  EXPECT_EQ(Calc.DaysText, QStringLiteral("11"));
  EXPECT_EQ(Calc.Slot(sgEarnings, 2).Text(), QString());
  EXPECT_EQ(Calc.YFTotalText, QStringLiteral("1650.55"));
  EXPECT_THROW(Calc.Prorate(0, 11), EInvalidOperation);
  EXPECT_EQ(Box("基本工资").Text(), QStringLiteral("1500.50"));
}

TEST_F(PayRecordCalcTest, AmountsBeyondTheExtendedRangeAreOverflowsAndNoBoxShowsINF) {
  Calc.SetItems(sgEarnings, {Item("甲", "GZ1", "1e5000"), Item("乙", "GZ2", "[甲]+1")});
  Calc.SetItems(sgDeductions, {Item("个税", "KK1", "[&个税]")});
  Calc.ReCalcAll();
  EXPECT_EQ(Box("甲").Text(), QStringLiteral("0.00"));
  EXPECT_EQ(Box("乙").Text(), QStringLiteral("1.00"));
  ASSERT_EQ(Messages.Messages().size(), 1);
  EXPECT_TRUE(Messages.Messages()[0].endsWith(U("错误原因：Floating point overflow"))) << Messages.Messages()[0].toStdString();

  // Boxes whose sum leaves the range: the tax, the totals and proration report the overflow.
  Calc.SetItems(sgEarnings, {Item("甲", "GZ1"), Item("乙", "GZ2")});
  Calc.SetItems(sgDeductions, {Item("个税", "KK1", "[&个税]")});
  Calc.AutoCalc();
  Box("甲").SetText(QStringLiteral("1e4932"));
  Box("乙").SetText(QStringLiteral("1e4932"));
  EXPECT_THROW(Calc.GetGS(), EOverflow);
  EXPECT_THROW(Calc.ReCalcAll(), EOverflow);
  EXPECT_THROW(Calc.AutoCalc(), EOverflow);
  EXPECT_EQ(Calc.YFTotalText, QStringLiteral("0.00"));
  Box("乙").SetText(QStringLiteral("1"));
  EXPECT_THROW(Calc.Prorate(1e-4000L, 31), EOverflow);
  EXPECT_EQ(Box("甲").Text(), QStringLiteral("1e4932"));
}

TEST(ProrationParams, RejectsZeroAndMoreThanAMonth) {
  EXPECT_EQ(ProrationParamsError(0, 10), QString::fromUtf8("本月应上班天数不能为0"));
  EXPECT_EQ(ProrationParamsError(32, 10), QString::fromUtf8("本月应上班天数不能大于31"));
  EXPECT_EQ(ProrationParamsError(22, 31.5L), QString::fromUtf8("本月实际上班天数不能大于31"));
  EXPECT_EQ(ProrationParamsError(31, 31), QString());
}

TEST_F(PayRecordCalcTest, AttendanceProductFillsTheFirstEarningsBoxByMode) {
  Calc.SetItems(sgEarnings, {Item("计时工资", "GZ1"), Item("加班", "GZ2", "[计时工资]*0.5")});
  Calc.DaysText = QStringLiteral("21.5");
  Calc.HoursText = QStringLiteral("8");
  Calc.PayStandardText = QStringLiteral(" 200 ");
  for (auto [Mode, Expected, Half] : {std::tuple{1, "4300.00", "2150.00"}, std::tuple{2, "1600.00", "800.00"},
                                      std::tuple{3, "4300.00", "2150.00"}}) {
    Settings().GPrintDays = Mode;
    Calc.AttendanceProduct();
    EXPECT_EQ(Box("计时工资").Text(), QString::fromLatin1(Expected)) << Mode;
    EXPECT_EQ(Box("加班").Text(), QString::fromLatin1(Half)) << Mode;
  }

  // Without earnings items nothing lands in the hidden first box.
  Calc.SetItems(sgEarnings, {});
  Calc.AttendanceProduct();
  EXPECT_EQ(Calc.Slot(sgEarnings, 0).Text(), QString());
  EXPECT_EQ(Calc.YFTotalText, QStringLiteral("0.00"));
}

}  // namespace
