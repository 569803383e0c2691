#pragma once

#include "entry/differentiator.h"
#include "text/resource_guard.h"

namespace derive {

// The frame of one DiffSum invocation. Every invocation has its own, so a
// recursive call leaves the working texts of the frames below it untouched.
// The six working texts live in scratch blocks, not in the frame itself.
struct Differentiator::SumFrame {
  SumFrame(Budget& budget, ExprString& out) : DerivativeOut(out), texts_(budget) {}

  ExprString& DerivativeOut;
  // Whether two signs met where DerivativeOut was joined from its pieces;
  // every piece is free of sign pairs.
  bool signsJoined = false;
  // the term found last, when the text has more than one
  [[nodiscard]] ExprString& CurrentTerm() const { return texts_[0]; }
  // the derivative of CurrentTerm
  [[nodiscard]] ExprString& TermDerivative() const { return texts_[1]; }
  // A factor up to its first top-level '^', and what follows that '^'.
  [[nodiscard]] ExprString& PowerBase() const { return texts_[4]; }
  [[nodiscard]] ExprString& PowerExponent() const { return texts_[5]; }
  // Texts 2 and 3 once held the term up to its first '*' and up to its
  // first '/'. The levels now read the term in place, but the pool still
  // counts the blocks, since where a derivation runs out of them is part of
  // its result.

 private:
  ScratchTexts<kSumFrameBlocks> texts_;
};

}  // namespace derive
