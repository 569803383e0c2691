#pragma once

#include "entry/differentiator.h"
#include "text/resource_guard.h"

namespace derive {

// Differentiator::SumFrame, the frame of one DiffSum invocation, is
// defined with the slots that hold it, in entry/differentiator.h.

}  // namespace derive
