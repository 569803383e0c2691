#include "derive/derive.h"
#include "entry/differentiator.h"
#include "text/resource_guard.h"
#include "text/text_utils.h"

namespace derive {

Differentiator::Differentiator(const ExprString& expression) {
  ClearEngineFailure();
  ResultText.Clear();
  DiffSum(expression, ResultText);
}

ExprString DeriveExpression(ExprString expression, bool& failed) {
  failed = true;
  if (expression.Empty()) return {};
  // A leading point gains a "0"; when that pushes the text past 255
  // characters the derivation would work on a cut text, so it fails.
  if (!NormalizeSigns(expression)) return {};
  const Differentiator differentiator(expression);
  failed = EngineFailed;
  if (failed) return {};
  return differentiator.Result();
}

}  // namespace derive
