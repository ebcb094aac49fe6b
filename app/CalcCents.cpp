#include "app/CalcCents.h"
#include "app/CalcExpressTree.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int MostNumberDecimals = 4;
constexpr Int64 MostNumberDigits = 1000000000;
constexpr size_t MostDepth = 16;

constexpr auto PowersOfTen = [] {
  std::array<Int64, MostCentsDecimals + 1> Powers{1};
  for (size_t i = 1; i < Powers.size(); ++i) Powers[i] = Powers[i - 1] * 10;
  return Powers;
}();

constexpr Int64 PowerOfTen(int Exponent) { return PowersOfTen[size_t(Exponent)]; }

// What the worked part of a formula is: its exact value Digits / 10^decimals, and its
// magnitude were every operand taken positive and every difference a sum.
struct TWorked {
  Int64 Digits;
  double Magnitude;
};

}  // namespace

TCalcCents::TCalcCents(const TCalcExpress& Express) {
  if (!Express.Tree()) return;
  FDecimals = Emit(*Express.Tree(), FRoundings);
  FUsable = FDecimals >= 0 && FStackSize <= MostDepth;
}

TCalcCents::TOperand TCalcCents::Operand(const TCalcExpress::TNode& Node, TOp ConstantOp) {
  if (Node.Kind == TCalcNodeKind::Variable) {
    if (Node.Index < 0) return {};
    FVariablesNeeded = std::max(FVariablesNeeded, size_t(Node.Index) + 1);
    return {{TOp(int(ConstantOp) + 1), Node.Index}, 2};
  }
  if (Node.Kind != TCalcNodeKind::Number) return {};
  // A number the parser read as the extended value nearest to a short decimal: that
  // decimal, rounded once.
  for (int Decimals = 0; Decimals <= MostNumberDecimals; ++Decimals) {
    const Extended Power = Extended(PowerOfTen(Decimals));
    const Extended Digits = std::nearbyint(Node.Value * Power);
    if (std::fabs(Digits) < MostNumberDigits && Digits / Power == Node.Value)
      return {{ConstantOp, -1, Int64(Digits), double(std::fabs(Digits)) / double(Power)}, Decimals};
  }
  return {};
}

int TCalcCents::Emit(const TCalcExpress::TNode& Node, int& Roundings) {
  Roundings = 1;
  TOp Op = TOp::SumConstant;
  bool Subtracts = false;
  switch (Node.Kind) {
    case TCalcNodeKind::Number:
    case TCalcNodeKind::Variable: {
      const TOperand Leaf = Operand(Node, TOp::SumConstant);
      FSteps.push_back(Leaf.Step);
      return Leaf.Decimals;
    }
    case TCalcNodeKind::Negate: {
      const int Decimals = Emit(*Node.Left, Roundings);
      FSteps.push_back({TOp::Negate});
      return Decimals;
    }
    case TCalcNodeKind::Add: break;
    case TCalcNodeKind::Subtract: Subtracts = true; break;
    case TCalcNodeKind::Multiply: Op = TOp::MultiplyConstant; break;
    default: return -1;
  }
  int LeftRoundings = 0, RightRoundings = 1;
  const int Left = Emit(*Node.Left, LeftRoundings);
  if (Left < 0) return -1;
  TOperand Right = Operand(*Node.Right, Op);
  if (Right.Decimals < 0) {
    FSteps.push_back({TOp::Push});
    FStackSize = std::max(FStackSize, ++FDepth);
    Right.Step.Op = TOp(int(Op) + 2);
    Right.Decimals = Emit(*Node.Right, RightRoundings);
    --FDepth;
    if (Right.Decimals < 0) return -1;
  }
  if (Op == TOp::MultiplyConstant) {
    Roundings = LeftRoundings + RightRoundings + 1;
    FSteps.push_back(Right.Step);
    return Left + Right.Decimals <= MostCentsDecimals ? Left + Right.Decimals : -1;
  }
  Roundings = std::max(LeftRoundings, RightRoundings) + 1;
  const int Decimals = std::max(Left, Right.Decimals);
  Right.Step.LeftFactor = PowerOfTen(Decimals - Left);
  Right.Step.RightFactor = Subtracts ? -PowerOfTen(Decimals - Right.Decimals) : PowerOfTen(Decimals - Right.Decimals);
  Right.Step.LeftWeight = 1;
  FSteps.push_back(Right.Step);
  return Decimals;
}

bool TCalcCents::RoundedCents(const Int64* Cents, size_t Count, Int64& Result) const {
  if (!FUsable || Count < FVariablesNeeded) return false;
  TWorked Stack[MostDepth];
  TWorked* Top = Stack;
  // The part worked so far: Digits / 10^decimals exactly, and its magnitude were every
  // operand taken positive and every difference a sum.
  Int64 Digits = 0;
  double Magnitude = 0;
  const auto Sum = [&Digits, &Magnitude](const TStep& Step, Int64 Left, double LeftMagnitude, Int64 Right,
                                         double RightMagnitude) {
    Magnitude = LeftMagnitude * Step.LeftWeight + RightMagnitude;
    return !__builtin_mul_overflow(Left, Step.LeftFactor, &Left) &&
           !__builtin_mul_overflow(Right, Step.RightFactor, &Right) && !__builtin_add_overflow(Left, Right, &Digits);
  };
  const auto Multiply = [&Digits, &Magnitude](Int64 Left, double LeftMagnitude, Int64 Right, double RightMagnitude) {
    Magnitude = LeftMagnitude * RightMagnitude;
    return !__builtin_mul_overflow(Left, Right, &Digits);
  };
  const auto Variable = [Cents](const TStep& Step) { return Cents[Step.Index]; };
  const auto VariableMagnitude = [](Int64 Amount) { return double(Amount < 0 ? -Amount : Amount) * 0.01; };
  for (const TStep& Step : FSteps) {
    bool Held = true;
    switch (Step.Op) {
      case TOp::SumConstant: Held = Sum(Step, Digits, Magnitude, Step.Constant, Step.Magnitude); break;
      case TOp::SumVariable: {
        const Int64 Right = Variable(Step);
        Held = Sum(Step, Digits, Magnitude, Right, VariableMagnitude(Right));
        break;
      }
      case TOp::SumStack:
        --Top;
        Held = Sum(Step, Top->Digits, Top->Magnitude, Digits, Magnitude);
        break;
      case TOp::MultiplyConstant: Held = Multiply(Digits, Magnitude, Step.Constant, Step.Magnitude); break;
      case TOp::MultiplyVariable: {
        const Int64 Right = Variable(Step);
        Held = Multiply(Digits, Magnitude, Right, VariableMagnitude(Right));
        break;
      }
      case TOp::MultiplyStack:
        --Top;
        Held = Multiply(Top->Digits, Top->Magnitude, Digits, Magnitude);
        break;
      case TOp::Push: *Top++ = {Digits, Magnitude}; break;
      case TOp::Negate: Held = !__builtin_sub_overflow(Int64(0), Digits, &Digits); break;
    }
    if (!Held) return false;
  }
  return CentsWithin(Digits, FDecimals, ExtendedErrorCents(FRoundings, Magnitude), Result);
}

bool CentsWithin(Int64 Digits, int Decimals, double ErrorCents, Int64& Result) {
  if (Decimals < 0 || Decimals > MostCentsDecimals || Digits == std::numeric_limits<Int64>::min()) return false;
  const Int64 Absolute = Digits < 0 ? -Digits : Digits;
  const Int64 Unit = Decimals > 2 ? PowerOfTen(Decimals - 2) : 1;
  Int64 Whole = Absolute / Unit, TwiceRest = 2 * (Absolute % Unit);
  if (Decimals < 2 && __builtin_mul_overflow(Absolute, PowerOfTen(2 - Decimals), &Whole)) return false;
  if (Whole >= MostHeldCents) return false;
  const double WholeCents = double(Whole);
  Int64 Rounded = Whole;
  if (TwiceRest == Unit) {
    // Exactly half a cent, which has at most thirteen significant digits. An extended value
    // within 10^-16 of it has its fifteen, short of a half of the fifteenth by far more
    // than the rounding's margin, and rounds as the half does: away from zero.
    if (!(ErrorCents <= (WholeCents + 0.5) * 1e-16)) return false;
    ++Rounded;
  } else {
    // Farther from the half than the extended value can be, and than the margin within
    // which its rounding would look at its digits: it rounds as the exact value does.
    const double FromHalfUnits = double(TwiceRest > Unit ? TwiceRest - Unit : Unit - TwiceRest);
    if (!(FromHalfUnits > (ErrorCents + (WholeCents + 1) * 1.2e-14) * double(2 * Unit))) return false;
    if (TwiceRest > Unit) ++Rounded;
  }
  Result = Digits < 0 ? -Rounded : Rounded;
  return true;
}
