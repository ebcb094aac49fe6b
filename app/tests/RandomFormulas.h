#pragma once
// Random formulas of the evaluator's grammar for tests that compare two ways of
// evaluating them: signs only where a term may start, exponents a single operand,
// a few parentheses deep, over the operands the test names.
#include "platform/rtl/Types.h"
#include <QStringList>
#include <random>

class TFormulaMaker {
public:
  TFormulaMaker(std::mt19937& Random, QStringList Operands) : FRandom(Random), FOperands(std::move(Operands)) {}

  String Expression(int Depth) {
    String Text = Pick(4) == 0 ? QStringLiteral("-") : String();
    Text += Term(Depth);
    for (int n = Pick(3); n > 0; --n) Text += (Pick(2) ? u'+' : u'-') + Term(Depth);
    return Text;
  }

private:
  int Pick(int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(FRandom); }
  String Number() {
    static const char* Numbers[] = {"0", "1", "2", "3", "0.5", "2.75", "10", "1e3", "1.5e-2", "100", "0.05"};
    return QString::fromLatin1(Numbers[Pick(int(std::size(Numbers)))]);
  }
  String Operand() { return FOperands[Pick(int(FOperands.size()))]; }
  String Term(int Depth) {
    String Text = Factor(Depth);
    for (int n = Pick(3); n > 0; --n) Text += (Pick(2) ? u'*' : u'/') + Factor(Depth);
    return Text;
  }
  String Factor(int Depth) {
    static const char* Functions[] = {"abs", "sgn", "sqrt", "ln", "exp", "sin", "cos", "tg", "ctg", "arctg",
                                      "arcsin", "th", "cth", "sh", "ch", "h"};
    String Text;
    switch (Depth > 0 ? Pick(5) : Pick(2)) {
      case 0: Text = Number(); break;
      case 1: Text = Operand(); break;
      case 2:
      case 3: Text = u'(' + Expression(Depth - 1) + u')'; break;
      default:
        Text = QString::fromLatin1(Functions[Pick(int(std::size(Functions)))]) + u'(' + Expression(Depth - 1) + u')';
    }
    if (Pick(6) == 0) {
      // Only a number takes a sign in an exponent: 2^(-3) reads, 2^(-x) does not.
      const bool Signed = Pick(3) == 0;
      const String Exponent = Pick(2) || Signed ? Number() : Operand();
      Text += Pick(2) ? u'^' + Exponent : QStringLiteral("^(") + (Signed ? QStringLiteral("-") : String()) + Exponent + u')';
    }
    return Text;
  }

  std::mt19937& FRandom;
  QStringList FOperands;
};
