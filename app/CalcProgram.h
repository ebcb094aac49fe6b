#pragma once
// A parsed formula flattened into a list of steps over one accumulator, for
// evaluating the same formula over many records: no tree to walk and nothing
// allocated per evaluation. It gives exactly what TCalcExpress::Evaluate gives,
// faults included, and checks them in the same order.
#include "app/CalcArithmetic.h"
#include "app/CalcExpress.h"
#include <cstdint>
#include <optional>
#include <vector>

class TCalcProgram {
public:
  // The steps of Express's tree; raises EInvalidOperation when Express holds no parsed formula.
  explicit TCalcProgram(const TCalcExpress& Express);

  // The formula's value with Values[i] for the i-th variable.
  Extended Evaluate(const Extended* Values, size_t Count) const;
  Extended Evaluate(const std::vector<Extended>& Values) const { return Evaluate(Values.data(), Values.size()); }

private:
  // Each step says where its operand comes from, so that evaluating one is a single
  // dispatch. A binary step takes the accumulator as its left operand and a constant or a
  // variable as its right one, or (Stack) pops the left one and takes the accumulator as
  // the right one. Fault: a literal beyond the range, a fault only when it is reached.
  enum class TOp : std::uint8_t {
    LoadConstant, LoadVariable, Fault, Push, Negate, Function,
    AddConstant, AddVariable, AddStack,
    SubtractConstant, SubtractVariable, SubtractStack,
    MultiplyConstant, MultiplyVariable, MultiplyStack,
    DivideConstant, DivideVariable, DivideStack,
    PowerConstant, PowerVariable, PowerStack
  };
  struct TStep {
    TOp Op;
    TCalcFunction Function = TCalcFunction::Abs;
    Integer Index = -1;  // a variable's position in the values
    Integer Name = -1;   // a variable's name in FNames, for the fault when it has no value
    Extended Constant = 0;
  };

  void Emit(const TCalcExpress::TNode& Node);
  // Emits Leaf as the operand of a step; false when it is neither a number nor a variable.
  bool EmitOperand(TOp ConstantOp, const TCalcExpress::TNode& Leaf);
  // The value of a subtree without variables that evaluates without a fault.
  static std::optional<Extended> Folded(const TCalcExpress::TNode& Node);
  // Checked: a variable may lie beyond the values given, or name none.
  template <bool Checked>
  Extended Run(const Extended* Values, size_t Count) const;

  std::vector<TStep> FSteps;
  std::vector<String> FNames;
  Integer FDepth = 0;
  Integer FStackSize = 0;
  // Values enough for every variable to have one; the largest size_t when one names none.
  size_t FVariablesNeeded = 0;
};
