#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "expression.h"
#include "polynomial.h"

namespace derive::simplify {

// A quotient of two polynomials; the denominator is never 0.
struct Fraction {
  Polynomial numerator;
  Polynomial denominator;
};

// Expressions as quotients of polynomials and back. The polynomials'
// variables stand for the parts of an expression that are not sums,
// products or whole powers: x, the other letters, each function of an
// argument, each power with an exponent that is not a number (e^(-x) is
// (e^x)^-1), and each root b^(1/q) of a radicand b, whose q-th power is
// taken back to b. Every step is an identity wherever the expression is
// defined; cancelling a common divisor may widen the domain.
class RationalFunctions {
 public:
  // The most parts (variables) a normal form is worked out in: more make
  // long normal forms, and slow ones.
  static constexpr std::int64_t kMostParts = 5;

  // `variables` as the survey of the expression to be converted counted.
  RationalFunctions(Arena& arena, std::int64_t variables) : arena_(arena), ring_(variables) {}

  // The expression as a quotient in lowest terms, with no power of a root
  // of a polynomial at or above its index; nothing when it has too many
  // parts of its own, powers too high, or polynomials too long to be
  // worked through quickly.
  [[nodiscard]] std::optional<Fraction> Of(const Expr& e);

  // The quotient with the power of a root that divides its numerator, or
  // else its denominator, moved to the other side through the radicand:
  // sqrt(u)/u^4 is 1/u^(7/2), as x*sqrt(u)/u^4 is x/(u^3*sqrt(u)); one for
  // each root of a polynomial that divides either, in lowest terms, where
  // the quotient then has fewer terms.
  [[nodiscard]] std::vector<Fraction> WithRootsMoved(const Fraction& f) const;

  // The polynomial written out as a sum of terms; nothing when a number
  // in it does not fit a Rational.
  [[nodiscard]] MaybeExpr Expanded(const Polynomial& p);

  // Whether a variable stands for a letter (x, a, b, ...): not for a
  // function, a root or a power.
  [[nodiscard]] bool IsLetter(std::int64_t variable) const {
    const Expr& atom = generators_[static_cast<std::size_t>(variable)].atom;
    return atom->kind == Kind::kSymbol;
  }
  // For a variable that stands for a root of a polynomial, the radicand
  // as a polynomial and as the expression it came from.
  [[nodiscard]] const std::optional<Polynomial>& RadicandPolynomial(std::int64_t variable) const {
    return generators_[static_cast<std::size_t>(variable)].radicandPolynomial;
  }
  [[nodiscard]] Expr Radicand(std::int64_t variable) const {
    return generators_[static_cast<std::size_t>(variable)].radicand;
  }
  // Whether x occurs in the polynomial: in a variable's part it has.
  [[nodiscard]] bool HoldsX(const Polynomial& p) const;
  [[nodiscard]] std::int64_t Variables() const {
    return static_cast<std::int64_t>(generators_.size());
  }
  [[nodiscard]] const PolynomialRing& Ring() const { return ring_; }
  [[nodiscard]] Arena& Nodes() const { return arena_; }

 private:
  // What a variable stands for: an expression, or the root b^(1/q).
  struct Generator {
    Expr atom;
    Expr radicand = nullptr;
    std::int64_t root = 1;
    std::optional<Polynomial> radicandPolynomial;  // where b is a polynomial
  };

  [[nodiscard]] std::optional<Fraction> Convert(const Expr& e, int depth);
  [[nodiscard]] std::optional<Fraction> ConvertPower(const Expr& e, int depth);
  [[nodiscard]] std::optional<Fraction> OfGenerator(const Expr& atom, std::int64_t power);
  [[nodiscard]] std::optional<Fraction> OfRoot(const Expr& radicand, const Rational& exponent,
                                               int depth);
  [[nodiscard]] std::optional<Fraction> Power(const Fraction& base, std::int64_t exponent) const;
  [[nodiscard]] std::optional<Fraction> Sum(const Fraction& a, const Fraction& b) const;
  [[nodiscard]] Fraction Product(const Fraction& a, const Fraction& b) const;
  [[nodiscard]] std::optional<Polynomial> Reduced(const Polynomial& p) const;
  [[nodiscard]] std::optional<Fraction> LowestTerms(const Polynomial& numerator,
                                                    const Polynomial& denominator) const;
  [[nodiscard]] std::optional<Fraction> WithRootMoved(const Fraction& f,
                                                      std::size_t variable) const;
  [[nodiscard]] bool TooLong(const Fraction& f) const;
  [[nodiscard]] MaybeExpr PowerOfGenerator(std::size_t variable, std::uint64_t exponent);

  Arena& arena_;
  PolynomialRing ring_;
  std::vector<Generator> generators_;
};

}  // namespace derive::simplify
