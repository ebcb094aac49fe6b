/*
 * Flattens a parsed formula tree into a list of steps over one accumulator, then runs them. The
 * constructor hands the tree to Emit, which walks it left before right. EmitOperand puts a number
 * or a variable onto its operator's step, and Folded turns subtrees without variables into
 * constants when they evaluate without a fault. Emit records the deepest push in FStackSize and
 * the values the variables need in FVariablesNeeded. Evaluate uses these to size Run's stack and
 * to choose between the unchecked and the checked Run.
 */
#include "app/CalcProgram.h"
#include "app/CalcExpressTree.h"
#include <limits>
#include <memory>

TCalcProgram::TCalcProgram(const TCalcExpress& Express) {
  if (!Express.Tree()) throw EInvalidOperation(QStringLiteral("The formula could not be parsed."));
  Emit(*Express.Tree());
}

std::optional<Extended> TCalcProgram::Folded(const TCalcExpress::TNode& Node) {
  switch (Node.Kind) {
    // A literal that is not finite never folds, so every subtree holding it stays as steps and the
    // literal itself becomes a Fault step in EmitOperand.
    case TCalcNodeKind::Number: return std::isfinite(Node.Value) ? std::optional(Node.Value) : std::nullopt;
    case TCalcNodeKind::Variable: return std::nullopt;
    default: break;
  }
  const std::optional<Extended> Left = Folded(*Node.Left);
  if (!Left) return std::nullopt;
  if (Node.Kind == TCalcNodeKind::Negate) return -*Left;
  std::optional<Extended> Right;
  // A Function node has only a Left operand; Right is folded only for the binary kinds, and a
  // Right that does not fold leaves the whole node unfolded.
  if (Node.Kind != TCalcNodeKind::Function && !(Right = Folded(*Node.Right))) return std::nullopt;
  // A subtree that faults stays as steps, so that its fault comes when it is reached.
  try {
    switch (Node.Kind) {
      case TCalcNodeKind::Function: return CalcFunction(Node.Function, *Left);
      case TCalcNodeKind::Add: return CalcChecked(*Left + *Right);
      case TCalcNodeKind::Subtract: return CalcChecked(*Left - *Right);
      case TCalcNodeKind::Multiply: return CalcChecked(*Left * *Right);
      case TCalcNodeKind::Divide: return CalcDivide(*Left, *Right);
      default: return CalcPower(*Left, *Right);
    }
  } catch (const Exception&) {
    return std::nullopt;
  }
}

bool TCalcProgram::EmitOperand(TOp ConstantOp, const TCalcExpress::TNode& Leaf) {
  if (Leaf.Kind == TCalcNodeKind::Variable) {
    // A negative Index names no value slot, so the need becomes the largest size_t and later
    // variables cannot lower it; this forces the checked Run. For example, variables at indices 0
    // and 2 give a need of 3.
    FVariablesNeeded = Leaf.Index < 0 ? std::numeric_limits<size_t>::max()
                                      : std::max(FVariablesNeeded, size_t(Leaf.Index) + 1);
    // Relies on the enum's order: each Variable form follows its Constant form, so LoadConstant+1
    // is LoadVariable and AddConstant+1 is AddVariable.
    FSteps.push_back({TOp(int(ConstantOp) + 1), TCalcFunction::Abs, Leaf.Index, Integer(FNames.size())});
    FNames.push_back(Leaf.Name);
    return true;
  }
  if (Leaf.Kind == TCalcNodeKind::Number && !std::isfinite(Leaf.Value)) {
    // The step keeps the literal's value, so the fault is raised only if execution reaches this
    // step.
    FSteps.push_back({TOp::Fault, TCalcFunction::Abs, -1, -1, Leaf.Value});
    return true;
  }
  // Any node reaches here, not only a leaf: a whole subtree without variables that computes
  // without a fault becomes one constant step.
  const std::optional<Extended> Constant = Folded(Leaf);
  if (!Constant) return false;
  FSteps.push_back({ConstantOp, TCalcFunction::Abs, -1, -1, *Constant});
  return true;
}

// Operands in the tree's order, left before right: a right operand that is a constant or
// a variable rides on its operator's step, any other is computed after the left one is
// pushed.
void TCalcProgram::Emit(const TCalcExpress::TNode& Node) {
  // A node that became a single load (a constant, a variable or a fault) needs nothing more.
  if (EmitOperand(TOp::LoadConstant, Node)) return;
  TOp Op = TOp::AddConstant;
  switch (Node.Kind) {
    case TCalcNodeKind::Negate:
      Emit(*Node.Left);
      FSteps.push_back({TOp::Negate});
      return;
    case TCalcNodeKind::Function:
      Emit(*Node.Left);
      FSteps.push_back({TOp::Function, Node.Function});
      return;
    case TCalcNodeKind::Add: Op = TOp::AddConstant; break;
    case TCalcNodeKind::Subtract: Op = TOp::SubtractConstant; break;
    case TCalcNodeKind::Multiply: Op = TOp::MultiplyConstant; break;
    case TCalcNodeKind::Divide: Op = TOp::DivideConstant; break;
    default: Op = TOp::PowerConstant; break;
  }
  Emit(*Node.Left);
  // For a*(b+c): LoadVariable a, Push, LoadVariable b, AddVariable c, then MultiplyStack pops a as
  // the left operand.
  if (EmitOperand(Op, *Node.Right)) return;
  FSteps.push_back({TOp::Push});
  // FDepth counts the pushes not yet popped; FStackSize keeps the deepest such count, which Run
  // allocates.
  FStackSize = std::max(FStackSize, ++FDepth);
  Emit(*Node.Right);
  --FDepth;
  // +2 selects the Stack form, such as AddStack from AddConstant.
  FSteps.push_back({TOp(int(Op) + 2)});
}

Extended TCalcProgram::Evaluate(const Extended* Values, size_t Count) const {
  // Mostly every variable has its value: the steps then need not check that.
  return Count >= FVariablesNeeded ? Run<false>(Values, Count) : Run<true>(Values, Count);
}

template <bool Checked>
Extended TCalcProgram::Run(const Extended* Values, size_t Count) const {
  // Pay formulas nest a few parentheses deep; a deeper one takes its stack from the heap.
  constexpr Integer LocalStackSize = 32;
  Extended localStack[LocalStackSize];
  std::unique_ptr<Extended[]> heapStack;
  // Only a formula nested deeper than 32 pushes allocates.
  if (FStackSize > LocalStackSize) heapStack = std::make_unique<Extended[]>(size_t(FStackSize));
  Extended* top = heapStack ? heapStack.get() : localStack;
  const auto Variable = [this, Values, Count](const TStep& Step) {
    // Step.Name indexes FNames, which Emit filled in step with each variable step.
    if (Checked && size_t(Step.Index) >= Count) RaiseCalcNoValue(FNames[size_t(Step.Name)]);
    return Values[size_t(Step.Index)];
  };
  Extended accumulator = 0;
  for (const TStep& Step : FSteps) {
    switch (Step.Op) {
      case TOp::LoadConstant: accumulator = Step.Constant; break;
      case TOp::LoadVariable: accumulator = Variable(Step); break;
      case TOp::Fault: RaiseCalcFault(Step.Constant);
      case TOp::Push: *top++ = accumulator; break;
      case TOp::Negate: accumulator = -accumulator; break;
      case TOp::Function: accumulator = CalcFunction(Step.Function, accumulator); break;
      case TOp::AddConstant: accumulator = CalcChecked(accumulator + Step.Constant); break;
      case TOp::AddVariable: accumulator = CalcChecked(accumulator + Variable(Step)); break;
      // The popped value is the left operand and the accumulator the right one; this order matters
      // for Subtract, Divide and Power.
      case TOp::AddStack: accumulator = CalcChecked(*--top + accumulator); break;
      case TOp::SubtractConstant: accumulator = CalcChecked(accumulator - Step.Constant); break;
      case TOp::SubtractVariable: accumulator = CalcChecked(accumulator - Variable(Step)); break;
      case TOp::SubtractStack: accumulator = CalcChecked(*--top - accumulator); break;
      case TOp::MultiplyConstant: accumulator = CalcChecked(accumulator * Step.Constant); break;
      case TOp::MultiplyVariable: accumulator = CalcChecked(accumulator * Variable(Step)); break;
      case TOp::MultiplyStack: accumulator = CalcChecked(*--top * accumulator); break;
      case TOp::DivideConstant: accumulator = CalcDivide(accumulator, Step.Constant); break;
      case TOp::DivideVariable: accumulator = CalcDivide(accumulator, Variable(Step)); break;
      case TOp::DivideStack: {
        const Extended Left = *--top;
        accumulator = CalcDivide(Left, accumulator);
        break;
      }
      case TOp::PowerConstant: accumulator = CalcPower(accumulator, Step.Constant); break;
      case TOp::PowerVariable: accumulator = CalcPower(accumulator, Variable(Step)); break;
      case TOp::PowerStack: {
        const Extended Left = *--top;
        accumulator = CalcPower(Left, accumulator);
        break;
      }
    }
  }
  return accumulator;
}
