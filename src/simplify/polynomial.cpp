/*
 * Carries arithmetic on polynomials with rational coefficients over to FLINT. An operation that
 * gives a polynomial makes a new one on its left operand's ring and has FLINT write into it;
 * MadePrimitiveWith instead changes both of its polynomials in place. Two operands must share a
 * ring, as only the left one's is passed on. Where FLINT reports failure, the caller gets an empty
 * optional or false.
 */
#include "polynomial.h"

#include <flint/fmpq.h>
#include <flint/fmpz.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "flint_rational.h"
#include "flint_words.h"

namespace derive::simplify {

Polynomial Polynomial::Constant(const PolynomialRing& ring, const Rational& value) {
  Polynomial p(ring);
  const FlintRational q(value);
  fmpq_mpoly_set_fmpq(p.p_, q.get(), ring.get());
  return p;
}

Polynomial Polynomial::Variable(const PolynomialRing& ring, std::int64_t variable) {
  Polynomial p(ring);
  fmpq_mpoly_gen(p.p_, variable, ring.get());
  return p;
}

Polynomial Polynomial::Plus(const Polynomial& other) const {
  Polynomial sum(*ring_);
  fmpq_mpoly_add(sum.p_, p_, other.p_, ring());
  return sum;
}

Polynomial Polynomial::Times(const Polynomial& other) const {
  Polynomial product(*ring_);
  fmpq_mpoly_mul(product.p_, p_, other.p_, ring());
  return product;
}

std::optional<Polynomial> Polynomial::ToThe(std::uint64_t exponent) const {
  // A word of WebAssembly holds less than the exponent may be.
  if (exponent > std::numeric_limits<ulong>::max()) return std::nullopt;
  Polynomial power(*ring_);
  if (fmpq_mpoly_pow_ui(power.p_, p_, exponent, ring()) == 0) return std::nullopt;
  return power;
}

// Only exact division succeeds: x^2-1 by x-1 is x+1, while x^2+1 by x-1 is nothing.
std::optional<Polynomial> Polynomial::DividedBy(const Polynomial& divisor) const {
  if (divisor.IsZero()) return std::nullopt;
  Polynomial quotient(*ring_);
  if (fmpq_mpoly_divides(quotient.p_, p_, divisor.p_, ring()) == 0) return std::nullopt;
  return quotient;
}

// FLINT makes the divisor monic, so a shared number is not part of it: 2*x and 4*x give x.
std::optional<Polynomial> Polynomial::CommonDivisor(const Polynomial& other) const {
  Polynomial divisor(*ring_);
  if (fmpq_mpoly_gcd(divisor.p_, p_, other.p_, ring()) == 0) return std::nullopt;
  return divisor;
}

// The coefficient is one, whatever the numbers: 6*x^3+4*x gives x. Zero gives zero, which
// DividedBy refuses as a divisor.
Polynomial Polynomial::CommonMonomial() const {
  Polynomial monomial(*ring_);
  fmpq_mpoly_term_content(monomial.p_, p_, ring());
  return monomial;
}

void Polynomial::MadePrimitiveWith(Polynomial& other) {
  // Zero has no leading term to read below, and its content could not be divided by.
  if (IsZero()) return;
  const FlintRational content;
  fmpq_mpoly_content(content.get(), p_, ring());
  const FlintRational leading;
  fmpq_mpoly_get_term_coeff_fmpq(leading.get(), p_, 0, ring());
  // The content takes the leading sign, so that the first term ends up positive: -2*x+4 becomes
  // x-2, and an `other` of 1 becomes -1/2.
  if (fmpq_sgn(leading.get()) < 0) fmpq_neg(content.get(), content.get());
  fmpq_mpoly_scalar_div_fmpq(p_, p_, content.get(), ring());
  fmpq_mpoly_scalar_div_fmpq(other.p_, other.p_, content.get(), ring());
}

bool Polynomial::HasWholeCoprimeNumbers() const {
  const FlintRational content;
  fmpq_mpoly_content(content.get(), p_, ring());
  return fmpq_is_one(content.get()) != 0;
}

std::optional<Rational> Polynomial::Coefficient(std::int64_t i, Arena& arena) const {
  const FlintRational number;
  fmpq_mpoly_get_term_coeff_fmpq(number.get(), p_, i, ring());
  return RationalOf(number.get(), arena);
}

// The term keeps its coefficient, so that CollectedByFunctions, dividing it by a key, leaves the
// number with the letters.
Polynomial Polynomial::Term(std::int64_t i) const {
  Polynomial term(*ring_);
  fmpq_mpoly_get_term(term.p_, p_, i, ring());
  return term;
}

// Factor and Power read what this fills in, so it must have returned true first.
bool Factors::Of(const Polynomial& p) { return fmpq_mpoly_factor(f_, p.get(), ring_->get()) != 0; }

Polynomial Factors::Factor(std::int64_t i) const {
  Polynomial factor(*ring_);
  fmpq_mpoly_set(factor.get(), f_->poly + i, ring_->get());
  return factor;
}

std::optional<std::int64_t> Factors::Power(std::int64_t i) const { return Int64Of(f_->exp + i); }

}  // namespace derive::simplify
