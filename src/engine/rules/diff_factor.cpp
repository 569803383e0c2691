#include "rules/sum_frame.h"
#include "scan/scanners.h"
#include "text/stack_charges.h"

namespace derive {

// A factor is a power when a '^' stands at its top level; otherwise it is x,
// a named function or something no rule knows.
void Differentiator::DiffFactor(SumFrame& frame, std::string_view factor,
                                const TopLevelSurvey& survey) {
  const StackCharge charge(budget_, stack_charges::kDiffFactor);
  if (!budget_.GuardPasses()) return;
  const FrameSlot<FactorTexts, kMostFactorFrames> slot(factorTexts_, factorDepth_);
  if (slot.Get() == nullptr) return budget_.FailOnStack();
  ExprString& InnerDerivative = slot.Get()->innerDerivative;
  TextPosition stop = 0;
  ScanSurveyedStop(budget_, '^', factor, survey, stop);
  if (stop > static_cast<TextPosition>(factor.size())) {
    DiffElementary(frame, factor, InnerDerivative, slot.Get()->scratch);
    return;
  }
  (void)frame.PowerBase().Assign(StretchOf(factor, 1, stop - 1));
  (void)frame.PowerExponent().Assign(
      StretchOf(factor, stop + 1, static_cast<TextPosition>(factor.size())));
  DiffPower(frame, InnerDerivative, slot.Get()->scratch);
}

}  // namespace derive
