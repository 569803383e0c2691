#pragma once

#include "derive/expr_string.h"

namespace derive {

// One derivation. The constructor does all the work: it starts the
// recursion of the four rule levels (sum, product, quotient, factor) and
// leaves the derivative in ResultText. Lives for one call of
// DeriveExpression.
class Differentiator {
 public:
  // Init: clears the engine's failure flag and derives `expression`.
  explicit Differentiator(const ExprString& expression);

  [[nodiscard]] ExprString Result() const { return ResultText; }

 private:
  // The working texts of one DiffSum invocation, which the lower levels
  // read and write on its behalf.
  struct SumFrame;

  // The entry of the recursion: every level that needs the derivative of a
  // piece of text calls DiffSum on it.
  void DiffSum(ExprString expression, ExprString& DerivativeOut);
  void DiffProduct(SumFrame& frame);
  void DiffQuotient(SumFrame& frame);
  void DiffFactor(SumFrame& frame);
  void DiffPower(SumFrame& frame, ExprString& InnerDerivative);
  void DiffElementary(SumFrame& frame, ExprString& InnerDerivative);

  ExprString ResultText;
};

}  // namespace derive
