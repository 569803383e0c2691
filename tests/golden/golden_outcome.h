#pragma once

// One derivation under a budget setting, written as a record's outcome, and
// the searches for where the budget runs out: one piece of code for the
// recorder and the tests, so that what is replayed is what was recorded.

#include <cstdint>
#include <string>
#include <string_view>

#include "derive/derive.h"
#include "entry/engine_state.h"
#include "golden_record.h"
#include "pool_drain.h"

namespace derive::golden {

// Holds the setting's blocks and stack of `budget` while it lives, as the
// guard tests starve it; a setting without a pool level leaves the pool
// whole.
class Starvation {
 public:
  Starvation(Budget& budget, const Setting& setting)
      : charge_(budget, static_cast<std::uint16_t>(setting.reservedStack)),
        drain_(budget, setting.freeBlocks < 0 ? static_cast<std::int32_t>(Budget::kBlockCount)
                                              : setting.freeBlocks) {}

 private:
  StackCharge charge_;
  PoolDrain drain_;
};

inline std::string_view CauseName(FailureCause cause) {
  switch (cause) {
    case FailureCause::kEmptyInput:
      return "!empty";
    case FailureCause::kLength:
      return "!length";
    case FailureCause::kStackBudget:
      return "!stack";
    case FailureCause::kScratchPool:
      return "!pool";
    case FailureCause::kNone:
      break;
  }
  return "!none";
}

inline std::string WrittenOutcome(const Derivation& derivation) {
  return Written(derivation.failed, CauseName(derivation.cause), derivation.text);
}

// One derivation under `setting`, on the engine `state`.
inline std::string OutcomeOf(EngineState& state, const std::string& input, const Setting& setting) {
  const Starvation starvation(state.differentiator.Resources(), setting);
  return WrittenOutcome(DeriveOn(state, ExprString(input)));
}

// An outcome's kind: "=" for a derivative, else the failure ("!stack").
inline std::string_view OutcomeKind(std::string_view outcome) {
  return outcome.front() == '=' ? "=" : outcome.substr(0, outcome.find('='));
}

// The fewest free blocks with which the input gives `untouched`; the search
// relies on fewer blocks never making a derivation go further.
inline std::int32_t PoolBoundary(EngineState& state, const std::string& input,
                                 const std::string& untouched) {
  const auto holds = [&](std::int32_t blocks) {
    return OutcomeOf(state, input, {blocks, 0}) == untouched;
  };
  if (holds(0)) return 0;
  std::int32_t fails = 0;
  std::int32_t holdsAt = kPoolBlocks;
  while (holdsAt - fails > 1) {
    const std::int32_t middle = fails + (holdsAt - fails) / 2;
    (holds(middle) ? holdsAt : fails) = middle;
  }
  return holdsAt;
}

// The most reserved stack with which the input gives `untouched`, on the
// same reasoning.
inline std::uint32_t StackBoundary(EngineState& state, const std::string& input,
                                   const std::string& untouched) {
  const auto holds = [&](std::uint32_t bytes) {
    return OutcomeOf(state, input, {-1, bytes}) == untouched;
  };
  if (holds(kStackLimit)) return kStackLimit;
  std::uint32_t holdsAt = 0;
  std::uint32_t fails = kStackLimit;
  while (fails - holdsAt > 1) {
    const std::uint32_t middle = holdsAt + (fails - holdsAt) / 2;
    (holds(middle) ? holdsAt : fails) = middle;
  }
  return holdsAt;
}

}  // namespace derive::golden
