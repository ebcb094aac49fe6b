#include "app/CalcProgram.h"
#include "app/tests/MessageRecorder.h"
#include "app/tests/RandomFormulas.h"
#include <gtest/gtest.h>

namespace {

// What an evaluation gives: its value, or the kind and message of its fault.
struct TOutcome {
  long double Value = 0;
  std::string Fault;
  bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TOutcome& Outcome) {
  return Outcome.Fault.empty() ? Out << double(Outcome.Value) : Out << Outcome.Fault;
}

template <class TEvaluate>
TOutcome Outcome(TEvaluate Evaluate) {
  try {
    return {Evaluate(), {}};
  } catch (const EZeroDivide& E) {
    return {0, "zero: " + E.Message().toStdString()};
  } catch (const EInvalidOp& E) {
    return {0, "invalid: " + E.Message().toStdString()};
  } catch (const EOverflow& E) {
    return {0, "overflow: " + E.Message().toStdString()};
  } catch (const EInvalidOperation& E) {
    return {0, "operation: " + E.Message().toStdString()};
  }
}

// Parses Formula over the variables x, y and z and evaluates it both ways on Values;
// false when it does not parse.
bool Compare(const String& Formula, const std::vector<long double>& Values) {
  TStringList Names;
  for (const char* Name : {"x", "y", "z"}) Names.Add(QString::fromLatin1(Name));
  TCalcExpress Express;
  Express.SetVariables(&Names);
  if (!Express.ParseQuietly(Formula)) return false;
  const TCalcProgram Program(Express);
  const TOutcome Tree = Outcome([&] { return Express.Evaluate(Values); });
  const TOutcome Steps = Outcome([&] { return Program.Evaluate(Values); });
  EXPECT_EQ(Steps, Tree) << Formula.toStdString() << " at x=" << double(Values.size() > 0 ? Values[0] : 0);
  return true;
}

TEST(CalcProgram, GivesWhatTheTreeGivesForEveryKindOfStep) {
  TMessageRecorder Messages;
  const char* Formulas[] = {
      "1+2*3", "x-y-z", "x/y/z", "(x+y)*(z-x)/(y+1)", "2*(x+(y*(z-1)))", "-x^2", "-3^2", "- 3^2", "2^3^2",
      "x^(y)", "x^2^z", "2^(-3)", "-(x+y)*2", "+x", "x*(-y)", "abs(x-y)*sgn(z)", "h(x)+heaviside(-1)",
      "sqrt(abs(x))", "ln(abs(y)+1)", "exp(z)", "cos(x)+sin(y)+tg(z)", "ctg(x)", "arcsin(0.5)+arccos(0.5)",
      "arctg(x)+arctan(y)+arcctg(z)", "sh(x)+ch(y)+th(z)", "cth(x)", "sign(y)", "sinh(1)+cosh(1)+tanh(1)+coth(1)",
      // faults, and which of two comes first
      "1/0", "0/0", "x/(y-y)", "x/0+0/0", "(0/0)/(1/0)", "0^(-1)", "ln(0)", "ln(-1)", "sqrt(-1)", "arcsin(2)",
      "(-8)^0.5", "exp(100000)", "1e5000", "x+1e5000", "1e5000*(1/0)", "1/1e5000", "w+1", "x+w",
      // parts without variables, worked out once, and faulty ones left to fault when reached
      "x*(2+3)", "(1+2)*x/(4-1)", "x+2^0.5*3", "ln(2)*x-(-(2))", "2^3*x", "x+(1/0)", "w*(1/0)", "(1/0)*w",
      "x*(exp(100000)-1)", "y-(0/0)+w", "2*3+x*(7-7)",
      // nested deeper than the evaluation's own stack
      "1+(2+(3+(4+(5+(6+(7+(8+(9+(10+(11+(12+(13+(14+(15+(16+(17+(18+(19+(20+(21+(22+(23+(24+(25+(26+(27+(28+(29+("
      "30+(31+(32+(33+(34+x)))))))))))))))))))))))))))))))))"};
  const std::vector<std::vector<long double>> Records = {
      {3, 2, 1.5L}, {-3, 0.5L, -1}, {0, 0, 0}, {1e4000L, 1e-4000L, 2}, {0.1L, 1e300L, -7.25L}, {1, 2}};
  for (const std::vector<long double>& Values : Records)
    for (const char* Formula : Formulas) EXPECT_TRUE(Compare(QString::fromLatin1(Formula), Values)) << Formula;
  EXPECT_TRUE(Messages.Messages().isEmpty());
}

TEST(CalcProgram, RefusesAFormulaThatDidNotParse) {
  TMessageRecorder Messages;
  TCalcExpress Express;
  Express.SetFormula(QStringLiteral("2*-3"));
  EXPECT_THROW(TCalcProgram{Express}, EInvalidOperation);
}

TEST(CalcProgram, GivesWhatTheTreeGivesForRandomFormulasAndValues) {
  TMessageRecorder Messages;
  std::mt19937 Random(20261212);
  // "w" names no variable: its fault must come at the same point both ways.
  QStringList Operands;
  for (int i = 0; i < 3; ++i) Operands << QStringLiteral("x") << QStringLiteral("y") << QStringLiteral("z");
  TFormulaMaker Maker(Random, Operands << QStringLiteral("w"));
  const long double Specials[] = {0, 1, -1, 2.5L, -3.75L, 1e4L, 1e-3L, 123456.78L};
  const auto Value = [&]() -> long double {
    if (Random() % 3 == 0) return Specials[Random() % std::size(Specials)];
    return std::uniform_real_distribution<long double>(-1000, 1000)(Random);
  };
  int Parsed = 0;
  for (int i = 0; i < 600; ++i) {
    const String Formula = Maker.Expression(2);
    Parsed += Compare(Formula, {Value(), Value(), Value()});
  }
  EXPECT_EQ(Parsed, 600);
}

}  // namespace
