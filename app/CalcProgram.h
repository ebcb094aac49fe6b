#pragma once
// A parsed formula flattened into a list of steps over one accumulator, for
// evaluating the same formula over many records: no tree to walk and nothing
// allocated per evaluation. It gives exactly what TCalcExpress::Evaluate gives,
// faults included, and checks them in the same order.
#include "app/CalcArithmetic.h"
#include "app/CalcExpress.h"
#include <cstdint>
#include <vector>

class TCalcProgram {
public:
  // The steps of Express's tree; raises EInvalidOperation when Express holds no parsed formula.
  explicit TCalcProgram(const TCalcExpress& Express);

  // The formula's value with Values[i] for the i-th variable.
  Extended Evaluate(const Extended* Values, size_t Count) const;
  Extended Evaluate(const std::vector<Extended>& Values) const { return Evaluate(Values.data(), Values.size()); }

private:
  enum class TOp : std::uint8_t { Load, Push, Add, Subtract, Multiply, Divide, Power, Negate, Function };
  // Where a step's operand comes from. FaultyConstant: a literal beyond the range,
  // a fault only when it is reached. Stack: the left operand is popped and the right
  // one is the accumulator.
  enum class TSource : std::uint8_t { None, Constant, Variable, FaultyConstant, Stack };
  struct TStep {
    TOp Op;
    TSource Source = TSource::None;
    TCalcFunction Function = TCalcFunction::Abs;
    Integer Index = -1;  // a variable's position in the values
    Integer Name = -1;   // a variable's name in FNames, for the fault when it has no value
    Extended Constant = 0;
  };

  void Emit(const TCalcExpress::TNode& Node);
  void EmitOperand(TStep Step, const TCalcExpress::TNode& Leaf);
  bool IsLeaf(const TCalcExpress::TNode& Node) const;
  [[gnu::always_inline]] Extended Operand(const TStep& Step, const Extended* Values, size_t Count) const;

  std::vector<TStep> FSteps;
  std::vector<String> FNames;
  Integer FDepth = 0;
  Integer FStackSize = 0;
};
