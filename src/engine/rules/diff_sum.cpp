#include "entry/differentiator.h"
#include "rules/wrapping.h"
#include "scan/scanners.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

// The joins run after the recursion has returned, in frames of their own
// (noinline): their temporaries would otherwise take stack in every level.

// Appends the operator that follows a term, if any, as AppendJoined would
// append it as a piece of one character. Held as a character, not a view of
// one: a local whose address is taken costs the frame a stack canary.
void AppendOperator(Budget& budget, ExprString& out, char op, bool& signsJoined) {
  if (op == '\0') return;
  if (IsSign(out.Last()) && IsSign(op)) signsJoined = true;
  budget.RequireFit(out.Append(op));
}

// Appends the derivative of one term and the operator after it. A term
// whose derivative is "0" is dropped with the operator in front of it; the
// one after it takes its place. Returns whether the term was kept.
[[gnu::noinline]] bool AppendTerm(Budget& budget, ExprString& out, ExprString& termDerivative,
                                  char followingOperator, bool& signsJoined) {
  if (termDerivative == "0") {
    if (followingOperator != '\0') {
      out.DropLast();
      AppendOperator(budget, out, followingOperator, signsJoined);
    } else if (out.Last() == '+' || out.Last() == '-') {
      out.DropLast();
    }
    return false;
  }
  WrapSum(budget, termDerivative);
  if (!termDerivative.Empty()) {
    if (IsSign(out.Last()) && IsSign(termDerivative.First())) signsJoined = true;
    budget.RequireFit(out.Append(termDerivative));
  }
  AppendOperator(budget, out, followingOperator, signsJoined);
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

// A derivative is mostly clean already: no sign met another, it begins
// with no '(', '+' or '.', and the budget affords the stripping. When
// a term was kept, FinishSum would leave such a text as it is.
bool NeedsFinishing(const Budget& budget, const ExprString& out, bool signsJoined) {
  const char first = out.First();
  return signsJoined || first == '(' || first == '+' || first == '.' ||
         !budget.Affords(cost_model::kTextUtility);
}

}  // namespace

// (u + v - w)' = u' + v' - w'. A term whose derivative is "0" is dropped
// together with the operator in front of it; a single term goes on to the
// product rule.
void Differentiator::DiffSumLevel(const ExprString& given, ExprString& DerivativeOut,
                                  const TopLevelSurvey* givenSurvey) {
  const PieceStep piece(steps_, given, DerivativeOut);
  const Charge<CostOf(Level::kSum)> charge(budget_);
  if (!charge.Passed()) return;
  // No constant comes here: DiffSum has answered it, since the guard above
  // passes exactly when DiffSum found that it would.
  // The expression is read in place: the caller leaves it as it is until
  // this call returns, and it is never the text that receives the
  // derivative.
  std::string_view expression = given.View();
  DerivativeOut.Clear();
  const SumSlot slot(*this);
  SumState& state = slot.Get();
  SumFrame& frame = state.frame.emplace(budget_, DerivativeOut);
  StripOuterParens(budget_, expression);
  // The commonest text of all: x alone skips its pass when that would
  // succeed.
  if (expression == "x" && budget_.Affords(cost_model::PlainFactorPass(0))) {
    SetText(budget_, DerivativeOut, "1");
    return;
  }

  // A term keeps its survey unless stripping its parentheses made it
  // another text.
  TopLevelSurvey& survey = state.survey;
  survey = TopLevelSurvey{};  // a scan that fails leaves it as it was
  if (givenSurvey != nullptr && expression.size() == given.Length()) {
    SurveySumTerm(budget_, expression, *givenSurvey, survey);
  } else {
    SurveySumTerm(budget_, expression, survey);
  }
  if (survey.OneTerm(expression)) {
    if (!DiffPlainFactor(frame, expression, survey)) DiffProduct(frame, expression, survey);
    if (NeedsFinishing(budget_, DerivativeOut, frame.signsJoined)) {
      FinishSum(budget_, DerivativeOut, true, frame.signsJoined);
    }
    return;
  }

  const auto length = static_cast<TextPosition>(expression.size());
  TextPosition TermStart = 1;
  TextPosition TermStop = survey.sumStop;
  char FollowingOperator = survey.sumOperator;
  (void)frame.CurrentTerm().Assign(StretchOf(expression, 1, TermStop - 1));
  TopLevelSurvey& termSurvey = state.termSurvey;
  termSurvey = survey.OfFirstTerm();
  bool anyTermKept = false;
  steps_.Apply(Rule::kSum);
  for (;;) {
    ExprString& termDerivative = frame.TermDerivative();
    termDerivative.Clear();
    DiffSum(frame.CurrentTerm(), termDerivative, &termSurvey);
    if (AppendTerm(budget_, DerivativeOut, termDerivative, FollowingOperator, frame.signsJoined)) {
      anyTermKept = true;
    } else {
      steps_.DropTerm();
    }
    TermStart = TermStop + 1;
    if (budget_.Failed() || TermStop >= length) break;
    ScanSumTerm(budget_, expression, TermStart, TermStop, frame.CurrentTerm(), FollowingOperator,
                termSurvey);
  }
  if (!anyTermKept || NeedsFinishing(budget_, DerivativeOut, frame.signsJoined)) {
    FinishSum(budget_, DerivativeOut, anyTermKept, frame.signsJoined);
  }
}

}  // namespace derive
