/*
 * Turns the calls that rules make during a derivation into calls on an observer. Open pieces form
 * a stack: a begun piece pushes the address of its derivative text, and its end pops that address
 * and reads the finished text. A power rule is held back in its piece's slot until its decrement
 * is known. Once the budget has failed, no new piece, rule or shortcut is told, but pieces already
 * open are still ended, with the failure cause and an empty text. The derivation with an observer
 * attaches it for one call only.
 */
#include "entry/step_reporter.h"

#include "derive/derive.h"
#include "derive/observer.h"
#include "entry/engine_state.h"
#include "rules/decrement_exponent.h"

namespace derive {

namespace {

FailureCause FailureOf(const Budget& budget) {
  return budget.Failed() ? CauseOf(budget.FirstShortage()) : FailureCause::kNone;
}

Exponent ExponentOf(Decremented decremented, const ExprString& exponent) {
  switch (decremented) {
    case Decremented::kFromOne:
      return Exponent::kOne;
    case Decremented::kFromTwo:
      return Exponent::kTwo;
    case Decremented::kFromZero:
      return Exponent::kZero;
    case Decremented::kWritten:
      break;
  }
  // Only a decrement written out as text gets here, so the exponent itself decides between number
  // and symbol.
  return ReadNumber(exponent) ? Exponent::kDecremented : Exponent::kSymbol;
}

// Clears the observer when the derivation ends, however it ends.
class Watching {
 public:
  Watching(StepReporter& steps, DerivationObserver& observer, const Budget& budget)
      : steps_(steps), budget_(budget) {
    steps_.Watch(&observer, budget_);
  }
  ~Watching() { steps_.Watch(nullptr, budget_); }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;

 private:
  StepReporter& steps_;
  const Budget& budget_;
};

}  // namespace

void StepReporter::Watch(DerivationObserver* observer, const Budget& budget) {
  observer_ = observer;
  budget_ = &budget;
  // The waiting slots need no reset, since beginning a piece clears its own.
  openCount_ = 0;
}

void StepReporter::Tell(Rule rule, std::string_view first, std::string_view second) {
  if (!budget_->Failed()) observer_->ApplyRule({rule, first, second});
}

// The rule waits for its join, which decrements the exponent after the
// base is derived.
void StepReporter::TellPowerRule(const ExprString& exponent) {
  if (budget_->Failed() || openCount_ == 0) return;
  waitingExponent_[openCount_ - 1] = &exponent;
}

void StepReporter::TellDecrement(const ExprString& exponent, const ExprString& decremented,
                                 Decremented kind) {
  // A decrement on a failed budget is not worked out: the piece's end
  // tells the rule without it.
  if (budget_->Failed() || openCount_ == 0) return;
  const std::size_t piece = openCount_ - 1;
  // Compares addresses, not characters: a decrement counts only if made on the very text object
  // the innermost piece's rule named.
  if (waitingExponent_[piece] != &exponent) return;
  TellPowerRuleOf(piece, decremented.View(), ExponentOf(kind, exponent));
}

void StepReporter::TellPowerRuleOf(std::size_t piece, std::string_view decremented, Exponent kind) {
  observer_->ApplyRule({Rule::kPowerRule, waitingExponent_[piece]->View(), decremented, kind});
  // Emptying the slot keeps End from telling the same rule again.
  waitingExponent_[piece] = nullptr;
}

void StepReporter::TellShortcut(std::uint8_t shortcut) {
  if (!budget_->Failed()) observer_->TakeShortcut(shortcut);
}

void StepReporter::TellInnerShortcut(const ExprString& derivative) {
  if (budget_->Failed()) return;
  // The joins choose their template by this very test.
  const derive::InnerShortcut shortcut = derivative == "1"
                                             ? derive::InnerShortcut::kDerivativeOneLeftOut
                                             : derive::InnerShortcut::kNone;
  observer_->TakeShortcut(static_cast<std::uint8_t>(shortcut));
}

void StepReporter::TellDropTerm() {
  if (!budget_->Failed()) observer_->DropTerm();
}

bool StepReporter::TellBegin(const ExprString& piece, const ExprString& derivative) {
  // A piece refused here returns false, so its PieceStep never calls End and the stack stays
  // balanced.
  if (budget_->Failed() || openCount_ == open_.size()) return false;
  waitingExponent_[openCount_] = nullptr;
  open_[openCount_++] = &derivative;
  observer_->BeginPiece(piece.View());
  return true;
}

void StepReporter::End() {
  // Still waiting means no decrement was told; the rule goes out before the pop, so the observer
  // hears it inside its piece.
  if (waitingExponent_[openCount_ - 1] != nullptr) {
    TellPowerRuleOf(openCount_ - 1, {}, Exponent::kNone);
  }
  const ExprString& derivative = *open_[--openCount_];
  const FailureCause failure = FailureOf(*budget_);
  observer_->EndPiece(failure == FailureCause::kNone ? derivative.View() : std::string_view(),
                      failure);
}

Derivation DeriveOn(EngineState& state, std::string_view expression, DerivationObserver& observer) {
  Differentiator& differentiator = state.differentiator;
  // Must outlive the call below, whose pieces report through it. Empty or overlong input fails
  // before any piece begins, so the observer then hears nothing.
  const Watching watching(differentiator.Steps(), observer, differentiator.Resources());
  return DeriveOn(state, expression);
}

}  // namespace derive
