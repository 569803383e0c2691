#pragma once

#include "derive/expr_string.h"
#include "text/resource_guard.h"

namespace derive {

// The four scratch texts of a rule that splits its text in two at an
// operator: the operands u and v and their derivatives.
struct Operands {
  ScratchString u;
  ScratchString v;
  ScratchString du;
  ScratchString dv;
};

using PieceScanner = void (*)(const ExprString& text, TextPosition start, TextPosition& stop,
                              ExprString& piece);

// Splits `whole` at the first top-level operator that `scan` looks for:
// `piece` receives the text before it, and so does u; v receives the text
// after it. False when there is no such operator: `piece` is then the whole
// text, which goes on to the next rule level.
[[nodiscard]] inline bool SplitAtFirst(PieceScanner scan, const ExprString& whole,
                                       ExprString& piece, const Operands& operands) {
  TextPosition stop = 0;
  scan(whole, 1, stop, piece);
  if (piece == whole) return false;
  *operands.u = piece;
  (void)operands.v->Assign(whole.FromView(stop + 1));
  return true;
}

}  // namespace derive
