#include "app/CalcProgram.h"
#include "app/CalcExpressTree.h"
#include <memory>

TCalcProgram::TCalcProgram(const TCalcExpress& Express) {
  if (!Express.Tree()) throw EInvalidOperation(QStringLiteral("The formula could not be parsed."));
  Emit(*Express.Tree());
}

bool TCalcProgram::IsLeaf(const TCalcExpress::TNode& Node) const {
  return Node.Kind == TCalcNodeKind::Number || Node.Kind == TCalcNodeKind::Variable;
}

void TCalcProgram::EmitOperand(TStep Step, const TCalcExpress::TNode& Leaf) {
  if (Leaf.Kind == TCalcNodeKind::Number) {
    Step.Source = std::isfinite(Leaf.Value) ? TSource::Constant : TSource::FaultyConstant;
    Step.Constant = Leaf.Value;
  } else {
    Step.Source = TSource::Variable;
    Step.Index = Leaf.Index;
    Step.Name = Integer(FNames.size());
    FNames.push_back(Leaf.Name);
  }
  FSteps.push_back(Step);
}

// Operands in the tree's order, left before right: a right operand that is a number or
// a variable rides on its operator's step, any other is computed after the left one is
// pushed.
void TCalcProgram::Emit(const TCalcExpress::TNode& Node) {
  TOp Op = TOp::Load;
  switch (Node.Kind) {
    case TCalcNodeKind::Number:
    case TCalcNodeKind::Variable: EmitOperand({TOp::Load}, Node); return;
    case TCalcNodeKind::Negate:
      Emit(*Node.Left);
      FSteps.push_back({TOp::Negate});
      return;
    case TCalcNodeKind::Function:
      Emit(*Node.Left);
      FSteps.push_back({TOp::Function, TSource::None, Node.Function});
      return;
    case TCalcNodeKind::Add: Op = TOp::Add; break;
    case TCalcNodeKind::Subtract: Op = TOp::Subtract; break;
    case TCalcNodeKind::Multiply: Op = TOp::Multiply; break;
    case TCalcNodeKind::Divide: Op = TOp::Divide; break;
    case TCalcNodeKind::Power: Op = TOp::Power; break;
  }
  Emit(*Node.Left);
  if (IsLeaf(*Node.Right)) {
    EmitOperand({Op}, *Node.Right);
    return;
  }
  FSteps.push_back({TOp::Push});
  FStackSize = std::max(FStackSize, ++FDepth);
  Emit(*Node.Right);
  --FDepth;
  FSteps.push_back({Op, TSource::Stack});
}

inline Extended TCalcProgram::Operand(const TStep& Step, const Extended* Values, size_t Count) const {
  switch (Step.Source) {
    case TSource::Constant: return Step.Constant;
    case TSource::FaultyConstant: return CalcChecked(Step.Constant);
    default:
      if (Step.Index < 0 || size_t(Step.Index) >= Count) RaiseCalcNoValue(FNames[size_t(Step.Name)]);
      return Values[Step.Index];
  }
}

Extended TCalcProgram::Evaluate(const Extended* Values, size_t Count) const {
  // Pay formulas nest a few parentheses deep; a deeper one takes its stack from the heap.
  constexpr Integer LocalStackSize = 32;
  Extended localStack[LocalStackSize];
  std::unique_ptr<Extended[]> heapStack;
  if (FStackSize > LocalStackSize) heapStack = std::make_unique<Extended[]>(size_t(FStackSize));
  Extended* top = heapStack ? heapStack.get() : localStack;
  Extended accumulator = 0;
  for (const TStep& Step : FSteps) {
    switch (Step.Op) {
      case TOp::Load: accumulator = Operand(Step, Values, Count); continue;
      case TOp::Push: *top++ = accumulator; continue;
      case TOp::Negate: accumulator = -accumulator; continue;
      case TOp::Function: accumulator = CalcFunction(Step.Function, accumulator); continue;
      default: break;
    }
    Extended left = accumulator, right = 0;
    if (Step.Source == TSource::Stack) {
      left = *--top;
      right = accumulator;
    } else {
      right = Operand(Step, Values, Count);
    }
    switch (Step.Op) {
      case TOp::Add: accumulator = CalcChecked(left + right); break;
      case TOp::Subtract: accumulator = CalcChecked(left - right); break;
      case TOp::Multiply: accumulator = CalcChecked(left * right); break;
      case TOp::Divide: accumulator = CalcDivide(left, right); break;
      default: accumulator = CalcPower(left, right); break;
    }
  }
  return accumulator;
}
