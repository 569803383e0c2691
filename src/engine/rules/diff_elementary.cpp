#include "rules/exponent_scratch.h"
#include "rules/function_table.h"
#include "rules/sum_frame.h"
#include "rules/template_fill.h"
#include "rules/unknown_piece.h"
#include "rules/wrapping.h"
#include "text/characters.h"

namespace derive {

UnknownPiece unknownPiece;

namespace {

// The argument of a function: what follows its name, exactly as written.
ExprString ArgumentAfter(const ExprString& factor, std::string_view name) {
  return factor.From(static_cast<TextPosition>(name.size()) + 1);
}

}  // namespace

// x' = 1, and f(u)' = f'(u)*u' by the function's template. A factor that is
// neither x nor begins with a function name has no rule: its derivative is
// the empty text.
void Differentiator::DiffElementary(SumFrame& frame, ExprString& InnerDerivative) {
  const ExprString& factor = *frame.PowerBase;
  ExprString& derivative = InnerDerivative;
  derivative.Clear();
  if (factor == "x") {
    SetText(frame.DerivativeOut, "1");
    return;
  }
  const FunctionRule* rule = FindFunction(factor.View());
  if (rule == nullptr) {
    unknownPiece.Note(factor.View());
    return;
  }

  const ExprString argument = ArgumentAfter(factor, rule->name);
  const bool knownSoFar = !unknownPiece.Found();
  DiffSum(argument, derivative);
  if (knownSoFar && unknownPiece.Found() && IsLetter(argument.First())) {
    unknownPiece.Widen(factor.View());
  }
  WrapSum(derivative);
  const std::string_view pattern = derivative == "1" ? rule->whenDerivativeIsOne : rule->otherwise;
  if (!rule->UsesS()) {
    FillTemplate(frame.DerivativeOut, pattern, {{"A", argument.View()}, {"D", derivative.View()}});
    return;
  }
  const ExponentScratchHold normalized;
  *normalized = ArgumentAfter(factor, rule->name);
  if (!rule->keepsArgumentParens) StripOuterParens(*normalized);
  WrapBase(*normalized);
  FillTemplate(frame.DerivativeOut, pattern,
               {{"A", argument.View()}, {"D", derivative.View()}, {"S", normalized->View()}});
}

}  // namespace derive
