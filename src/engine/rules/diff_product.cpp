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
  const ScratchString u;
  const ScratchString v;
  const ScratchString du;
  const ScratchString dv;
  ExprString& out = frame.DerivativeOut;

  TextPosition stop = 0;
  ScanProductFactor(*frame.CurrentTerm, 1, stop, *frame.LeadingFactor);
  if (*frame.LeadingFactor == *frame.CurrentTerm) {
    DiffQuotient(frame);
    return;
  }
  *u = *frame.LeadingFactor;
  (void)v->Assign(frame.CurrentTerm->FromView(stop + 1));
  StripOuterParens(*u);
  StripOuterParens(*v);

  if (IsConstant(*u)) {
    DiffSum(*v, *dv);
    WrapSum(*dv);
    if (*dv == "1") {
      out = *u;
      return;
    }
    WrapSum(*u);
    Join(out, {u->View(), "*", dv->View()});
    return;
  }
  if (IsConstant(*v)) {
    DiffSum(*u, *du);
    WrapSum(*du);
    if (*du == "1") {
      out = *v;
      return;
    }
    WrapSum(*v);
    Join(out, {v->View(), "*", du->View()});
    return;
  }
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
