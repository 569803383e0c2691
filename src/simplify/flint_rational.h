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

// A FLINT rational of its own, any number's, freed when it goes.
class FlintRational {
 public:
  FlintRational() { fmpq_init(q_); }
  explicit FlintRational(const Rational& value) : FlintRational() { SetFlintRational(q_, value); }
  ~FlintRational() { fmpq_clear(q_); }
  FlintRational(const FlintRational&) = delete;
  FlintRational& operator=(const FlintRational&) = delete;
  FlintRational(FlintRational&&) = delete;
  FlintRational& operator=(FlintRational&&) = delete;

  [[nodiscard]] fmpq* get() const { return q_; }

 private:
  mutable fmpq_t q_;
};

}  // namespace derive::simplify
