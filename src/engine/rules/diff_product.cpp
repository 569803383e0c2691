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

// The shortcuts of the product rule, by which derivatives are "1". The first
// row whose wants hold is taken; before its template is filled, the
// operands it names are wrapped for a sum, in that order.
enum class Wrapped : unsigned char { kNone, kU, kV, kVThenU, kConstant };

template <typename Name>
struct ProductRow {
  Want du, dv;
  Wrapped wrapped;
  Pattern pattern;
  Name name;  // as the steps tell it
};

constexpr Want _ = Want::kAny;
constexpr Want I = Want::kOne;

// (u*v)' = v*u' + u*v', leaving out a derivative of "1".
constexpr std::array<ProductRow<ProductShortcut>, 4> kProductRows = {{
    //  du dv
    {I, I, Wrapped::kNone, "{u}+{v}", ProductShortcut::kBothDerivativesOne},
    {I, _, Wrapped::kU, "{v}+{u}*{dv}", ProductShortcut::kFirstDerivativeOne},
    {_, I, Wrapped::kV, "{v}*{du}+{u}", ProductShortcut::kSecondDerivativeOne},
    {_, _, Wrapped::kVThenU, "{v}*{du}+{u}*{dv}", ProductShortcut::kNone},
}};

// (c*w)' = c*w': the constant factor comes first, and stands alone when w'
// is "1". Here u is the constant and du the derivative of the other factor.
constexpr std::array<ProductRow<ConstantFactorShortcut>, 2> kConstantFactorRows = {{
    {I, _, Wrapped::kNone, "{c}", ConstantFactorShortcut::kDerivativeOne},
    {_, _, Wrapped::kConstant, "{c}*{dw}", ConstantFactorShortcut::kNone},
}};

template <typename Name, std::size_t kCount>
const ProductRow<Name>& ChooseRow(const std::array<ProductRow<Name>, kCount>& rows,
                                  const ExprString& du, const ExprString& dv) {
  for (const ProductRow<Name>& row : rows) {
    if (Holds(row.du, du) && Holds(row.dv, dv)) return row;
  }
  return rows.back();
}

// The joins run after the recursion has returned, in frames of their own
// (noinline): their temporaries would otherwise take stack in every level.

[[gnu::noinline]] bool JoinConstantTimes(Budget& budget, ExprString& out, ExprString& constant,
                                         ExprString& derivative) {
  WrapSum(budget, derivative);
  const auto& row = ChooseRow(kConstantFactorRows, derivative, derivative);
  if (row.wrapped == Wrapped::kConstant) WrapSum(budget, constant);
  return FillTemplate(budget, out, row.pattern, {{Slot::kC, constant}, {Slot::kDw, derivative}});
}

[[gnu::noinline]] bool JoinProduct(Budget& budget, ExprString& out, ExprString& u, ExprString& v,
                                   ExprString& du, ExprString& dv) {
  WrapSum(budget, du);
  WrapSum(budget, dv);
  const auto& row = ChooseRow(kProductRows, du, dv);
  if (row.wrapped == Wrapped::kV || row.wrapped == Wrapped::kVThenU) WrapSum(budget, v);
  if (row.wrapped == Wrapped::kU || row.wrapped == Wrapped::kVThenU) WrapSum(budget, u);
  return FillTemplate(budget, out, row.pattern,
                      {{Slot::kU, u}, {Slot::kV, v}, {Slot::kDu, du}, {Slot::kDv, dv}});
}

}  // namespace

// (u*v)' = v*u' + u*v', split at the first top-level '*', so v may be a
// product itself. A constant factor is written first and a derivative of
// "1" is left out.
void Differentiator::DiffProduct(SumFrame& frame, std::string_view term,
                                 const TopLevelSurvey& survey) {
  const Charge<CostOf(Level::kProduct)> charge(budget_);
  if (!charge.Passed()) return;
  const Operands operands(budget_);
  if (!SplitAtFirst(budget_, '*', term, survey, operands)) {
    DiffQuotient(frame, term, survey);
    return;
  }
  ExprString& out = frame.DerivativeOut;
  ExprString& u = operands.u();
  ExprString& v = operands.v();
  ExprString& du = operands.du();
  ExprString& dv = operands.dv();
  StripOuterParens(budget_, u);
  StripOuterParens(budget_, v);

  if (IsConstant(u)) {
    steps_.Apply(Rule::kConstantFactor, u.View());
    DiffSum(v, dv);
    frame.signsJoined = JoinConstantTimes(budget_, out, u, dv);
    steps_.Shortcut([&] { return ChooseRow(kConstantFactorRows, dv, dv).name; });
    return;
  }
  if (IsConstant(v)) {
    steps_.Apply(Rule::kConstantFactor, v.View());
    DiffSum(u, du);
    frame.signsJoined = JoinConstantTimes(budget_, out, v, du);
    steps_.Shortcut([&] { return ChooseRow(kConstantFactorRows, du, du).name; });
    return;
  }
  steps_.Apply(Rule::kProduct);
  DiffSum(u, du);
  DiffSum(v, dv);
  frame.signsJoined = JoinProduct(budget_, out, u, v, du, dv);
  steps_.Shortcut([&] { return ChooseRow(kProductRows, du, dv).name; });
}

}  // namespace derive
