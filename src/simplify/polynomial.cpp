#include "polynomial.h"

#include <flint/fmpq.h>
#include <flint/fmpz.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace derive::simplify {

namespace {

// FLINT's words are the machine's: 64 bits natively, where a Rational's parts
// are one word, and 32 in WebAssembly, where they are two.
static_assert(FLINT_BITS == 64 || FLINT_BITS == 32);
constexpr unsigned kWordBits = FLINT_BITS;

void SetInt64(fmpz* f, std::int64_t value) {
  if constexpr (kWordBits == 64) {
    fmpz_set_si(f, value);
  } else {
    const auto word = static_cast<std::uint64_t>(value);
    fmpz_set_signed_uiui(f, static_cast<ulong>(word >> kWordBits), static_cast<ulong>(word));
  }
}

// A FLINT integer, freed when it goes.
class FlintInteger {
 public:
  FlintInteger() { fmpz_init(z_); }
  ~FlintInteger() { fmpz_clear(z_); }
  FlintInteger(const FlintInteger&) = delete;
  FlintInteger& operator=(const FlintInteger&) = delete;
  FlintInteger(FlintInteger&&) = delete;
  FlintInteger& operator=(FlintInteger&&) = delete;

  [[nodiscard]] fmpz* get() const { return z_; }

 private:
  mutable fmpz_t z_;
};

std::optional<std::int64_t> Int64Of(const fmpz* f) {
  if constexpr (kWordBits == 64) {
    if (fmpz_fits_si(f) == 0) return std::nullopt;
    return fmpz_get_si(f);
  } else {
    // f modulo 2^64, which is f when setting it back gives f again.
    ulong high = 0;
    ulong low = 0;
    fmpz_get_signed_uiui(&high, &low, f);
    const auto value = static_cast<std::int64_t>((std::uint64_t{high} << kWordBits) | low);
    const FlintInteger back;
    SetInt64(back.get(), value);
    if (fmpz_equal(back.get(), f) == 0) return std::nullopt;
    return value;
  }
}

// A FLINT rational holding a Rational, freed when it goes.
class FlintRational {
 public:
  FlintRational() { fmpq_init(q_); }
  explicit FlintRational(const Rational& value) {
    fmpq_init(q_);
    SetInt64(fmpq_numref(q_), value.Numerator());
    SetInt64(fmpq_denref(q_), value.Denominator());
  }
  ~FlintRational() { fmpq_clear(q_); }
  FlintRational(const FlintRational&) = delete;
  FlintRational& operator=(const FlintRational&) = delete;
  FlintRational(FlintRational&&) = delete;
  FlintRational& operator=(FlintRational&&) = delete;

  [[nodiscard]] fmpq* get() const { return q_; }

 private:
  mutable fmpq_t q_;
};

}  // namespace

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

std::optional<Polynomial> Polynomial::DividedBy(const Polynomial& divisor) const {
  if (divisor.IsZero()) return std::nullopt;
  Polynomial quotient(*ring_);
  if (fmpq_mpoly_divides(quotient.p_, p_, divisor.p_, ring()) == 0) return std::nullopt;
  return quotient;
}

std::optional<Polynomial> Polynomial::CommonDivisor(const Polynomial& other) const {
  Polynomial divisor(*ring_);
  if (fmpq_mpoly_gcd(divisor.p_, p_, other.p_, ring()) == 0) return std::nullopt;
  return divisor;
}

Polynomial Polynomial::CommonMonomial() const {
  Polynomial monomial(*ring_);
  fmpq_mpoly_term_content(monomial.p_, p_, ring());
  return monomial;
}

void Polynomial::MadePrimitiveWith(Polynomial& other) {
  if (IsZero()) return;
  const FlintRational content;
  fmpq_mpoly_content(content.get(), p_, ring());
  const FlintRational leading;
  fmpq_mpoly_get_term_coeff_fmpq(leading.get(), p_, 0, ring());
  if (fmpq_sgn(leading.get()) < 0) fmpq_neg(content.get(), content.get());
  fmpq_mpoly_scalar_div_fmpq(p_, p_, content.get(), ring());
  fmpq_mpoly_scalar_div_fmpq(other.p_, other.p_, content.get(), ring());
}

bool Polynomial::HasWholeCoprimeNumbers() const {
  const FlintRational content;
  fmpq_mpoly_content(content.get(), p_, ring());
  return fmpq_is_one(content.get()) != 0;
}

std::optional<Rational> Polynomial::Coefficient(std::int64_t i) const {
  const FlintRational number;
  fmpq_mpoly_get_term_coeff_fmpq(number.get(), p_, i, ring());
  return RationalOf(number.get());
}

Polynomial Polynomial::Term(std::int64_t i) const {
  Polynomial term(*ring_);
  fmpq_mpoly_get_term(term.p_, p_, i, ring());
  return term;
}

bool Factors::Of(const Polynomial& p) { return fmpq_mpoly_factor(f_, p.get(), ring_->get()) != 0; }

Polynomial Factors::Factor(std::int64_t i) const {
  Polynomial factor(*ring_);
  fmpq_mpoly_set(factor.get(), f_->poly + i, ring_->get());
  return factor;
}

std::optional<std::int64_t> Factors::Power(std::int64_t i) const { return Int64Of(f_->exp + i); }

std::optional<Rational> RationalOf(const fmpq* value) {
  const std::optional<std::int64_t> numerator = Int64Of(&value->num);
  const std::optional<std::int64_t> denominator = Int64Of(&value->den);
  if (!numerator || !denominator) return std::nullopt;
  return Rational::Of(*numerator, *denominator);
}

}  // namespace derive::simplify
