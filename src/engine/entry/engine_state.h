#pragma once

#include "derive/derive.h"
#include "derive/expr_string.h"
#include "entry/differentiator.h"

namespace derive {

// What an engine keeps between and during its derivations.
struct EngineState {
  Differentiator differentiator;
};

// One derivation on `state`: what Engine::Derive does, for the tests and
// tools that set up the budget themselves.
Derivation DeriveOn(EngineState& state, ExprString expression);

// Why a derivation failed, from the first shortage of its budget.
[[nodiscard]] FailureCause CauseOf(Shortage shortage);

// The state of an engine, for tests and tools that look inside it.
EngineState& StateOf(Engine& engine);

}  // namespace derive
