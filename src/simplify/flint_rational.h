#pragma once

#include <flint/fmpq.h>

#include <optional>

#include "expression.h"
#include "rational.h"

// Rationals to FLINT's and back, for the polynomials of the normal form.

namespace derive::simplify {

// Sets `to`, initialised, to the number, small or big.
void SetFlintRational(fmpq* to, const Rational& from);
// A FLINT rational as a Rational, big where it needs to be, in the arena;
// nothing where it passes kMostBits.
[[nodiscard]] std::optional<Rational> RationalOf(const fmpq* value, Arena& arena);

}  // namespace derive::simplify
