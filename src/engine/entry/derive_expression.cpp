#include "derive/derive.h"
#include "entry/differentiator.h"
#include "rules/unknown_piece.h"
#include "text/resource_guard.h"
#include "text/text_utils.h"

namespace derive {

namespace {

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

Derivation Failure(FailureCause cause) {
  Derivation derivation;
  derivation.failed = true;
  derivation.cause = cause;
  return derivation;
}

}  // namespace

Differentiator::Differentiator(const ExprString& expression) {
  ClearEngineFailure();
  unknownPiece.Clear();
  ResultText.Clear();
  DiffSum(expression, ResultText);
}

Derivation Derive(ExprString expression) {
  if (expression.Empty()) return Failure(FailureCause::kEmptyInput);
  // A leading point gains a "0"; when that pushes the text past 255
  // characters the derivation would work on a cut text, so it fails.
  if (!NormalizeSigns(expression)) return Failure(FailureCause::kLength);
  const Differentiator differentiator(expression);
  if (EngineFailed) return Failure(CauseOf(FirstShortage()));
  Derivation derivation;
  derivation.text = differentiator.Result();
  derivation.noRule = unknownPiece.Found();
  if (derivation.noRule) derivation.unknownPiece = unknownPiece.Piece();
  return derivation;
}

ExprString DeriveExpression(ExprString expression, bool& failed) {
  Derivation derivation = Derive(expression);
  failed = derivation.failed;
  return derivation.text;
}

}  // namespace derive
