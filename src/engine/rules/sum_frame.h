#pragma once

#include "entry/differentiator.h"
#include "text/resource_guard.h"

namespace derive {

// The frame of one DiffSum invocation. Every invocation has its own, so a
// recursive call leaves the working texts of the frames below it untouched.
// The six working texts live in scratch blocks, not in the frame itself.
struct Differentiator::SumFrame {
  explicit SumFrame(ExprString& out) : DerivativeOut(out) {}

  ExprString& DerivativeOut;
  ScratchString CurrentTerm;     // the term found last; the whole text when it is one term
  ScratchString TermDerivative;  // the derivative of CurrentTerm
  ScratchString LeadingFactor;   // CurrentTerm up to its first top-level '*'
  ScratchString Numerator;       // LeadingFactor up to its first top-level '/'
  ScratchString PowerBase;       // Numerator up to its first top-level '^'
  ScratchString PowerExponent;   // Numerator after its first top-level '^'
};

}  // namespace derive
