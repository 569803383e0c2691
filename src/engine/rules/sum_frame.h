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
  // the term found last; the whole text when it is one term
  [[nodiscard]] ExprString& CurrentTerm() const { return texts_[0]; }
  // the derivative of CurrentTerm
  [[nodiscard]] ExprString& TermDerivative() const { return texts_[1]; }
  // CurrentTerm up to its first top-level '*'
  [[nodiscard]] ExprString& LeadingFactor() const { return texts_[2]; }
  // LeadingFactor up to its first top-level '/'
  [[nodiscard]] ExprString& Numerator() const { return texts_[3]; }
  // Numerator up to its first top-level '^'
  [[nodiscard]] ExprString& PowerBase() const { return texts_[4]; }
  // Numerator after its first top-level '^'
  [[nodiscard]] ExprString& PowerExponent() const { return texts_[5]; }

 private:
  ScratchTexts<6> texts_;
};

}  // namespace derive
