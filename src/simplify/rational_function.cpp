#include "rational_function.h"

#include <utility>

#include "small_vector.h"

namespace derive::simplify {

namespace {

// Bounds that keep the work on a line small: a longer polynomial, a higher
// power of a sum or a deeper tree is left as the canonical form has it.
constexpr std::int64_t kMostTerms = 48;
constexpr std::int64_t kHighestPowerOfSum = 8;
constexpr std::int64_t kHighestPowerOfPart = 64;
constexpr std::int64_t kHighestRoot = 6;
constexpr int kDeepest = 64;

std::uint64_t Magnitude(std::int64_t n) {
  return n < 0 ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
}

// The parts met so far, each once: the atoms, and for each root its
// radicand and index.
class Surveyor {
 public:
  explicit Surveyor(std::int64_t most) : most_(most) {}

  // Whether the walk got through; `quotient` tells whether the part has a
  // power below the line or a root outside its atoms.
  bool Walk(const Expr& e, int depth, bool& quotient);
  [[nodiscard]] Survey Result() const {
    return {static_cast<std::int64_t>(parts_.size()), promising_, bareFunction_};
  }

 private:
  struct Part {
    Expr e;
    std::int64_t root;  // 0 for an atom
  };

  bool Meet(const Expr& e, std::int64_t root);
  bool WalkPower(const Expr& e, int depth, bool& quotient);
  void LookForSharedFactor(const Expr& sum);

  std::int64_t most_;
  std::vector<Part> parts_;
  bool promising_ = false;
  bool bareFunction_ = false;
};

// A function of x, or one times factors without x.
bool IsBareFunction(const Expr& term) {
  if (term->kind == Kind::kFunction) return HoldsX(term);
  if (term->kind != Kind::kProduct) return false;
  int functions = 0;
  for (const Expr& factor : term->operands) {
    if (!HoldsX(factor)) continue;
    if (factor->kind != Kind::kFunction) return false;
    ++functions;
  }
  return functions == 1;
}

bool Surveyor::Meet(const Expr& e, std::int64_t root) {
  for (const Part& part : parts_) {
    if (part.root == root && (part.e == e || Equal(part.e, e))) return true;
  }
  if (static_cast<std::int64_t>(parts_.size()) == most_) return false;
  parts_.push_back(Part{e, root});
  return true;
}

bool IsNegativeNumber(const Expr& e) { return IsNumber(e) && e->number.IsNegative(); }

// As ConvertPower takes powers apart. A power b^(c*u) is counted as the
// expression itself: two of them with one b and u count twice, so that the
// count is never below the variables the conversion makes. A quotient
// below the line is a fraction to clear; a root, a power that may meet
// another of its radicand.
bool Surveyor::WalkPower(const Expr& e, int depth, bool& quotient) {
  const Expr& base = e->operands[0];
  const Expr& exponent = e->operands[1];
  quotient = IsNegativeNumber(exponent) ||
             (exponent->kind == Kind::kProduct && IsNegativeNumber(exponent->operands[0]));
  if (IsNumber(exponent)) {
    const Rational& n = exponent->number;
    bool inner = false;
    if (n.IsInteger() && Magnitude(n.Numerator()) <= kHighestPowerOfSum) {
      if (!Walk(base, depth + 1, inner)) return false;
      if (inner && quotient) promising_ = true;
      quotient = quotient || inner;
      return true;
    }
    if (!n.IsInteger() && n.Denominator() <= kHighestRoot &&
        Magnitude(n.Numerator()) <= kHighestPowerOfPart) {
      if (!Walk(base, depth + 1, inner)) return false;
      quotient = true;
      return Meet(base, n.Denominator());
    }
  }
  return Meet(e, 0);
}

void Surveyor::LookForSharedFactor(const Expr& sum) {
  const std::span<const Expr> terms = sum->operands;
  for (std::size_t i = 0; i < terms.size() && !promising_; ++i) {
    if (terms[i]->kind != Kind::kProduct) continue;
    for (std::size_t j = i + 1; j < terms.size() && !promising_; ++j) {
      const std::span<const Expr> others = terms[j]->kind == Kind::kProduct
                                               ? terms[j]->operands
                                               : std::span<const Expr>(&terms[j], 1);
      for (const Expr& factor : terms[i]->operands) {
        if (IsNumber(factor)) continue;
        for (const Expr& other : others) {
          if (Equal(factor, other)) promising_ = true;
        }
      }
    }
  }
}

// Promising: two terms of a sum with quotients or roots (over one
// denominator, and roots of one radicand combined), a
// quotient below the line (cleared), a sum among factors (expanded or
// cancelled), two terms with a factor in common (taken out).
bool Surveyor::Walk(const Expr& e, int depth, bool& quotient) {
  quotient = false;
  if (depth > kDeepest) return false;
  switch (e->kind) {
    case Kind::kNumber:
      return true;
    case Kind::kSymbol:
    case Kind::kFunction:
      return Meet(e, 0);
    case Kind::kPower:
      return WalkPower(e, depth, quotient);
    case Kind::kSum:
      if (!promising_) LookForSharedFactor(e);
      for (const Expr& term : e->operands) {
        if (IsBareFunction(term)) bareFunction_ = true;
      }
      break;
    case Kind::kProduct:
      for (const Expr& factor : e->operands) {
        const bool powerOfSum = factor->kind == Kind::kPower &&
                                factor->operands[0]->kind == Kind::kSum &&
                                IsNumber(factor->operands[1]);
        if (factor->kind == Kind::kSum || powerOfSum) promising_ = true;
      }
      break;
  }
  int quotients = 0;
  for (const Expr& operand : e->operands) {
    bool inner = false;
    if (!Walk(operand, depth + 1, inner)) return false;
    quotients += inner ? 1 : 0;
  }
  if (e->kind == Kind::kSum && quotients >= 2) promising_ = true;
  quotient = quotients > 0;
  return true;
}

}  // namespace

std::optional<Survey> SurveyOf(const Expr& e, std::int64_t most) {
  Surveyor surveyor(most);
  bool quotient = false;
  if (!surveyor.Walk(e, 0, quotient)) return std::nullopt;
  return surveyor.Result();
}

std::optional<Fraction> RationalFunctions::Of(const Expr& e) {
  const std::optional<Fraction> f = Convert(e, 0);
  if (!f) return std::nullopt;
  return LowestTerms(f->numerator, f->denominator);
}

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
  if (!g.radicandPolynomial) return std::nullopt;
  const auto v = static_cast<std::int64_t>(variable);
  const Polynomial root = Polynomial::Variable(ring_, v);
  const std::int64_t above = f.numerator.CommonMonomial().Degree(v);
  const std::int64_t below = f.denominator.CommonMonomial().Degree(v);
  const bool down = above > 0;
  if (!down && below <= 0) return std::nullopt;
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
  return down ? LowestTerms(fromNow, toNow) : LowestTerms(toNow, fromNow);
}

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
  if (IsNumber(exponent)) {
    const Rational& n = exponent->number;
    if (n.IsInteger() && Magnitude(n.Numerator()) <= kHighestPowerOfSum) {
      const std::optional<Fraction> b = Convert(base, depth + 1);
      if (!b) return std::nullopt;
      return Power(*b, n.Numerator());
    }
    if (!n.IsInteger() && n.Denominator() <= kHighestRoot &&
        Magnitude(n.Numerator()) <= kHighestPowerOfPart) {
      return OfRoot(base, n, depth);
    }
    return OfGenerator(e, 1);
  }
  if (exponent->kind == Kind::kProduct && IsNumber(exponent->operands[0]) &&
      exponent->operands[0]->number.IsInteger()) {
    const std::int64_t c = exponent->operands[0]->number.Numerator();
    if (Magnitude(c) > kHighestPowerOfPart) return OfGenerator(e, 1);
    const std::span<const Expr> rest = exponent->operands.subspan(1);
    const Expr u = rest.size() == 1 ? rest[0] : MakeProduct(arena_, rest);
    return OfGenerator(MakePower(arena_, base, u), c);
  }
  return OfGenerator(e, 1);
}

std::optional<Fraction> RationalFunctions::OfGenerator(const Expr& atom, std::int64_t power) {
  std::size_t variable = 0;
  while (variable < generators_.size() &&
         (generators_[variable].radicand != nullptr || !Equal(generators_[variable].atom, atom))) {
    ++variable;
  }
  if (variable == generators_.size()) {
    if (static_cast<std::int64_t>(variable) == ring_.Variables()) return std::nullopt;
    generators_.push_back(Generator{atom, nullptr, 1, std::nullopt});
  }
  const Polynomial v = Polynomial::Variable(ring_, static_cast<std::int64_t>(variable));
  const std::optional<Polynomial> p = v.ToThe(Magnitude(power));
  if (!p) return std::nullopt;
  if (power < 0) return Fraction{Polynomial::Constant(ring_, 1), *p};
  return Fraction{*p, Polynomial::Constant(ring_, 1)};
}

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
    if (static_cast<std::int64_t>(generators_.size()) == ring_.Variables()) return std::nullopt;
    std::optional<Polynomial> polynomial;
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
  for (std::size_t v = generators_.size(); v-- > 0;) {
    const Generator& g = generators_[v];
    const auto variable = static_cast<std::int64_t>(v);
    if (!g.radicandPolynomial || result.Degree(variable) < g.root) continue;
    Polynomial reduced(ring_);
    const Polynomial root = Polynomial::Variable(ring_, variable);
    for (std::int64_t i = 0; i < result.Terms(); ++i) {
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
      reduced = reduced.Plus(rest->Times(*radicandPower));
    }
    if (reduced.Terms() > kMostTerms) return std::nullopt;
    result = std::move(reduced);
  }
  return result;
}

bool RationalFunctions::HoldsX(const Polynomial& p) const {
  for (std::size_t v = 0; v < generators_.size(); ++v) {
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
    const std::optional<Rational> coefficient = p.Coefficient(i);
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
    terms.push_back(factors.size() == 1 ? factors[0] : MakeProduct(arena_, factors));
  }
  if (terms.empty()) return Zero();
  if (terms.size() == 1) return terms[0];
  return MakeSum(arena_, terms);
}

}  // namespace derive::simplify
