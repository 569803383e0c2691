#pragma once

#include "expression.h"

namespace derive::simplify {

// Whether this build has the rational normal form (it needs FLINT); the
// build defines DERIVE_NORMAL_FORM.
#ifndef DERIVE_NORMAL_FORM
#define DERIVE_NORMAL_FORM 0
#endif
inline constexpr bool kHasNormalForm = DERIVE_NORMAL_FORM != 0;

// The shortest text among a canonical expression and its rational normal
// forms: the expression brought over one denominator, with the greatest
// common divisor of numerator and denominator cancelled, the fractions
// within it cleared and the powers of a root of one radicand combined;
// numerator and denominator each written as a sum, with a common monomial
// taken out, in square-free factors, or in irreducible factors, whichever
// is shortest. The canonical form itself where none is shorter. Cancelling
// may widen the domain, as (x-1)/(x-1) is 1 also at 1. The nodes are made
// in `arena`; the result is canonical.
[[nodiscard]] Expr ShortestForm(Arena& arena, const Expr& canonical);

}  // namespace derive::simplify
