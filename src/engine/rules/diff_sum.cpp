#include "rules/sum_frame.h"
#include "rules/wrapping.h"
#include "scan/scanners.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

// "x" passes down the product, quotient and factor levels, each splitting
// nothing, to x' = 1. The deepest guard of that pass runs in the power scan
// with those three frames charged and the eight scratch texts of the
// product and quotient levels taken.
constexpr std::uint32_t kVariablePassStack = stack_charges::kDiffProduct +
                                             stack_charges::kDiffQuotient +
                                             stack_charges::kDiffFactor + stack_charges::kScanner;
constexpr std::size_t kVariablePassBlocks = 8;
static_assert(stack_charges::kTextUtility <= kVariablePassStack);

}  // namespace

// (u + v - w)' = u' + v' - w'. A term whose derivative is "0" is dropped
// together with the operator in front of it; a single term goes on to the
// product rule.
void Differentiator::DiffSum(ExprString expression, ExprString& DerivativeOut) {
  const StackCharge charge(stack_charges::kDiffSum);
  if (!GuardPasses()) return;
  DerivativeOut.Clear();
  // A constant needs none of the frame's working texts; the guard above has
  // made sure that they would have been there.
  if (IsConstant(expression)) {
    SetText(DerivativeOut, "0");
    return;
  }
  SumFrame frame(DerivativeOut);
  StripOuterParens(expression);
  // The commonest text of all: x alone skips its pass when that would
  // succeed.
  if (expression == "x" && GuardWouldPass(kVariablePassStack, kVariablePassBlocks)) {
    SetText(DerivativeOut, "1");
    return;
  }

  const auto length = static_cast<TextPosition>(expression.Length());
  TextPosition TermStart = 1;
  TextPosition TermStop = length + 1;
  char FollowingOperator = '\0';
  bool anyTermKept = false;
  for (;;) {
    ScanSumTerm(expression, TermStart, TermStop, *frame.CurrentTerm, FollowingOperator);
    if (*frame.CurrentTerm == expression) {
      DiffProduct(frame);
      anyTermKept = true;
    } else {
      ExprString& termDerivative = *frame.TermDerivative;
      termDerivative.Clear();
      DiffSum(*frame.CurrentTerm, termDerivative);
      if (termDerivative == "0") {
        // The operator in front of the dropped term goes; the one after it
        // takes its place.
        if (FollowingOperator != '\0') {
          DerivativeOut.DropLast();
          AppendText(DerivativeOut, {&FollowingOperator, 1});
        } else if (DerivativeOut.Last() == '+' || DerivativeOut.Last() == '-') {
          DerivativeOut.DropLast();
        }
      } else {
        anyTermKept = true;
        WrapSum(termDerivative);
        AppendText(DerivativeOut, termDerivative.View());
        if (FollowingOperator != '\0') AppendText(DerivativeOut, {&FollowingOperator, 1});
      }
    }
    TermStart = TermStop + 1;
    if (EngineFailed || TermStop >= length) break;
  }
  if (!anyTermKept) SetText(DerivativeOut, "0");
  StripOuterParens(DerivativeOut);
  RequireFit(NormalizeSigns(DerivativeOut));
}

}  // namespace derive
