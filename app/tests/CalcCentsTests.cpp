#include "app/CalcCents.h"
#include "app/CalcProgram.h"
#include "app/tests/MessageRecorder.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SysUtilsDecimal.h"
#include <gtest/gtest.h>
#include <random>

namespace {

// What a box shows for an extended value.
String Shown(Extended Value) {
  Int64 Scaled = 0;
  return ScaledFromDouble(Value, 2, Scaled) ? ScaledToFixedText(Scaled, 2, false) : FormatFloat(QStringLiteral("0.00"), Value);
}

// A formula over x, y and z with its extended evaluation and its working in cents.
struct TFormulaWays {
  TCalcExpress Express;
  std::optional<TCalcProgram> Program;
  std::optional<TCalcCents> Cents;

  explicit TFormulaWays(const String& Formula) {
    TStringList Names;
    for (const char* Name : {"x", "y", "z"}) Names.Add(QString::fromLatin1(Name));
    Express.SetVariables(&Names);
    if (!Express.ParseQuietly(Formula)) return;
    Program.emplace(Express);
    Cents.emplace(Express);
  }
  // What a box shows for the extended value, as it shows a formula's result.
  String Evaluated(const std::vector<Int64>& Amounts) const {
    std::vector<Extended> Values;
    for (Int64 Amount : Amounts) Values.push_back(Extended(Amount) / 100);
    return Shown(Program->Evaluate(Values));
  }
};

// Sums and products of amounts and short decimals, a few parentheses deep, factors grouped
// and signed, with numbers that bring the digits near what an integer holds.
String SumOfProducts(std::mt19937& Random, int Depth) {
  static const char* Numbers[] = {"0.05", "0.08", "0.12", "10",     "2.5",        "0.015",  "100",      "1.5",
                                  "0.1",  "3",    "0.005", "1e3",   "13421.7728", "0.0001", "99999.9999", "1.1"};
  const auto Pick = [&Random](int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(Random); };
  const auto Factor = [&]() -> String {
    switch (Depth > 0 ? Pick(4) : Pick(2)) {
      case 0: return QString::fromLatin1(Numbers[Pick(int(std::size(Numbers)))]);
      case 1: return QString(QChar(u'x' + Pick(3)));
      case 2: return u'(' + SumOfProducts(Random, Depth - 1) + u')';
      default: {
        const String Inner = SumOfProducts(Random, Depth - 1);
        return (Inner.startsWith(u'-') ? QStringLiteral("(") : QStringLiteral("(-")) + Inner + u')';
      }
    }
  };
  String Text = Pick(5) == 0 ? QStringLiteral("-") : String();
  for (int Term = Pick(3); Term >= 0; --Term) {
    Text += Factor();
    for (int n = Pick(4); n > 0; --n) Text += u'*' + Factor();
    if (Term > 0) Text += Pick(2) ? u'+' : u'-';
  }
  return Text;
}

// Amounts in cents of every size, many of them making halves of a cent with the rates.
Int64 RandomCents(std::mt19937& Random) {
  static const Int64 Scales[] = {1, 10, 1000, 100000, 10000000, 99999999999};
  const Int64 Scale = Scales[Random() % std::size(Scales)];
  Int64 Cents = std::uniform_int_distribution<Int64>(0, Scale)(Random);
  if (Random() % 2) Cents -= Cents % 50;
  return Random() % 4 == 0 ? -Cents : Cents;
}

// Exact values of every size, many on halves of a cent, with errors from none to more than
// the rounding can bear: every extended value within the error shows the cents given.
TEST(CalcCents, GivesTheCentsOfEveryValueWithinTheError) {
  std::mt19937_64 Random(57);
  const auto Pick = [&Random](Int64 Count) { return std::uniform_int_distribution<Int64>(0, Count - 1)(Random); };
  for (int Case = 0; Case < 200000; ++Case) {
    const int Decimals = int(Pick(MostCentsDecimals + 1));
    const auto Power = [](int Exponent) {
      Int64 Result = 1;
      for (int i = 0; i < Exponent; ++i) Result *= 10;
      return Result;
    };
    Int64 Digits = Pick(Power(std::min(Decimals + int(Pick(11)), MostCentsDecimals)));
    // On a half, or a few of the last decimals off it.
    if (Decimals > 2 && Pick(2)) {
      const Int64 Unit = Power(Decimals - 2);
      Digits += Unit / 2 - Digits % Unit + (Pick(2) ? Pick(2001) - 1000 : 0);
    }
    if (Pick(3) == 0) Digits = -Digits;
    const Extended Exact = Extended(Digits) / Extended(Power(Decimals));
    const double ErrorCents = Pick(8) == 0 ? 0 : double(std::fabs(Exact)) * 100 * std::pow(10.0, -12.0 - double(Pick(8)));
    Int64 Cents = 0;
    if (!CentsWithin(Digits, Decimals, ErrorCents, Cents)) continue;
    for (const Extended Offset : {-0.999L, -0.5L, 0.0L, 0.5L, 0.999L})
      ASSERT_EQ(ScaledToFixedText(Cents, 2, false), Shown(Exact + Offset * ErrorCents / 100))
          << Digits << " / 10^" << Decimals << " within " << ErrorCents << " cents";
  }
}

TEST(CalcCents, RoundsAsTheExtendedValueOfTheFormulaRounds) {
  TMessageRecorder Messages;
  std::mt19937 Random(1213);
  for (int Case = 0; Case < 3000; ++Case) {
    const String Formula = SumOfProducts(Random, 3);
    const TFormulaWays Ways(Formula);
    ASSERT_TRUE(Ways.Program) << Formula.toStdString();
    // Products of many decimals have more than an integer holds.
    if (!Ways.Cents->Usable()) continue;
    for (int Record = 0; Record < 4; ++Record) {
      const std::vector<Int64> Amounts = {RandomCents(Random), RandomCents(Random), RandomCents(Random)};
      Int64 Worked = 0;
      if (Ways.Cents->RoundedCents(Amounts.data(), Amounts.size(), Worked)) {
        EXPECT_EQ(ScaledToFixedText(Worked, 2, false), Ways.Evaluated(Amounts))
            << Formula.toStdString() << " at " << Amounts[0] << ' ' << Amounts[1] << ' ' << Amounts[2];
      }
    }
  }
}

// Rates on amounts, halves of a cent among them, are worked; what only the extended value
// can tell is left to it.
TEST(CalcCents, WorksRatesOnAmountsAndLeavesTheRest) {
  TMessageRecorder Messages;
  struct TCase {
    const char* Formula;
    std::vector<Int64> Amounts;
    bool Worked;
  };
  const TCase Cases[] = {
      {"(x+y)*0.05+10", {301350, 10200}, true},  // 165.775, half a cent: away from zero
      {"x*0.08", {301350}, true},
      {"-x*0.005", {100}, true},                 // -0.005: away from zero
      {"x*0.12-y*3+2.5*z", {123456789, -2, 7}, true},
      {"x*1.5-(y-z)*0.015", {0, 0, 0}, true},
      {"x", {-0}, true},
      {"x*1e3*1e3*1e3", {5000000000}, false},  // beyond the amounts
      {"x-y*1e3*1e3*1e3*1e3*1e3", {1, 1}, false},
      {"x/2", {100}, false},                     // divisions are evaluated
      {"abs(x)", {100}, false},
      {"x^2", {100}, false},
      {"x+w", {100}, false},                     // a variable without a value
      {"x+y+z", {100, 200}, false},
      {"x*0.3333", {100}, true},
      {"x*0.33333", {100}, false},               // more decimals than a short number has
      // Digits that fill an integer exactly, their negation beyond it.
      {"-(x*13421.7728*0.0001*0.0001*0.0001)+0.01", {-68719476736}, false},
      {"(x*13421.7728*0.0001*0.0001*0.0001)+0.01", {-68719476736}, true},
  };
  for (const TCase& Case : Cases) {
    const TFormulaWays Ways(QString::fromLatin1(Case.Formula));
    ASSERT_TRUE(Ways.Program) << Case.Formula;
    Int64 Worked = 0;
    EXPECT_EQ(Ways.Cents->RoundedCents(Case.Amounts.data(), Case.Amounts.size(), Worked), Case.Worked) << Case.Formula;
    if (Case.Worked) {
      EXPECT_EQ(ScaledToFixedText(Worked, 2, false), Ways.Evaluated(Case.Amounts)) << Case.Formula;
    }
  }
}

}  // namespace
