#pragma once

#include <string_view>

#include "derive/pipeline.h"
#include "diagnostics.h"
#include "exit_status.h"

namespace derive::console {

// --check F G: whether G is the derivative of F of the form's order (by
// its variables, read in its notation), by their values at many points of
// the domain. Silent when it is; otherwise it says why not, as a point
// where they differ ("at x = 0.5: expected 1.75, got 1.5"), a fault of
// either expression, or F's want of a derivative, and returns
// kNoDerivative.
ExitStatus CheckDerivative(std::string_view function, std::string_view claimed,
                           const LineForm& form, Diagnostics& diagnostics);

}  // namespace derive::console
