#include "catalog/characters.h"
#include "entry/differentiator.h"
#include "rules/function_table.h"
#include "rules/template_fill.h"
#include "rules/unknown_piece.h"
#include "rules/wrapping.h"

namespace derive {

namespace {

// The argument of a function: what follows its name, exactly as written.
// Read in place: a text returned by value would take 256 bytes of the
// thread's stack in every level of the recursion.
std::string_view ArgumentAfter(std::string_view factor, std::string_view name) {
  return factor.substr(name.size());
}

// f'(u)*u' by the function's template, once u' is known: in a frame of its
// own (noinline), since its temporaries would otherwise take stack in every
// level of the recursion.
[[gnu::noinline]] bool FillFunctionTemplate(Budget& budget, ExprString& out,
                                            const FunctionRule& rule, std::string_view factor,
                                            const ExprString& argument, ExprString& derivative) {
  WrapSum(budget, derivative);
  const Pattern& pattern = derivative == "1" ? rule.whenDerivativeIsOne : rule.otherwise;
  if (!rule.UsesS()) {
    return FillTemplate(budget, out, pattern, {{Slot::kA, argument}, {Slot::kD, derivative}});
  }
  const ScratchString normalized(budget);
  (void)normalized->Assign(ArgumentAfter(factor, rule.name));
  if (!rule.keepsArgumentParens) StripOuterParens(budget, *normalized);
  WrapBase(budget, *normalized);
  return FillTemplate(budget, out, pattern,
                      {{Slot::kA, argument}, {Slot::kD, derivative}, {Slot::kS, *normalized}});
}

}  // namespace

// x' = 1, and f(u)' = f'(u)*u' by the function's template. A factor that is
// neither x nor begins with a function name has no rule: its derivative is
// the empty text.
void Differentiator::DiffElementary(SumFrame& frame, std::string_view factor,
                                    ExprString& InnerDerivative, ExprString& argument) {
  ExprString& derivative = InnerDerivative;
  derivative.Clear();
  if (factor == "x") {
    SetText(budget_, frame.DerivativeOut, "1");
    return;
  }
  const FunctionRule* rule = FindFunction(factor);
  if (rule == nullptr) {
    steps_.Apply(Rule::kNoRule, factor);
    unknownPiece_.Note(factor);
    return;
  }

  steps_.Apply(Rule::kChainRule, rule->name, rule->otherwise.Text());
  (void)argument.Assign(ArgumentAfter(factor, rule->name));
  const bool knownSoFar = !unknownPiece_.Found();
  DiffSum(argument, derivative);
  if (knownSoFar && unknownPiece_.Found() && IsLetter(argument.First())) {
    unknownPiece_.Widen(factor);
  }
  frame.signsJoined =
      FillFunctionTemplate(budget_, frame.DerivativeOut, *rule, factor, argument, derivative);
  steps_.InnerShortcut(derivative);
}

}  // namespace derive
