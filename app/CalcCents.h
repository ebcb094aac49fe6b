#pragma once
// A formula of sums, differences and products of amounts and short decimal numbers,
// worked exactly in integers and rounded to cents. The extended evaluation of such a
// formula lies within a bound of the exact value that is known as it is worked out; when
// that bound cannot move the rounding, the exact value rounds to the cents the extended
// value rounds to, without the extended arithmetic.
#include "app/CalcExpress.h"
#include <cstdint>
#include <vector>

// The most decimals of an exact value worked in cents.
constexpr int MostCentsDecimals = 18;

// The bound in cents of the error of an extended evaluation whose terms, multiplied out,
// carry at most Roundings rounding errors each, and whose magnitude (every operand taken
// positive, every difference a sum) is Magnitude.
inline double ExtendedErrorCents(int Roundings, double Magnitude) {
  // Each rounding errs by at most a unit roundoff (2^-64) of the magnitude; twice that, so
  // that the bound, worked in doubles, stays a bound.
  return 2 * 100 * (Roundings * 0x1p-63) * Magnitude;
}

// Amounts from this many cents on are not held as cents: the box's fifteen digits reach no
// further than their cents below it.
constexpr Int64 MostHeldCents = 990000000000;

// The cents ScaledFromDouble(Value, 2) gives for an extended Value within ErrorCents of the
// exact Digits / 10^Decimals; false when that error, or the margin within which the rounding
// looks at the value's digits, could move them, and beyond the amounts held as cents.
bool CentsWithin(Int64 Digits, int Decimals, double ErrorCents, Int64& Result);

class TCalcCents {
public:
  // Plans the steps of Express's tree; Usable() is false for a formula with another
  // operation, a function, a number that is not a short decimal, or a variable that
  // names none.
  explicit TCalcCents(const TCalcExpress& Express);
  bool Usable() const { return FUsable; }

  // The cents ScaledFromDouble(Value, 2) gives for the value TCalcProgram::Evaluate gives
  // when the i-th variable is Cents[i] / 100 (read as an amount's number is read); false
  // when only the extended value can tell, or when the formula is not usable.
  bool RoundedCents(const Int64* Cents, size_t Count, Int64& Result) const;

private:
  // As the evaluation's steps: one accumulator, a right operand that is a number or a
  // variable riding on its operator's step, any other pushed before it is worked. A sum
  // brings both operands to its decimals and adds them, the right one negated for a
  // difference; loading an operand is a sum that keeps nothing of the accumulator.
  enum class TOp : std::uint8_t {
    SumConstant, SumVariable, SumStack,
    MultiplyConstant, MultiplyVariable, MultiplyStack,
    Push, Negate
  };
  struct TStep {
    TOp Op;
    Integer Index = -1;      // a variable's position
    Int64 Constant = 0;      // a number's digits
    double Magnitude = 0;    // a number's magnitude
    Int64 LeftFactor = 0;    // powers of ten that bring a sum's operands to its decimals
    Int64 RightFactor = 1;
    double LeftWeight = 0;   // 1 when the sum keeps the accumulator, else 0
  };
  // The count of decimals of a number or a variable, or -1.
  struct TOperand {
    TStep Step;
    int Decimals = -1;
  };

  // Emits Node's steps; the count of its decimals, or -1 when it cannot be worked exactly.
  // Roundings: the most rounding errors of the extended evaluation that one term of Node,
  // multiplied out, carries: those of its leaves and of every operation that made it. A
  // product's terms carry the errors of both its factors.
  int Emit(const TCalcExpress::TNode& Node, int& Roundings);
  // Node as an operand riding on a step whose constant form is ConstantOp; Decimals -1
  // when it is neither a short decimal number nor a variable.
  TOperand Operand(const TCalcExpress::TNode& Node, TOp ConstantOp);

  std::vector<TStep> FSteps;
  int FDecimals = 0;  // of the result
  int FRoundings = 0;
  size_t FVariablesNeeded = 0;
  size_t FStackSize = 0;
  size_t FDepth = 0;
  bool FUsable = false;
};
