/*
 * Wraps the long double math library so that a result that is not finite becomes an exception
 * rather than a value. RaiseCalcFault maps NaN to an invalid operation and infinity to an
 * overflow. CalcPower and CalcFunction are the entry points the formula evaluator calls.
 */
#include "app/CalcArithmetic.h"
#include <numbers>

void RaiseCalcInvalidOp() { throw EInvalidOp(QStringLiteral("Invalid floating point operation")); }
void RaiseCalcZeroDivide() { throw EZeroDivide(QStringLiteral("Floating point division by zero")); }
void RaiseCalcOverflow() { throw EOverflow(QStringLiteral("Floating point overflow")); }

void RaiseCalcFault(Extended Value) {
  if (std::isnan(Value)) RaiseCalcInvalidOp();
  RaiseCalcOverflow();
}

Extended CalcPower(Extended Base, Extended Exponent) {
  // Zero to a negative power, such as 0^-1, raises the division fault before powl runs.
  if (Base == 0 && Exponent < 0) RaiseCalcZeroDivide();
  return CalcChecked(powl(Base, Exponent));
}

Extended CalcFunction(TCalcFunction Function, Extended x) {
  switch (Function) {
    case TCalcFunction::Cos: return CalcChecked(cosl(x));
    case TCalcFunction::Sin: return CalcChecked(sinl(x));
    case TCalcFunction::Tg: return CalcChecked(tanl(x));
    case TCalcFunction::Ctg: return CalcDivide(1, tanl(x));
    // For a finite argument, abs and arctangent cannot leave the finite range, so they skip the
    // check.
    case TCalcFunction::Abs: return fabsl(x);
    case TCalcFunction::Sgn: return x < 0 ? -1 : (x > 0 ? 1 : 0);
    case TCalcFunction::Sqrt: return CalcChecked(sqrtl(x));
    case TCalcFunction::Ln:
      // ln(0) would give minus infinity; it is raised as division by zero instead, as 1/0 is.
      if (x == 0) RaiseCalcZeroDivide();
      return CalcChecked(logl(x));
    case TCalcFunction::Exp: return CalcChecked(expl(x));
    case TCalcFunction::ArcSin: return CalcChecked(asinl(x));
    case TCalcFunction::ArcCos: return CalcChecked(acosl(x));
    case TCalcFunction::ArcTg: return atanl(x);
    // Arccotangent here is pi/2 minus the arctangent, which ranges over (0, pi).
    case TCalcFunction::ArcCtg: return std::numbers::pi_v<Extended> / 2 - atanl(x);
    case TCalcFunction::Sh: return CalcChecked(sinhl(x));
    case TCalcFunction::Ch: return CalcChecked(coshl(x));
    case TCalcFunction::Th: return tanhl(x);
    // As the reciprocal of th, so the two agree where cosh and sinh alone would overflow.
    case TCalcFunction::Cth: return CalcDivide(1, tanhl(x));
    case TCalcFunction::Heaviside: return x >= 0 ? 1 : 0;
  }
  // Reached only for a value outside the enumeration.
  return 0;
}
