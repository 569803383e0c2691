#include <cstdint>

#include "entry/differentiator.h"
#include "scan/scanners.h"
#include "text/stack_charges.h"

namespace derive {

// A factor is a power when a '^' stands at its top level; otherwise it is x,
// a named function or something no rule knows.
void Differentiator::DiffFactor(SumFrame& frame, std::string_view factor,
                                const TopLevelSurvey& survey) {
  const Charge<CostOf(Level::kFactor)> charge(budget_);
  if (!charge.Passed()) return;
  TextPosition stop = 0;
  ScanSurveyedStop(budget_, '^', factor, survey, stop);
  DiffFactorAt(frame, factor, stop);
}

void Differentiator::DiffFactorAt(SumFrame& frame, std::string_view factor,
                                  TextPosition powerStop) {
  if (powerStop > static_cast<TextPosition>(factor.size())) {
    DiffElementary(frame, factor, frame.InnerDerivative(), frame.FactorScratch());
    return;
  }
  (void)frame.PowerBase().Assign(StretchOf(factor, 1, powerStop - 1));
  (void)frame.PowerExponent().Assign(
      StretchOf(factor, powerStop + 1, static_cast<TextPosition>(factor.size())));
  DiffPower(frame, frame.InnerDerivative(), frame.FactorScratch());
}

bool Differentiator::DiffPlainFactor(SumFrame& frame, std::string_view term,
                                     const TopLevelSurvey& survey) {
  const auto length = static_cast<TextPosition>(term.size());
  if (survey.productStop <= length || survey.quotientStop <= length || budget_.Failed()) {
    return false;
  }
  // The deepest guard of the way runs in the factor level's scan; a scan
  // takes the survey when it may go as deep into groups as the survey went.
  const auto groups = static_cast<std::uint32_t>(survey.deepestGroup);
  if (!budget_.Affords(cost_model::PlainFactorPass(groups))) return false;
  // The rows of the levels passed, charged while the factor level runs
  // below them; their operands would hold no text that is read.
  const PassedLevels<cost_model::kPlainFactorLevels> passed(budget_);
  DiffFactorAt(frame, term, survey.powerStop);
  return true;
}

}  // namespace derive
