#pragma once

#include <flint/fmpq_mpoly.h>
#include <flint/fmpq_mpoly_factor.h>

#include <cstdint>
#include <optional>

#include "expression.h"
#include "flint_rational.h"
#include "rational.h"

namespace derive::simplify {

// Polynomials over the rationals in a fixed number of variables, FLINT's,
// each object owned by one C++ object that frees it. FLINT's calls take the
// ring as a pointer to something they only read, but its type is not const.

// The ring the polynomials live in: its variables are numbered from 0.
class PolynomialRing {
 public:
  explicit PolynomialRing(std::int64_t variables) {
    fmpq_mpoly_ctx_init(ring_, variables, ORD_LEX);
  }
  ~PolynomialRing() { fmpq_mpoly_ctx_clear(ring_); }
  PolynomialRing(const PolynomialRing&) = delete;
  PolynomialRing& operator=(const PolynomialRing&) = delete;
  PolynomialRing(PolynomialRing&&) = delete;
  PolynomialRing& operator=(PolynomialRing&&) = delete;

  [[nodiscard]] fmpq_mpoly_ctx_struct* get() const { return ring_; }
  [[nodiscard]] std::int64_t Variables() const { return fmpq_mpoly_ctx_nvars(ring_); }

 private:
  mutable fmpq_mpoly_ctx_t ring_;
};

class Polynomial {
 public:
  // The polynomial 0.
  explicit Polynomial(const PolynomialRing& ring) : ring_(&ring) {
    fmpq_mpoly_init(p_, ring.get());
  }
  Polynomial(const Polynomial& other) : Polynomial(*other.ring_) {
    fmpq_mpoly_set(p_, other.p_, ring_->get());
  }
  Polynomial(Polynomial&& other) noexcept : Polynomial(*other.ring_) {
    fmpq_mpoly_swap(p_, other.p_, ring_->get());
  }
  Polynomial& operator=(const Polynomial& other) {
    if (this != &other) fmpq_mpoly_set(p_, other.p_, ring_->get());
    return *this;
  }
  Polynomial& operator=(Polynomial&& other) noexcept {
    fmpq_mpoly_swap(p_, other.p_, ring_->get());
    return *this;
  }
  ~Polynomial() { fmpq_mpoly_clear(p_, ring_->get()); }

  static Polynomial Constant(const PolynomialRing& ring, const Rational& value);
  static Polynomial Variable(const PolynomialRing& ring, std::int64_t variable);

  [[nodiscard]] fmpq_mpoly_struct* get() const { return p_; }
  [[nodiscard]] fmpq_mpoly_ctx_struct* ring() const { return ring_->get(); }
  [[nodiscard]] const PolynomialRing& Ring() const { return *ring_; }

  [[nodiscard]] bool IsZero() const { return fmpq_mpoly_is_zero(p_, ring()) != 0; }
  [[nodiscard]] bool IsOne() const { return fmpq_mpoly_is_one(p_, ring()) != 0; }
  [[nodiscard]] bool IsConstant() const { return fmpq_mpoly_is_fmpq(p_, ring()) != 0; }
  [[nodiscard]] std::int64_t Terms() const { return fmpq_mpoly_length(p_, ring()); }
  friend bool operator==(const Polynomial& a, const Polynomial& b) {
    return fmpq_mpoly_equal(a.p_, b.p_, a.ring()) != 0;
  }

  [[nodiscard]] Polynomial Plus(const Polynomial& other) const;
  [[nodiscard]] Polynomial Times(const Polynomial& other) const;
  // Nothing where FLINT declines (an exponent too large for its words).
  [[nodiscard]] std::optional<Polynomial> ToThe(std::uint64_t exponent) const;
  // The quotient when `divisor` divides this exactly; nothing otherwise.
  [[nodiscard]] std::optional<Polynomial> DividedBy(const Polynomial& divisor) const;
  // The greatest common divisor, monic; nothing where FLINT gives none.
  [[nodiscard]] std::optional<Polynomial> CommonDivisor(const Polynomial& other) const;
  // The greatest common divisor of the terms, a monomial with the number 1.
  [[nodiscard]] Polynomial CommonMonomial() const;
  // This polynomial and `other` divided by this one's content (the
  // positive rational that leaves its numbers whole and without a common
  // divisor) and by the sign of its first term: its first term is then
  // positive.
  void MadePrimitiveWith(Polynomial& other);
  // Whether its numbers are whole with no common divisor but 1.
  [[nodiscard]] bool HasWholeCoprimeNumbers() const;
  // The number of the i-th term, big in the arena where it needs to be;
  // nothing when it passes every bound.
  [[nodiscard]] std::optional<Rational> Coefficient(std::int64_t i, Arena& arena) const;
  // The exponent of a variable in the i-th term.
  [[nodiscard]] std::uint64_t Exponent(std::int64_t i, std::int64_t variable) const {
    return fmpq_mpoly_get_term_var_exp_ui(p_, i, variable, ring());
  }
  [[nodiscard]] std::int64_t TotalDegree() const { return fmpq_mpoly_total_degree_si(p_, ring()); }
  [[nodiscard]] std::int64_t Degree(std::int64_t variable) const {
    return fmpq_mpoly_degree_si(p_, variable, ring());
  }
  // The i-th term alone.
  [[nodiscard]] Polynomial Term(std::int64_t i) const;

 private:
  const PolynomialRing* ring_;
  mutable fmpq_mpoly_t p_;
};

// A polynomial as a number times irreducible factors to powers, FLINT's own
// record of it.
class Factors {
 public:
  explicit Factors(const PolynomialRing& ring) : ring_(&ring) {
    fmpq_mpoly_factor_init(f_, ring.get());
  }
  ~Factors() { fmpq_mpoly_factor_clear(f_, ring_->get()); }
  Factors(const Factors&) = delete;
  Factors& operator=(const Factors&) = delete;
  Factors(Factors&&) = delete;
  Factors& operator=(Factors&&) = delete;

  // Into irreducible factors; whether FLINT could.
  [[nodiscard]] bool Of(const Polynomial& p);

  [[nodiscard]] const fmpq* Constant() const { return f_->constant; }
  [[nodiscard]] std::int64_t Count() const { return f_->num; }
  [[nodiscard]] Polynomial Factor(std::int64_t i) const;
  // Nothing when the power does not fit a word.
  [[nodiscard]] std::optional<std::int64_t> Power(std::int64_t i) const;

 private:
  const PolynomialRing* ring_;
  mutable fmpq_mpoly_factor_t f_;
};

}  // namespace derive::simplify
