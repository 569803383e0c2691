#include "rules/operands.h"
#include "rules/sum_frame.h"
#include "rules/wrapping.h"
#include "scan/scanners.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

// The joins run after the recursion has returned, in frames of their own
// (noinline): their temporaries would otherwise take stack in every level.

// (c*w)' = c*w': the constant factor comes first, and stands alone when w'
// is "1".
[[gnu::noinline]] void JoinConstantTimes(Budget& budget, ExprString& out, ExprString& constant,
                                         ExprString& derivative) {
  WrapSum(budget, derivative);
  if (derivative == "1") {
    out = constant;
    return;
  }
  WrapSum(budget, constant);
  Join(budget, out, {constant.View(), "*", derivative.View()});
}

// v*u' + u*v', leaving out a derivative of "1".
[[gnu::noinline]] void JoinProduct(Budget& budget, ExprString& out, ExprString& u, ExprString& v,
                                   ExprString& du, ExprString& dv) {
  WrapSum(budget, du);
  WrapSum(budget, dv);
  const bool duIsOne = du == "1";
  const bool dvIsOne = dv == "1";
  if (duIsOne && dvIsOne) {
    Join(budget, out, {u.View(), "+", v.View()});
  } else if (duIsOne) {
    WrapSum(budget, u);
    Join(budget, out, {v.View(), "+", u.View(), "*", dv.View()});
  } else if (dvIsOne) {
    WrapSum(budget, v);
    Join(budget, out, {v.View(), "*", du.View(), "+", u.View()});
  } else {
    WrapSum(budget, v);
    WrapSum(budget, u);
    Join(budget, out, {v.View(), "*", du.View(), "+", u.View(), "*", dv.View()});
  }
}

}  // namespace

// (u*v)' = v*u' + u*v', split at the first top-level '*', so v may be a
// product itself. A constant factor is written first and a derivative of
// "1" is left out.
void Differentiator::DiffProduct(SumFrame& frame) {
  const StackCharge charge(budget_, stack_charges::kDiffProduct);
  if (!budget_.GuardPasses()) return;
  const Operands operands(budget_);
  if (!SplitAtFirst(budget_, ScanProductFactor, frame.CurrentTerm(), frame.LeadingFactor(),
                    operands)) {
    DiffQuotient(frame);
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
    DiffSum(v, dv);
    JoinConstantTimes(budget_, out, u, dv);
    return;
  }
  if (IsConstant(v)) {
    DiffSum(u, du);
    JoinConstantTimes(budget_, out, v, du);
    return;
  }
  DiffSum(u, du);
  DiffSum(v, dv);
  JoinProduct(budget_, out, u, v, du, dv);
}

}  // namespace derive
