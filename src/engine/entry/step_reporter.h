#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "derive/expr_string.h"
#include "derive/observer.h"
#include "rules/decrement_exponent.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

// Tells the observer of a derivation, when there is one, what the rules do.
// Without one every call is a test of a pointer: the rules call it on every
// path, so the work of telling is out of line. Telling never touches the
// derivation's budget, so it changes nothing in the derivation.
class StepReporter {
 public:
  StepReporter() = default;
  ~StepReporter() = default;
  StepReporter(const StepReporter&) = delete;
  StepReporter& operator=(const StepReporter&) = delete;

  // From now on tells `observer` (null: no one) of the derivations on
  // `budget`.
  void Watch(DerivationObserver* observer, const Budget& budget);

  [[nodiscard]] bool On() const { return observer_ != nullptr; }

  void Apply(Rule rule, std::string_view first = {}, std::string_view second = {}) {
    if (On()) Tell(rule, first, second);
  }
  // The power rule on `exponent`: told with the decrement that its join
  // makes, or, when the derivation fails before that, without one.
  void PowerRule(const ExprString& exponent) {
    if (On()) TellPowerRule(exponent);
  }
  // What the power rule's join made of `exponent`.
  void Decrement(const ExprString& exponent, const ExprString& decremented, Decremented kind) {
    if (On()) TellDecrement(exponent, decremented, kind);
  }
  // The shortcut that `choose` names (one of the observer's shortcut
  // enums), called only when someone listens; the rule must have left the
  // texts it chose by as they were.
  template <typename Choose>
  void Shortcut(Choose choose) {
    if (On()) TellShortcut(static_cast<std::uint8_t>(choose()));
  }
  // Whether the rule left out an inner derivative of "1".
  void InnerShortcut(const ExprString& derivative) {
    if (On()) TellInnerShortcut(derivative);
  }
  void DropTerm() {
    if (On()) TellDropTerm();
  }

  // PieceStep's calls: Begin tells whether the piece was told of; End
  // tells the derivative of the piece begun last.
  bool Begin(const ExprString& piece, const ExprString& derivative) {
    return On() && TellBegin(piece, derivative);
  }
  [[gnu::noinline]] void End();

 private:
  // Out of line even under link-time optimisation: their texts must not
  // take stack in the frames of the recursion.
  [[gnu::noinline]] void Tell(Rule rule, std::string_view first, std::string_view second);
  [[gnu::noinline]] void TellPowerRule(const ExprString& exponent);
  [[gnu::noinline]] void TellDecrement(const ExprString& exponent, const ExprString& decremented,
                                       Decremented kind);
  void TellPowerRuleOf(std::size_t piece, std::string_view decremented, Exponent kind);
  [[gnu::noinline]] void TellShortcut(std::uint8_t shortcut);
  [[gnu::noinline]] void TellInnerShortcut(const ExprString& derivative);
  [[gnu::noinline]] void TellDropTerm();
  [[gnu::noinline]] bool TellBegin(const ExprString& piece, const ExprString& derivative);

  DerivationObserver* observer_ = nullptr;
  const Budget* budget_ = nullptr;
  // Where the derivatives of the pieces begun and not yet ended are
  // written; as many as the sum level can nest.
  static constexpr std::size_t kMostOpenPieces = kStackBytes / stack_charges::kDiffSum + 1;
  std::array<const ExprString*, kMostOpenPieces> open_{};
  // The exponent of each open piece's power rule until its decrement is
  // told; null for a piece with none waiting.
  std::array<const ExprString*, kMostOpenPieces> waitingExponent_{};
  std::size_t openCount_ = 0;
};

// One piece's derivation, told of from its start to its end, when its
// derivative is read. It holds one pointer: it lives in every frame of the
// sum level.
class PieceStep {
 public:
  PieceStep(StepReporter& steps, const ExprString& piece, const ExprString& derivative)
      : steps_(steps.Begin(piece, derivative) ? &steps : nullptr) {}
  ~PieceStep() {
    if (steps_ != nullptr) steps_->End();
  }
  PieceStep(const PieceStep&) = delete;
  PieceStep& operator=(const PieceStep&) = delete;

 private:
  StepReporter* steps_;
};

}  // namespace derive
