#pragma once
// The tree a formula parses into, for the code that evaluates or translates it.
#include "app/CalcArithmetic.h"
#include "app/CalcExpress.h"

enum class TCalcNodeKind { Add, Subtract, Multiply, Divide, Number, Variable, Negate, Power, Function };

struct TCalcExpress::TNode {
  TCalcNodeKind Kind;
  Extended Value = 0;            // a number's value
  Integer Index = -1;            // a variable's position in the variable list
  String Name;                   // a variable's name, for the error when it has no value
  TCalcFunction Function = TCalcFunction::Abs;
  std::unique_ptr<TNode> Left, Right;
};

// The fault of a variable without a value; evaluation must never read past the values given.
[[noreturn]] void RaiseCalcNoValue(const String& Name);
