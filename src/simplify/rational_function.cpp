/*
 * Turns an expression into a quotient of two polynomials in lowest terms, and writes polynomials
 * back as expressions. Conversion walks the tree and combines the operands' fractions without
 * cancelling numerators against denominators; that waits for one last step, which first takes high
 * powers of roots back to their radicands. Both directions share generators_, where an entry's
 * position is the number of its polynomial variable. Entries are therefore only appended, and a
 * polynomial can be read only with the list it was built on, after the conversion that filled it.
 * An empty optional carries a failure upwards, except that a radicand that cannot be converted
 * merely leaves its root without a polynomial.
 */
#include "rational_function.h"

#include <utility>

#include "parts.h"
#include "small_vector.h"

namespace derive::simplify {

std::optional<Fraction> RationalFunctions::Of(const Expr& e) {
  const std::optional<Fraction> f = Convert(e, 0);
  if (!f) return std::nullopt;
  return LowestTerms(f->numerator, f->denominator);
}

// Roots must be reduced before the common divisor is sought, because to the polynomials a root is
// a variable unrelated to its radicand. The test for 0 has to follow the reduction too: with r =
// x^(1/2), the denominator r^2 - x is not 0 as it stands but becomes x - x = 0.
std::optional<Fraction> RationalFunctions::LowestTerms(const Polynomial& n,
                                                       const Polynomial& d) const {
  std::optional<Polynomial> numerator = Reduced(n);
  std::optional<Polynomial> denominator = Reduced(d);
  if (!numerator || !denominator || denominator->IsZero()) return std::nullopt;
  const std::optional<Polynomial> divisor = numerator->CommonDivisor(*denominator);
  if (!divisor) return std::nullopt;
  if (!divisor->IsOne()) {
    numerator = numerator->DividedBy(*divisor);
    denominator = denominator->DividedBy(*divisor);
    if (!numerator || !denominator) return std::nullopt;
  }
  denominator->MadePrimitiveWith(*numerator);
  return Fraction{std::move(*numerator), std::move(*denominator)};
}

// Each root is tried on f itself, not on the result of an earlier move, so the fractions returned
// are alternatives to one another. Since each has strictly fewer terms than f, applying this again
// to a result cannot go round in a circle.
std::vector<Fraction> RationalFunctions::WithRootsMoved(const Fraction& f) const {
  // Only a quotient of fewer terms than before: the radicand has then
  // cancelled with something on the other side.
  const std::int64_t terms = f.numerator.Terms() + f.denominator.Terms();
  std::vector<Fraction> moved;
  for (std::size_t v = 0; v < generators_.size(); ++v) {
    std::optional<Fraction> other = WithRootMoved(f, v);
    if (other && other->numerator.Terms() + other->denominator.Terms() < terms) {
      moved.push_back(std::move(*other));
    }
  }
  return moved;
}

// r^k*n/d with r = b^(1/q) is n*b/(d*r^(q-k)); n/(r^k*d) is n*r^(q-k)/(b*d).
std::optional<Fraction> RationalFunctions::WithRootMoved(const Fraction& f,
                                                         std::size_t variable) const {
  const Generator& g = generators_[variable];
  // Empty for a plain part as well as for a root whose radicand is no polynomial: in both cases
  // there is nothing to multiply by in exchange for the root.
  if (!g.radicandPolynomial) return std::nullopt;
  const auto v = static_cast<std::int64_t>(variable);
  const Polynomial root = Polynomial::Variable(ring_, v);
  const std::int64_t above = f.numerator.CommonMonomial().Degree(v);
  const std::int64_t below = f.denominator.CommonMonomial().Degree(v);
  const bool down = above > 0;
  if (!down && below <= 0) return std::nullopt;
  // Example with r = (x+1)^(1/2) and f = r/(x+1): k is 1, left is 1, fromNow is x+1 and toNow is
  // (x+1)*r. Lowest terms give 1/r, two terms in place of three, so WithRootsMoved keeps it.
  const std::int64_t k = down ? above : below;
  const std::optional<Polynomial> rootPower = root.ToThe(static_cast<std::uint64_t>(k));
  const std::optional<Polynomial> rest = root.ToThe(static_cast<std::uint64_t>(g.root - k));
  if (!rootPower || !rest || k >= g.root) return std::nullopt;
  const Polynomial& from = down ? f.numerator : f.denominator;
  const Polynomial& to = down ? f.denominator : f.numerator;
  const std::optional<Polynomial> left = from.DividedBy(*rootPower);
  if (!left) return std::nullopt;
  const Polynomial fromNow = left->Times(*g.radicandPolynomial);
  const Polynomial toNow = to.Times(*rest);
  // The side the root was taken from goes back to its own place, numerator or denominator.
  return down ? LowestTerms(fromNow, toNow) : LowestTerms(toNow, fromNow);
}

// The depth limits the recursion, which also passes through ConvertPower and OfRoot. A function is
// taken whole as one variable, so its argument is not converted.
std::optional<Fraction> RationalFunctions::Convert(const Expr& e, int depth) {
  if (depth > kDeepest) return std::nullopt;
  switch (e->kind) {
    case Kind::kNumber:
      return Fraction{Polynomial::Constant(ring_, e->number), Polynomial::Constant(ring_, 1)};
    case Kind::kSymbol:
    case Kind::kFunction:
      return OfGenerator(e, 1);
    case Kind::kPower:
      return ConvertPower(e, depth);
    case Kind::kSum:
    case Kind::kProduct:
      break;
  }
  // Empty until the first operand is in, so that no neutral 0 or 1 has to be combined with it.
  std::optional<Fraction> result;
  for (const Expr& operand : e->operands) {
    std::optional<Fraction> part = Convert(operand, depth + 1);
    if (!part) return std::nullopt;
    if (!result) {
      result = std::move(part);
    } else if (e->kind == Kind::kSum) {
      result = Sum(*result, *part);
    } else {
      result = Product(*result, *part);
    }
    // Tested after each operand, so that a long sum or product is given up before the next operand
    // multiplies its terms further.
    if (!result || TooLong(*result)) return std::nullopt;
  }
  return result;
}

// b^n with a whole n is a power of b's quotient; b^(p/q) a power of the
// root b^(1/q); b^(c*u) with a whole c the power c of b^u; any other power
// is a part of its own.
std::optional<Fraction> RationalFunctions::ConvertPower(const Expr& e, int depth) {
  const Expr& base = e->operands[0];
  const Expr& exponent = e->operands[1];
  switch (PartOf(e)) {
    case PowerPart::kPowerOfBase: {
      const std::optional<Fraction> b = Convert(base, depth + 1);
      if (!b) return std::nullopt;
      return Power(*b, exponent->number.Numerator());
    }
    case PowerPart::kPowerOfRoot:
      return OfRoot(base, exponent->number, depth);
    case PowerPart::kPowerOfScaled: {
      // For e^(-2*x) the first operand is -2 and the rest is x, so the variable stands for e^x and
      // the result is 1/v^2. Thus e^x and e^(-2*x) share one variable and can cancel.
      const std::span<const Expr> rest = exponent->operands.subspan(1);
      // A single remaining factor is used itself, so that the power built here compares equal to a
      // plain b^u met elsewhere.
      const Expr u = rest.size() == 1 ? rest[0] : MakeProduct(arena_, rest);
      return OfGenerator(MakePower(arena_, base, u), exponent->operands[0]->number.Numerator());
    }
    case PowerPart::kAtom:
      break;
  }
  return OfGenerator(e, 1);
}

std::optional<Fraction> RationalFunctions::OfGenerator(const Expr& atom, std::int64_t power) {
  std::size_t variable = 0;
  // Roots are passed over here: OfRoot finds them by radicand and index instead.
  while (variable < generators_.size() &&
         (generators_[variable].radicand != nullptr || !Equal(generators_[variable].atom, atom))) {
    ++variable;
  }
  if (variable == generators_.size()) {
    // The ring's number of variables is fixed at construction, so a part beyond it has no variable
    // to stand for it and the conversion ends.
    if (static_cast<std::int64_t>(variable) == ring_.Variables()) return std::nullopt;
    generators_.push_back(Generator{atom, nullptr, 1, std::nullopt});
  }
  const Polynomial v = Polynomial::Variable(ring_, static_cast<std::int64_t>(variable));
  const std::optional<Polynomial> p = v.ToThe(Magnitude(power));
  if (!p) return std::nullopt;
  // The polynomials hold no negative powers, so these go below the line: power -2 gives 1/v^2.
  if (power < 0) return Fraction{Polynomial::Constant(ring_, 1), *p};
  return Fraction{*p, Polynomial::Constant(ring_, 1)};
}

// A root is known by its radicand and its index q together: x^(1/2) and x^(3/2) share a variable,
// as v and v^3, while x^(1/3) gets another. Powers at or above q are left as they are until
// Reduced.
std::optional<Fraction> RationalFunctions::OfRoot(const Expr& radicand, const Rational& exponent,
                                                  int depth) {
  const std::int64_t root = exponent.Denominator();
  std::size_t variable = 0;
  while (variable < generators_.size() &&
         (generators_[variable].radicand == nullptr || generators_[variable].root != root ||
          !Equal(generators_[variable].radicand, radicand))) {
    ++variable;
  }
  if (variable == generators_.size()) {
    // The radicand's own parts come first, so that a root's power taken
    // back to its radicand brings in only variables before it.
    std::optional<Fraction> b = Convert(radicand, depth + 1);
    // Room is checked only now because converting the radicand may itself have added variables.
    // For the same reason the new root's number is read from the list after it is appended, not
    // from the search above.
    if (static_cast<std::int64_t>(generators_.size()) == ring_.Variables()) return std::nullopt;
    std::optional<Polynomial> polynomial;
    // A constant denominator can be divided into the coefficients, as in (x+1)/2. Otherwise the
    // polynomial stays empty, and Reduced and WithRootMoved then leave this root alone.
    if (b && b->denominator.IsConstant()) polynomial = b->numerator.DividedBy(b->denominator);
    generators_.push_back(
        Generator{MakePower(arena_, radicand, MakeNumber(arena_, *Rational::Of(1, root))), radicand,
                  root, std::move(polynomial)});
    variable = generators_.size() - 1;
  }
  const Polynomial v = Polynomial::Variable(ring_, static_cast<std::int64_t>(variable));
  const std::optional<Polynomial> p = v.ToThe(Magnitude(exponent.Numerator()));
  if (!p) return std::nullopt;
  if (exponent.IsNegative()) return Fraction{Polynomial::Constant(ring_, 1), *p};
  return Fraction{*p, Polynomial::Constant(ring_, 1)};
}

std::optional<Fraction> RationalFunctions::Power(const Fraction& base,
                                                 std::int64_t exponent) const {
  // Turning 0 over would put 0 in the denominator. A numerator that becomes 0 only once its roots
  // are reduced is caught later, in LowestTerms.
  if (exponent < 0 && base.numerator.IsZero()) return std::nullopt;
  std::optional<Polynomial> numerator = base.numerator.ToThe(Magnitude(exponent));
  std::optional<Polynomial> denominator = base.denominator.ToThe(Magnitude(exponent));
  if (!numerator || !denominator) return std::nullopt;
  if (exponent < 0) std::swap(numerator, denominator);
  Fraction power{std::move(*numerator), std::move(*denominator)};
  if (TooLong(power)) return std::nullopt;
  return power;
}

// Over the least common denominator: the denominators' common divisor is
// taken once.
std::optional<Fraction> RationalFunctions::Sum(const Fraction& a, const Fraction& b) const {
  if (a.denominator == b.denominator) {
    return Fraction{a.numerator.Plus(b.numerator), a.denominator};
  }
  const std::optional<Polynomial> divisor = a.denominator.CommonDivisor(b.denominator);
  if (!divisor) return std::nullopt;
  if (divisor->IsOne()) {
    return Fraction{a.numerator.Times(b.denominator).Plus(b.numerator.Times(a.denominator)),
                    a.denominator.Times(b.denominator)};
  }
  // For 1/(x*y) + 1/(x*z) the divisor is x and the rests are y and z, which gives (z+y)/(x*y*z)
  // instead of (x*z+x*y)/(x^2*y*z). What the new numerator may share with the denominator is left
  // to LowestTerms.
  const std::optional<Polynomial> restOfA = a.denominator.DividedBy(*divisor);
  const std::optional<Polynomial> restOfB = b.denominator.DividedBy(*divisor);
  if (!restOfA || !restOfB) return std::nullopt;
  return Fraction{a.numerator.Times(*restOfB).Plus(b.numerator.Times(*restOfA)),
                  a.denominator.Times(*restOfB)};
}

Fraction RationalFunctions::Product(const Fraction& a, const Fraction& b) const {
  return Fraction{a.numerator.Times(b.numerator), a.denominator.Times(b.denominator)};
}

// Each power r^k of a root r = b^(1/q) of a polynomial b with k >= q is
// taken to b^(k/q) * r^(k mod q); the last variables first, as a radicand
// holds only variables before its root's.
std::optional<Polynomial> RationalFunctions::Reduced(const Polynomial& p) const {
  Polynomial result = p;
  // With r = x^(1/2) and s = (1+r)^(1/2), s^4 first becomes (1+r)^2 = 1+2*r+r^2, and the later
  // pass for r makes that 1+2*r+x. In the opposite order the r^2 would remain.
  for (std::size_t v = generators_.size(); v-- > 0;) {
    const Generator& g = generators_[v];
    const auto variable = static_cast<std::int64_t>(v);
    if (!g.radicandPolynomial || result.Degree(variable) < g.root) continue;
    Polynomial reduced(ring_);
    const Polynomial root = Polynomial::Variable(ring_, variable);
    for (std::int64_t i = 0; i < result.Terms(); ++i) {
      // Whole division: r^5 with q = 2 gives 2, so the term is divided by r^4 and multiplied by
      // b^2, which leaves b^2*r.
      const std::uint64_t times = result.Exponent(i, variable) / g.root;
      const Polynomial term = result.Term(i);
      if (times == 0) {
        reduced = reduced.Plus(term);
        continue;
      }
      const std::optional<Polynomial> rootPower = root.ToThe(times * g.root);
      const std::optional<Polynomial> radicandPower = g.radicandPolynomial->ToThe(times);
      if (!rootPower || !radicandPower) return std::nullopt;
      const std::optional<Polynomial> rest = term.DividedBy(*rootPower);
      if (!rest) return std::nullopt;
      // Added into the sum, not put in the old term's place, since the radicand's terms may merge
      // with or cancel others.
      reduced = reduced.Plus(rest->Times(*radicandPower));
    }
    if (reduced.Terms() > kMostTerms) return std::nullopt;
    result = std::move(reduced);
  }
  return result;
}

bool RationalFunctions::HoldsX(const Polynomial& p) const {
  for (std::size_t v = 0; v < generators_.size(); ++v) {
    // A root's atom is the power b^(1/q) itself, so an x inside the radicand counts here too.
    if (generators_[v].atom->holdsX && p.Degree(static_cast<std::int64_t>(v)) > 0) return true;
  }
  return false;
}

bool RationalFunctions::TooLong(const Fraction& f) const {
  return f.numerator.Terms() > kMostTerms || f.denominator.Terms() > kMostTerms;
}

MaybeExpr RationalFunctions::PowerOfGenerator(std::size_t variable, std::uint64_t exponent) {
  const Generator& g = generators_[variable];
  const auto power = static_cast<std::int64_t>(exponent);
  if (g.radicand != nullptr) {
    // A root's power is written on the radicand, not as a power of a power: r^3 with q = 2 is
    // b^(3/2), and r^2 with q = 4 comes out as b^(1/2) in lowest terms.
    const std::optional<Rational> n = Rational::Of(power, g.root);
    if (!n) return std::nullopt;
    return MakePower(arena_, g.radicand, MakeNumber(arena_, *n));
  }
  if (power == 1) return g.atom;
  return MakePower(arena_, g.atom, MakeNumber(arena_, power));
}

MaybeExpr RationalFunctions::Expanded(const Polynomial& p) {
  SmallVector<Expr, 8> terms(arena_);
  for (std::int64_t i = 0; i < p.Terms(); ++i) {
    const std::optional<Rational> coefficient = p.Coefficient(i, arena_);
    if (!coefficient) return std::nullopt;
    SmallVector<Expr, 8> factors(arena_);
    factors.push_back(MakeNumber(arena_, *coefficient));
    for (std::size_t v = 0; v < generators_.size(); ++v) {
      const std::uint64_t exponent = p.Exponent(i, static_cast<std::int64_t>(v));
      if (exponent == 0) continue;
      const MaybeExpr factor = PowerOfGenerator(v, exponent);
      if (!factor) return std::nullopt;
      factors.push_back(*factor);
    }
    // A constant term has no factor but its coefficient and needs no product.
    terms.push_back(factors.size() == 1 ? factors[0] : MakeProduct(arena_, factors));
  }
  // The polynomial 0 has no terms to write.
  if (terms.empty()) return Zero();
  if (terms.size() == 1) return terms[0];
  return MakeSum(arena_, terms);
}

}  // namespace derive::simplify
