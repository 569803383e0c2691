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

// The joins run after the recursion has returned, in frames of their own
// (noinline): their temporaries would otherwise take stack in every level.

// Appends the derivative of one term and the operator after it. A term
// whose derivative is "0" is dropped with the operator in front of it; the
// one after it takes its place. Returns whether the term was kept.
[[gnu::noinline]] bool AppendTerm(Budget& budget, ExprString& out, ExprString& termDerivative,
                                  char followingOperator, bool& signsJoined) {
  const std::string_view op(&followingOperator, followingOperator != '\0' ? 1 : 0);
  if (termDerivative == "0") {
    if (!op.empty()) {
      out.DropLast();
      AppendJoined(budget, out, op, signsJoined);
    } else if (out.Last() == '+' || out.Last() == '-') {
      out.DropLast();
    }
    return false;
  }
  WrapSum(budget, termDerivative);
  AppendJoined(budget, out, termDerivative.View(), signsJoined);
  AppendJoined(budget, out, op, signsJoined);
  return true;
}

// The clean-up of a sum's derivative: "0" when no term was kept, no
// enclosing parentheses, signs folded. Its pieces are derivatives, pieces of
// the expression and literal text, none of which holds a space or two signs
// in a row, so only where two signs met is there anything to fold.
[[gnu::noinline]] void FinishSum(Budget& budget, ExprString& out, bool anyTermKept,
                                 bool signsJoined) {
  if (!anyTermKept) SetText(budget, out, "0");
  StripOuterParens(budget, out);
  budget.RequireFit(NormalizeJoinedSigns(out, signsJoined));
}

}  // namespace

// (u + v - w)' = u' + v' - w'. A term whose derivative is "0" is dropped
// together with the operator in front of it; a single term goes on to the
// product rule.
void Differentiator::DiffSum(const ExprString& given, ExprString& DerivativeOut) {
  const StackCharge charge(budget_, stack_charges::kDiffSum);
  const PieceStep piece(steps_, given, DerivativeOut);
  if (!budget_.GuardPasses()) return;
  // A constant needs none of the frame's working texts; the guard above has
  // made sure that they would have been there.
  if (IsConstant(given)) {
    steps_.Apply(Rule::kConstant);
    SetText(budget_, DerivativeOut, "0");
    return;
  }
  // The expression is read in place: the caller leaves it as it is until
  // this call returns, and it is never the text that receives the
  // derivative.
  std::string_view expression = given.View();
  DerivativeOut.Clear();
  SumFrame frame(budget_, DerivativeOut);
  StripOuterParens(budget_, expression);
  // The commonest text of all: x alone skips its pass when that would
  // succeed.
  if (expression == "x" && budget_.GuardWouldPass(kVariablePassStack, kVariablePassBlocks)) {
    SetText(budget_, DerivativeOut, "1");
    return;
  }

  TopLevelSurvey survey;
  SurveySumTerm(budget_, expression, survey);
  if (survey.OneTerm(expression)) {
    DiffProduct(frame, expression, survey);
    FinishSum(budget_, DerivativeOut, true, frame.signsJoined);
    return;
  }

  const auto length = static_cast<TextPosition>(expression.size());
  TextPosition TermStart = 1;
  TextPosition TermStop = survey.sumStop;
  char FollowingOperator = survey.sumOperator;
  (void)frame.CurrentTerm().Assign(StretchOf(expression, 1, TermStop - 1));
  bool anyTermKept = false;
  steps_.Apply(Rule::kSum);
  for (;;) {
    ExprString& termDerivative = frame.TermDerivative();
    termDerivative.Clear();
    DiffSum(frame.CurrentTerm(), termDerivative);
    if (AppendTerm(budget_, DerivativeOut, termDerivative, FollowingOperator, frame.signsJoined)) {
      anyTermKept = true;
    } else {
      steps_.DropTerm();
    }
    TermStart = TermStop + 1;
    if (budget_.Failed() || TermStop >= length) break;
    ScanSumTerm(budget_, expression, TermStart, TermStop, frame.CurrentTerm(), FollowingOperator);
  }
  FinishSum(budget_, DerivativeOut, anyTermKept, frame.signsJoined);
}

}  // namespace derive
