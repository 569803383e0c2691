#pragma once

#include "derive/expr_string.h"
#include "text/resource_guard.h"

namespace derive {

// The four scratch texts of a rule that splits its text in two at an
// operator: the operands u and v and their derivatives.
class Operands {
 public:
  explicit Operands(Budget& budget) : texts_(budget) {}

  [[nodiscard]] ExprString& u() const { return texts_[0]; }
  [[nodiscard]] ExprString& v() const { return texts_[1]; }
  [[nodiscard]] ExprString& du() const { return texts_[2]; }
  [[nodiscard]] ExprString& dv() const { return texts_[3]; }

 private:
  ScratchTexts<4> texts_;
};

using PieceScanner = void (*)(Budget& budget, const ExprString& text, TextPosition start,
                              TextPosition& stop, ExprString& piece);

// Splits `whole` at the first top-level operator that `scan` looks for:
// `piece` receives the text before it, and so does u; v receives the text
// after it. False when there is no such operator: `piece` is then the whole
// text, which goes on to the next rule level.
[[nodiscard]] inline bool SplitAtFirst(Budget& budget, PieceScanner scan, const ExprString& whole,
                                       ExprString& piece, const Operands& operands) {
  TextPosition stop = 0;
  scan(budget, whole, 1, stop, piece);
  if (piece == whole) return false;
  operands.u() = piece;
  (void)operands.v().Assign(whole.FromView(stop + 1));
  return true;
}

}  // namespace derive
