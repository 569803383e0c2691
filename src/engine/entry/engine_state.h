#pragma once

#include <string_view>

#include "derive/derive.h"
#include "derive/expr_string.h"
#include "derive/observer.h"
#include "entry/differentiator.h"

namespace derive {

// What an engine keeps between and during its derivations.
struct EngineState {
  Differentiator differentiator;
};

// What Engine's Derive does, on `state`: for the tests and tools that look
// inside an engine (make its state on the heap: it holds the pool).
Derivation DeriveOn(EngineState& state, ExprString expression);
Derivation DeriveOn(EngineState& state, std::string_view expression);
Derivation DeriveOn(EngineState& state, std::string_view expression, DerivationObserver& observer);

// Why a derivation failed, from the first shortage of its budget.
[[nodiscard]] FailureCause CauseOf(Shortage shortage);

}  // namespace derive
