#include "rules/exponent_scratch.h"
#include "rules/sum_frame.h"
#include "scan/scanners.h"
#include "text/stack_charges.h"

namespace derive {

ExprString* ExponentScratch = nullptr;

// A factor is a power when a '^' stands at its top level; otherwise it is x,
// a named function or something no rule knows.
void Differentiator::DiffFactor(SumFrame& frame) {
  const StackCharge charge(stack_charges::kDiffFactor);
  if (!GuardPasses()) return;
  ExprString InnerDerivative;
  TextPosition stop = 0;
  ScanPower(*frame.Numerator, 1, stop, *frame.PowerBase);
  if (*frame.PowerBase == *frame.Numerator) {
    DiffElementary(frame, InnerDerivative);
    return;
  }
  (void)frame.PowerExponent->Assign(frame.Numerator->FromView(stop + 1));
  DiffPower(frame, InnerDerivative);
}

}  // namespace derive
