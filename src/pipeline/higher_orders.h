#pragma once

#include <string>

#include "derivative_text.h"
#include "derive/derive.h"
#include "derive/pipeline.h"
#include "engine_input.h"
#include "expression_report.h"
#include "line_scratch_parts.h"

namespace derive::pipeline {

// The one place where the orders after the first are derived: order 2 to
// the form's order, each from the text of the one before (on the first
// order's swap of variables, `swap`), told to `visit(order, input,
// derivation)`; `input` is what was derived, which may be refused (no
// letter left to stand in for x), with the derivation then failed. They
// end at the first order without a derivative (a text past 255 characters
// has none).
template <typename Visit>
void ForEachHigherOrder(LineScratch::Parts& scratch, const Derivation& first,
                        notation::VariableSwap swap, const LineForm& form, Visit visit) {
  const Derivation* previous = &first;
  Derivation derivation;
  for (int order = 2; order <= form.order && HasDerivative(*previous); ++order) {
    const std::string next = NextOrderText(scratch.arena, *previous, form);
    const EngineInput input = NextOrderInput(next, swap, VariableOf(form, order));
    if (!input.Derivable()) {
      derivation = Derivation{};
      derivation.failed = true;
      visit(order, input, static_cast<const Derivation&>(derivation));
      return;
    }
    derivation = scratch.engine.Derive(input.Text());
    visit(order, input, static_cast<const Derivation&>(derivation));
    swap = input.Swap();
    previous = &derivation;
  }
}

}  // namespace derive::pipeline
