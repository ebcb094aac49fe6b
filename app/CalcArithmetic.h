#pragma once
// The arithmetic of pay formulas, shared by every way of evaluating them so that
// they agree to the last bit and raise the same faults: numeric faults become
// exceptions instead of NaN or infinity in a pay amount.
#include "platform/rtl/SysUtils.h"
#include <cmath>
#include <limits>

enum class TCalcFunction {
  Cos, Sin, Tg, Ctg, Abs, Sgn, Sqrt, Ln, Exp, ArcSin, ArcCos, ArcTg, ArcCtg, Sh, Ch, Th, Cth, Heaviside
};

[[noreturn]] void RaiseCalcInvalidOp();
[[noreturn]] void RaiseCalcZeroDivide();
[[noreturn]] void RaiseCalcOverflow();
// Raises the fault a value that is not finite stands for.
[[noreturn]] void RaiseCalcFault(Extended Value);

inline Extended CalcChecked(Extended Value) {
  // One comparison for both faults: a finite value less itself is zero, an infinity or NaN
  // gives NaN, which compares false. No constant to load from memory, as comparing the
  // magnitude with the largest extended value would.
  if (!(Value - Value == 0)) [[unlikely]]
    RaiseCalcFault(Value);
  return Value;
}

inline Extended CalcDivide(Extended Dividend, Extended Divisor) {
  if (Divisor == 0) {
    if (Dividend == 0) RaiseCalcInvalidOp();
    RaiseCalcZeroDivide();
  }
  return CalcChecked(Dividend / Divisor);
}

Extended CalcPower(Extended Base, Extended Exponent);
Extended CalcFunction(TCalcFunction Function, Extended Argument);
