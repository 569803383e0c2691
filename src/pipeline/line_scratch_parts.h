#pragma once

#include "derive/derive.h"
#include "derive/pipeline.h"
#include "expression.h"

namespace derive {

// An engine for the derivatives, an arena for the simplifier's trees.
struct LineScratch::Parts {
  Engine engine;
  simplify::Arena arena;
};

}  // namespace derive
