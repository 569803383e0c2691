#include "rules/operands.h"
#include "rules/sum_frame.h"
#include "rules/wrapping.h"
#include "scan/scanners.h"
#include "text/stack_charges.h"

namespace derive {

// (u*v)' = v*u' + u*v', split at the first top-level '*', so v may be a
// product itself. A constant factor is written first and a derivative of
// "1" is left out.
void Differentiator::DiffProduct(SumFrame& frame) {
  const StackCharge charge(stack_charges::kDiffProduct);
  if (!GuardPasses()) return;
  const Operands operands;
  if (!SplitAtFirst(ScanProductFactor, *frame.CurrentTerm, *frame.LeadingFactor, operands)) {
    DiffQuotient(frame);
    return;
  }
  ExprString& out = frame.DerivativeOut;
  const auto& [u, v, du, dv] = operands;
  StripOuterParens(*u);
  StripOuterParens(*v);

  // (c*w)' = c*w': the constant factor comes first, and stands alone when
  // w' is "1".
  const auto constantTimes = [this, &out](ExprString& constant, ExprString& variable,
                                          ExprString& derivative) {
    DiffSum(variable, derivative);
    WrapSum(derivative);
    if (derivative == "1") {
      out = constant;
      return;
    }
    WrapSum(constant);
    Join(out, {constant.View(), "*", derivative.View()});
  };
  if (IsConstant(*u)) return constantTimes(*u, *v, *dv);
  if (IsConstant(*v)) return constantTimes(*v, *u, *du);

  DiffSum(*u, *du);
  DiffSum(*v, *dv);
  WrapSum(*du);
  WrapSum(*dv);
  const bool duIsOne = *du == "1";
  const bool dvIsOne = *dv == "1";
  if (duIsOne && dvIsOne) {
    Join(out, {u->View(), "+", v->View()});
  } else if (duIsOne) {
    WrapSum(*u);
    Join(out, {v->View(), "+", u->View(), "*", dv->View()});
  } else if (dvIsOne) {
    WrapSum(*v);
    Join(out, {v->View(), "*", du->View(), "+", u->View()});
  } else {
    WrapSum(*v);
    WrapSum(*u);
    Join(out, {v->View(), "*", du->View(), "+", u->View(), "*", dv->View()});
  }
}

}  // namespace derive
