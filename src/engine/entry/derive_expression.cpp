#include "derive/derive.h"
#include "entry/differentiator.h"
#include "entry/engine_state.h"
#include "text/text_utils.h"

namespace derive {

namespace {

Derivation Failure(FailureCause cause) {
  Derivation derivation;
  derivation.failed = true;
  derivation.cause = cause;
  return derivation;
}

}  // namespace

FailureCause CauseOf(Shortage shortage) {
  switch (shortage) {
    case Shortage::kStack:
      return FailureCause::kStackBudget;
    case Shortage::kHeap:
      return FailureCause::kScratchPool;
    case Shortage::kLength:
    case Shortage::kNone:
      break;
  }
  return FailureCause::kLength;
}

void Differentiator::Init(const ExprString& expression) {
  budget_.Start();
  unknownPiece_.Clear();
  ResultText.Clear();
  DiffSum(expression, ResultText);
}

Derivation DeriveOn(EngineState& state, ExprString expression) {
  if (expression.Empty()) return Failure(FailureCause::kEmptyInput);
  // A leading point gains a "0"; when that pushes the text past 255
  // characters the derivation would work on a cut text, so it fails.
  if (!NormalizeSigns(expression)) return Failure(FailureCause::kLength);
  Differentiator& differentiator = state.differentiator;
  differentiator.Init(expression);
  const Budget& budget = differentiator.Resources();
  if (budget.Failed()) return Failure(CauseOf(budget.FirstShortage()));
  Derivation derivation;
  derivation.text = differentiator.Result();
  derivation.noRule = differentiator.Unknown().Found();
  if (derivation.noRule) derivation.unknownPiece = differentiator.Unknown().Piece();
  return derivation;
}

// Default-initialised: the pool's blocks are not written until taken.
Engine::Engine() : state_(new EngineState) {}
Engine::~Engine() = default;
Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;

Derivation DeriveOn(EngineState& state, std::string_view expression) {
  if (expression.size() > ExprString::kCapacity) return Failure(FailureCause::kLength);
  return DeriveOn(state, ExprString(expression));
}

Derivation Engine::Derive(const ExprString& expression) { return DeriveOn(*state_, expression); }

Derivation Engine::Derive(std::string_view expression) { return DeriveOn(*state_, expression); }

Derivation Engine::Derive(std::string_view expression, DerivationObserver& observer) {
  return DeriveOn(*state_, expression, observer);
}

// An engine for the one call, as a local of it: nothing outlives the call.
Derivation Derive(const ExprString& expression) { return Engine().Derive(expression); }

ExprString DeriveExpression(const ExprString& expression, bool& failed) {
  Derivation derivation = Engine().Derive(expression);
  failed = derivation.failed;
  return derivation.text;
}

}  // namespace derive
