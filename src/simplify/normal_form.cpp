#include "normal_form.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "canonical.h"
#include "layout.h"
#include "rational_function.h"
#include "reader.h"
#include "small_vector.h"
#include "survey.h"
#include "text_writer.h"

namespace derive::simplify {

namespace {

// An expression whose canonical text is longer than this is taken as it is:
// the normal forms of such long sums are seldom shorter, and the most costly
// to find.
constexpr std::size_t kLongest = 75;
// Polynomials are factored up to this many terms, or twice as many in two
// variables or fewer: the cost of factoring grows with both.
constexpr std::int64_t kMostTermsFactored = 8;

// A canonical form with the length of its text.
struct Written {
  Expr form;
  std::size_t length;
};

std::optional<Written> WrittenOf(Arena& arena, const MaybeExpr& e) {
  if (!e) return std::nullopt;
  const MaybeExpr canonical = Canonical(arena, *e);
  if (!canonical) return std::nullopt;
  return Written{*canonical, TextLength(arena, *canonical)};
}

void KeepShorter(std::optional<Written>& best, const std::optional<Written>& other) {
  if (other && (!best || other->length < best->length)) best = other;
}

// The factors' product: their number, then each factor to its power.
MaybeExpr ProductOfFactors(RationalFunctions& functions, const Factors& factors) {
  Arena& arena = functions.Nodes();
  const std::optional<Rational> number = RationalOf(factors.Constant(), arena);
  if (!number) return std::nullopt;
  SmallVector<Expr, 8> product(arena);
  product.push_back(MakeNumber(arena, *number));
  for (std::int64_t i = 0; i < factors.Count(); ++i) {
    const MaybeExpr factor = functions.Expanded(factors.Factor(i));
    const std::optional<std::int64_t> power = factors.Power(i);
    if (!factor || !power) return std::nullopt;
    product.push_back(*power == 1 ? *factor : MakePower(arena, *factor, MakeNumber(arena, *power)));
  }
  return MakeProduct(arena, product);
}

MaybeExpr CollectedByFunctions(RationalFunctions& functions, const Polynomial& p);

// The polynomial with the greatest common monomial of its terms, and its
// content, taken out: 2*x^3+4*x is 2*x*(x^2+2). With `collected`, the rest
// is collected by its functions: nothing where it cannot be.
MaybeExpr WithMonomialOut(RationalFunctions& functions, const Polynomial& p, bool collected) {
  Polynomial rest = p;
  Polynomial monomial = p.CommonMonomial();
  Polynomial number = Polynomial::Constant(functions.Ring(), 1);
  rest.MadePrimitiveWith(number);
  const std::optional<Polynomial> quotient = rest.DividedBy(monomial);
  if (!quotient) return std::nullopt;
  const MaybeExpr a = functions.Expanded(number);
  const MaybeExpr b = functions.Expanded(monomial);
  const MaybeExpr c =
      collected ? CollectedByFunctions(functions, *quotient) : functions.Expanded(*quotient);
  if (!a || !b || !c) return std::nullopt;
  // rest = p / content, so that p is rest times the number's reciprocal.
  const std::array<Expr, 3> product{MakePower(functions.Nodes(), *a, MinusOne()), *b, *c};
  return MakeProduct(functions.Nodes(), product);
}

// The polynomial with the powers of the radicands of its roots taken out,
// so that they meet the roots: (1-x^2)^3*sqrt(1-x^2) is (1-x^2)^(7/2) where
// irreducible factors would split 1-x^2. Nothing where no radicand divides
// it.
MaybeExpr WithRadicandsOut(RationalFunctions& functions, const Polynomial& p) {
  constexpr int kHighestPower = 16;
  Arena& arena = functions.Nodes();
  SmallVector<Expr, 8> product(arena);
  Polynomial rest = p;
  for (std::int64_t v = 0; v < functions.Variables(); ++v) {
    const std::optional<Polynomial>& radicand = functions.RadicandPolynomial(v);
    if (!radicand || radicand->IsConstant()) continue;
    int power = 0;
    for (std::optional<Polynomial> q = rest.DividedBy(*radicand); q && power < kHighestPower;
         q = rest.DividedBy(*radicand)) {
      rest = std::move(*q);
      ++power;
    }
    if (power > 0)
      product.push_back(MakePower(arena, functions.Radicand(v), MakeNumber(arena, power)));
  }
  if (product.empty()) return std::nullopt;
  const MaybeExpr others = functions.Expanded(rest);
  if (!others) return std::nullopt;
  product.push_back(*others);
  return MakeProduct(arena, product);
}

std::int64_t VariablesIn(const RationalFunctions& functions, const Polynomial& p) {
  std::int64_t count = 0;
  for (std::int64_t v = 0; v < functions.Variables(); ++v) count += p.Degree(v) > 0 ? 1 : 0;
  return count;
}

// The ways a polynomial is written: as a sum, with a common monomial out,
// and, as far as `ways` goes, as a sum collected by its functions and roots
// and in irreducible factors where it is short enough to factor quickly.
enum class Ways : unsigned char { kQuick, kFactored, kAll };
SmallVector<Expr, 4> FormsOf(RationalFunctions& functions, const Polynomial& p, Ways ways,
                             MaybeExpr expanded = std::nullopt);

// The shortest of the ways a polynomial is written, alone.
std::optional<Written> ShortestOf(RationalFunctions& functions, const Polynomial& p, Ways ways) {
  std::optional<Written> best;
  for (const Expr& form : FormsOf(functions, p, ways)) {
    KeepShorter(best, WrittenOf(functions.Nodes(), form));
  }
  return best;
}

// The polynomial's terms grouped by their product of functions and roots,
// each group that product times its polynomial in the letters, written in
// its shortest way: x^2*sin(x)+2*x*sin(x)+cos(x) is (x^2+2*x)*sin(x)+cos(x)
// or x*(x+2)*sin(x)+cos(x). Nothing where there is but one group, or no
// group of more than one term.
MaybeExpr CollectedByFunctions(RationalFunctions& functions, const Polynomial& p) {
  constexpr std::size_t kMostGroups = 6;
  const PolynomialRing& ring = functions.Ring();
  std::vector<std::pair<Polynomial, Polynomial>> groups;  // functions, letters
  for (std::int64_t i = 0; i < p.Terms(); ++i) {
    Polynomial key = Polynomial::Constant(ring, 1);
    for (std::int64_t v = 0; v < functions.Variables(); ++v) {
      const std::uint64_t e = p.Exponent(i, v);
      if (e == 0 || functions.IsLetter(v)) continue;
      const std::optional<Polynomial> power = Polynomial::Variable(ring, v).ToThe(e);
      if (!power) return std::nullopt;
      key = key.Times(*power);
    }
    const std::optional<Polynomial> letters = p.Term(i).DividedBy(key);
    if (!letters) return std::nullopt;
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&key](const auto& g) { return g.first == key; });
    if (group != groups.end()) {
      group->second = group->second.Plus(*letters);
    } else if (groups.size() == kMostGroups) {
      return std::nullopt;
    } else {
      groups.emplace_back(std::move(key), *letters);
    }
  }
  if (groups.size() < 2 || static_cast<std::int64_t>(groups.size()) == p.Terms()) {
    return std::nullopt;
  }
  Arena& arena = functions.Nodes();
  SmallVector<Expr, 8> terms(arena);
  for (const auto& [key, letters] : groups) {
    const MaybeExpr product = functions.Expanded(key);
    const std::optional<Written> coefficient = ShortestOf(functions, letters, Ways::kQuick);
    if (!product || !coefficient) return std::nullopt;
    const std::array<Expr, 2> term{coefficient->form, *product};
    terms.push_back(MakeProduct(arena, term));
  }
  return MakeSum(arena, terms);
}

// `expanded`, when given, is the polynomial written out already.
SmallVector<Expr, 4> FormsOf(RationalFunctions& functions, const Polynomial& p, Ways ways,
                             MaybeExpr expanded) {
  SmallVector<Expr, 4> forms(functions.Nodes());
  if (!expanded) expanded = functions.Expanded(p);
  if (expanded) forms.push_back(*expanded);
  if (p.Terms() < 2) return forms;
  // A form that is the sum again, with nothing taken out, is not tried.
  const bool somethingOut = !p.CommonMonomial().IsOne() || !p.HasWholeCoprimeNumbers();
  if (somethingOut) {
    const MaybeExpr monomialOut = WithMonomialOut(functions, p, false);
    if (monomialOut) forms.push_back(*monomialOut);
  }
  if (ways == Ways::kAll) {
    const MaybeExpr byFunctions = CollectedByFunctions(functions, p);
    if (byFunctions) forms.push_back(*byFunctions);
    // x*(2*x*cos(x)+sin(x)) as well as 2*x^2*cos(x)+x*sin(x).
    const MaybeExpr bothOut =
        byFunctions && somethingOut ? WithMonomialOut(functions, p, true) : MaybeExpr();
    if (bothOut) forms.push_back(*bothOut);
  }
  if (ways == Ways::kQuick) return forms;
  const MaybeExpr radicandsOut = WithRadicandsOut(functions, p);
  if (radicandsOut) forms.push_back(*radicandsOut);
  // A polynomial of degree 1 is irreducible.
  if (p.TotalDegree() < 2) return forms;
  if (p.Terms() > kMostTermsFactored &&
      (p.Terms() > 2 * kMostTermsFactored || VariablesIn(functions, p) > 2)) {
    return forms;
  }
  Factors factors(functions.Ring());
  if (!factors.Of(p)) return forms;
  if (factors.Count() == 1 && factors.Power(0) == 1) return forms;
  const MaybeExpr product = ProductOfFactors(functions, factors);
  if (product) forms.push_back(*product);
  return forms;
}

std::optional<Written> ShortestQuotient(RationalFunctions& functions, const Fraction& fraction,
                                        std::size_t length);

Expr ShortestOnce(Arena& arena, const Expr& canonical) {
  // A number, a letter or a function of x alone has no other form.
  if (canonical->kind != Kind::kSum && canonical->kind != Kind::kProduct &&
      canonical->kind != Kind::kPower) {
    return canonical;
  }
  const std::size_t length = TextLength(arena, canonical);
  if (length > kLongest) return canonical;
  const std::optional<Survey> survey = SurveyOf(canonical, RationalFunctions::kMostParts);
  if (!survey || !survey->promising || survey->parts == 0) return canonical;
  RationalFunctions functions(arena, survey->parts);
  const std::optional<Fraction> fraction = functions.Of(canonical);
  if (!fraction) return canonical;
  if (survey->bareFunction && functions.HoldsX(fraction->denominator)) return canonical;
  std::optional<Written> normal = ShortestQuotient(functions, *fraction, length);
  for (const Fraction& moved : functions.WithRootsMoved(*fraction)) {
    if (survey->bareFunction && functions.HoldsX(moved.denominator)) continue;
    KeepShorter(normal, ShortestQuotient(functions, moved, length));
  }
  if (!normal || normal->length >= length) return canonical;
  return normal->form;
}

// The shortest way the quotient is written. Numerator and denominator
// written out at more than twice `length` are seldom shortened enough by
// factors: nothing then.
std::optional<Written> ShortestQuotient(RationalFunctions& functions, const Fraction& fraction,
                                        std::size_t length) {
  Arena& arena = functions.Nodes();
  const MaybeExpr expandedNumerator = functions.Expanded(fraction.numerator);
  const std::optional<Written> numeratorOut = WrittenOf(arena, expandedNumerator);
  const std::optional<Written> denominatorOut =
      WrittenOf(arena, functions.Expanded(fraction.denominator));
  if (!numeratorOut || !denominatorOut) return std::nullopt;
  if (numeratorOut->length + denominatorOut->length > 2 * length) return std::nullopt;
  // The denominator is chosen alone; the numerator in the quotient, whose
  // sign may go into one of its factors (-x*(x-2)/e^x is x*(2-x)/e^x).
  std::optional<Written> denominator = denominatorOut;
  if (!fraction.denominator.IsConstant()) {
    for (const Expr& form :
         FormsOf(functions, fraction.denominator, Ways::kFactored, denominatorOut->form)) {
      KeepShorter(denominator, WrittenOf(arena, form));
    }
  }
  const Expr reciprocal = MakePower(arena, denominator->form, MinusOne());
  std::optional<Written> normal;
  for (const Expr& numerator :
       FormsOf(functions, fraction.numerator, Ways::kAll, expandedNumerator)) {
    const std::array<Expr, 2> quotient{numerator, reciprocal};
    KeepShorter(normal, WrittenOf(arena, MakeProduct(arena, quotient)));
  }
  return normal;
}

}  // namespace

// A normal form, read back, may have parts the first had not (a product of
// powers of one base merged into one power): it is taken only once its
// text is its own shortest form, so that the simplified text is its own
// simplified form; the canonical form where it does not settle so.
Expr ShortestForm(Arena& arena, const Expr& canonical) {
  constexpr int kRounds = 3;
  const Expr first = ShortestOnce(arena, canonical);
  if (first == canonical) return canonical;
  std::string text = TextOf(LayOut(arena, first));
  for (int round = 0; round < kRounds; ++round) {
    const MaybeExpr read = Read(arena, text);
    if (!read) break;
    const MaybeExpr again = Canonical(arena, *read);
    if (!again) break;
    const Expr next = ShortestOnce(arena, *again);
    std::string nextText = TextOf(LayOut(arena, next));
    if (nextText == text) return next;
    text = std::move(nextText);
  }
  return canonical;
}

}  // namespace derive::simplify
