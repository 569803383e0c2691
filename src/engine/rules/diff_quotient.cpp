#include <array>

#include "entry/differentiator.h"
#include "rules/operands.h"
#include "rules/row_wants.h"
#include "rules/template_fill.h"
#include "rules/wrapping.h"
#include "scan/scanners.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

// What follows the prefix: nothing, the denominator D, or D squared.
enum class Tail : unsigned char { kNothing, kDenominator, kDenominatorSquared };

struct QuotientRow {
  Want u, v, du, dv;
  Pattern prefix;
  Tail tail;
  QuotientCase name;  // as the steps tell it
};

constexpr Want _ = Want::kAny;
constexpr Want O = Want::kZero;
constexpr Want I = Want::kOne;

// The first row whose wants all hold is taken. Rows 4 to 11 shorten
// (v*u' - u*v')/v^2 for derivatives of "0" and "1".
constexpr std::array<QuotientRow, 12> kQuotientRows = {{
    //  u  v  du dv
    {_, O, _, _, "1/0", Tail::kNothing, QuotientCase::kZeroDenominator},
    {O, _, _, _, "0/", Tail::kDenominatorSquared, QuotientCase::kZeroNumerator},
    {_, _, O, O, "0/", Tail::kDenominatorSquared, QuotientCase::kConstantTerms},
    {I, _, O, I, "-1/", Tail::kDenominatorSquared, QuotientCase::kNumeratorOneSlopeOne},
    {I, _, O, _, "-{dv}/", Tail::kDenominatorSquared, QuotientCase::kNumeratorOne},
    {_, _, O, I, "-{u}/", Tail::kDenominatorSquared, QuotientCase::kConstantNumeratorSlopeOne},
    {_, _, I, I, "({v}-{u})/", Tail::kDenominatorSquared, QuotientCase::kBothDerivativesOne},
    {_, I, I, O, "1/", Tail::kDenominatorSquared, QuotientCase::kDenominatorOne},
    {_, _, I, O, "1/", Tail::kDenominator, QuotientCase::kConstantDenominator},
    {_, _, _, I, "({v}*{du}-{u})/", Tail::kDenominatorSquared,
     QuotientCase::kDenominatorDerivativeOne},
    {_, _, I, _, "({v}-{u}*{dv})/", Tail::kDenominatorSquared,
     QuotientCase::kNumeratorDerivativeOne},
    {_, _, _, _, "({v}*{du}-{u}*{dv})/", Tail::kDenominatorSquared, QuotientCase::kNone},
}};

constexpr auto kFirstQuotientRows = FirstRows<4>(kQuotientRows, [](const QuotientRow& row) {
  return std::array<Want, 4>{row.u, row.v, row.du, row.dv};
});

const QuotientRow& ChooseRow(const ExprString& u, const ExprString& v, const ExprString& du,
                             const ExprString& dv) {
  return kQuotientRows[kFirstQuotientRows[CombinationOf<4>({&u, &v, &du, &dv})]];
}

// After the recursion, in a frame of its own (noinline): the temporaries of
// the join would otherwise take stack in every level.
[[gnu::noinline]] bool JoinQuotient(Budget& budget, ExprString& out, ExprString& u, ExprString& v,
                                    ExprString& du, ExprString& dv) {
  for (ExprString* text : {&u, &v, &du, &dv}) StripOuterParens(budget, *text);
  for (ExprString* text : {&v, &du, &u, &dv}) WrapSum(budget, *text);

  const QuotientRow& row = ChooseRow(u, v, du, dv);
  const bool signsJoined = FillTemplate(
      budget, out, row.prefix, {{Slot::kU, u}, {Slot::kV, v}, {Slot::kDu, du}, {Slot::kDv, dv}});
  if (row.tail == Tail::kNothing) return signsJoined;
  // The denominator, already wrapped for a sum, stands in front of "^2" as
  // one operand. Every prefix that it follows ends in '/'.
  ExprString& denominator = v;
  WrapProductOrPower(budget, denominator);
  budget.RequireFit(out.Append(denominator));
  if (row.tail == Tail::kDenominatorSquared) AppendText(budget, out, "^2");
  return signsJoined;
}

}  // namespace

// (u/v)' = (v*u' - u*v')/v^2, split at the first top-level '/', so 'a/b/c'
// is a/(b/c). A zero denominator gives "1/0".
void Differentiator::DiffQuotient(SumFrame& frame, std::string_view term,
                                  const TopLevelSurvey& survey) {
  const Charge<CostOf(Level::kQuotient)> charge(budget_);
  if (!charge.Passed()) return;
  const Operands operands(budget_);
  if (!SplitAtFirst(budget_, '/', term, survey, operands)) {
    DiffFactor(frame, term, survey);
    return;
  }
  ExprString& out = frame.DerivativeOut;
  ExprString& u = operands.u();
  ExprString& v = operands.v();
  ExprString& du = operands.du();
  ExprString& dv = operands.dv();
  steps_.Apply(Rule::kQuotient);
  DiffSum(u, du);
  DiffSum(v, dv);
  frame.signsJoined = JoinQuotient(budget_, out, u, v, du, dv);
  steps_.Shortcut([&] { return ChooseRow(u, v, du, dv).name; });
}

}  // namespace derive
