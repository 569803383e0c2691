#include "wide_rational.h"

#include <flint/fmpq.h>
#include <flint/fmpz.h>

#include <algorithm>
#include <new>

#include "flint_rational.h"
#include "flint_words.h"

// Big numbers as FLINT's rationals, each in the arena with the memory of
// its digits owned there, so that the scope that made it frees it.

namespace derive::simplify {

namespace {

struct Held : Arena::Owner {
  fmpq_t value;
};

void Clear(Arena::Owner* owner) { fmpq_clear(static_cast<Held*>(owner)->value); }

const fmpq* ValueOf(const Rational& big) {
  return static_cast<const Held*>(WideAccess::ValueOf(big))->value;
}

// The integer, where it fits a small Rational's part. INT64_MIN is never
// held small: its negation does not fit.
std::optional<std::int64_t> SmallPart(const fmpz* n) {
  const std::optional<std::int64_t> part = Int64Of(n);
  if (!part || *part == INT64_MIN) return std::nullopt;
  return part;
}

// The number as a small Rational, where both its parts fit.
std::optional<Rational> Small(const fmpq* q) {
  const std::optional<std::int64_t> numerator = SmallPart(fmpq_numref(q));
  const std::optional<std::int64_t> denominator = SmallPart(fmpq_denref(q));
  if (!numerator || !denominator) return std::nullopt;
  return Rational::Of(*numerator, *denominator);
}

// The number, in lowest terms, as a Rational: small where it fits, else
// moved into the arena.
std::optional<Rational> Made(const FlintRational& number, Arena& arena) {
  fmpq* q = number.get();
  if (const std::optional<Rational> small = Small(q)) return small;
  if (static_cast<std::int64_t>(fmpz_bits(fmpq_numref(q))) > kMostBits ||
      static_cast<std::int64_t>(fmpz_bits(fmpq_denref(q))) > kMostBits) {
    return std::nullopt;
  }
  auto* held = new (arena.Allocate(sizeof(Held))) Held{};
  held->clear = Clear;
  fmpq_init(held->value);
  fmpq_swap(held->value, q);
  arena.Own(*held);
  return WideAccess::Big(held, fmpq_sgn(held->value) < 0,
                         fmpz_is_one(fmpq_denref(held->value)) != 0);
}

}  // namespace

void SetFlintRational(fmpq* to, const Rational& from) {
  if (!from.IsSmall()) {
    fmpq_set(to, ValueOf(from));
    return;
  }
  SetInt64(fmpq_numref(to), from.Numerator());
  SetInt64(fmpq_denref(to), from.Denominator());
}

std::optional<Rational> RationalOf(const fmpq* value, Arena& arena) {
  // The commonest, a number that fits, is taken without a copy.
  if (const std::optional<Rational> small = Small(value)) return small;
  const FlintRational copy;
  fmpq_set(copy.get(), value);
  return Made(copy, arena);
}

namespace wide {

std::optional<Rational> Plus(const Rational& a, const Rational& b, Arena& arena) {
  const FlintRational sum;
  fmpq_add(sum.get(), FlintRational(a).get(), FlintRational(b).get());
  return Made(sum, arena);
}

std::optional<Rational> Times(const Rational& a, const Rational& b, Arena& arena) {
  const FlintRational product;
  fmpq_mul(product.get(), FlintRational(a).get(), FlintRational(b).get());
  return Made(product, arena);
}

std::optional<Rational> Negated(const Rational& a, Arena& arena) {
  const FlintRational negated(a);
  fmpq_neg(negated.get(), negated.get());
  return Made(negated, arena);
}

std::optional<Rational> Reciprocal(const Rational& a, Arena& arena) {
  const FlintRational inverse(a);
  fmpq_inv(inverse.get(), inverse.get());
  return Made(inverse, arena);
}

std::optional<Rational> ToThe(const Rational& a, std::int64_t exponent, Arena& arena) {
  const FlintRational base(a);
  // Each part of the power has at least (bits - 1) * exponent + 1 bits: the
  // powers past the bound are refused before they are worked out.
  for (const fmpz* part : {fmpq_numref(base.get()), fmpq_denref(base.get())}) {
    const auto bits = static_cast<std::int64_t>(fmpz_bits(part));
    if (bits > 1 && exponent > kMostBits / (bits - 1)) return std::nullopt;
  }
  const FlintRational power;
  // Within the bound, the exponent fits a word of any machine.
  fmpq_pow_si(power.get(), base.get(), static_cast<slong>(exponent));
  return Made(power, arena);
}

std::optional<Rational> CommonDivisor(const Rational& a, const Rational& b, Arena& arena) {
  const FlintRational divisor;
  fmpq_gcd(divisor.get(), FlintRational(a).get(), FlintRational(b).get());
  return Made(divisor, arena);
}

std::optional<Rational> FromDecimal(std::string_view digits, std::int64_t exponent, Arena& arena) {
  std::string whole;
  std::int64_t scale = exponent;
  bool point = false;
  for (const char c : digits) {
    if (c == '.') {
      point = true;
      continue;
    }
    if (!whole.empty() || c != '0') whole += c;
    if (point) --scale;
  }
  if (whole.empty()) return Rational(0);
  // Its value is below 10^(digits + scale), and its denominator, before it
  // is reduced, 10^-scale: both bounded before they are worked out (a bit
  // is worth 0.30103 digits).
  constexpr std::int64_t kMostDigits = kMostBits * 30103 / 100000;
  const auto count = static_cast<std::int64_t>(whole.size());
  if (count + std::max<std::int64_t>(scale, 0) > kMostDigits + 1 || -scale > kMostDigits + 1) {
    return std::nullopt;
  }
  const FlintRational value;
  fmpz_set_str(fmpq_numref(value.get()), whole.c_str(), 10);
  fmpz_t power;
  fmpz_init_set_ui(power, 10);
  fmpz_pow_ui(power, power, static_cast<ulong>(scale < 0 ? -scale : scale));
  if (scale >= 0) {
    fmpz_mul(fmpq_numref(value.get()), fmpq_numref(value.get()), power);
  } else {
    fmpz_swap(fmpq_denref(value.get()), power);
    fmpq_canonicalise(value.get());
  }
  fmpz_clear(power);
  return Made(value, arena);
}

bool Equal(const Rational& a, const Rational& b) { return fmpq_equal(ValueOf(a), ValueOf(b)) != 0; }

int Compare(const Rational& a, const Rational& b) {
  const int order = fmpq_cmp(FlintRational(a).get(), FlintRational(b).get());
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool HasUnitNumerator(const Rational& a) { return fmpz_is_pm1(fmpq_numref(ValueOf(a))) != 0; }

bool IsEven(const Rational& a) { return fmpz_is_even(fmpq_numref(ValueOf(a))) != 0; }

std::string PartText(const Rational& a, Rational::Part part) {
  const fmpq* q = ValueOf(a);
  fmpz_t magnitude;
  fmpz_init(magnitude);
  fmpz_abs(magnitude, part == Rational::Part::kNumerator ? fmpq_numref(q) : fmpq_denref(q));
  // The count of digits may be one too many; the text is cut where it ends.
  std::string text(fmpz_sizeinbase(magnitude, 10) + 1, '\0');
  fmpz_get_str(text.data(), 10, magnitude);
  fmpz_clear(magnitude);
  text.resize(text.find('\0'));
  return text;
}

Scaled ScaledValue(const Rational& a) {
  const fmpq* q = ValueOf(a);
  slong above = 0;
  slong below = 0;
  const double numerator = fmpz_get_d_2exp(&above, fmpq_numref(q));
  const double denominator = fmpz_get_d_2exp(&below, fmpq_denref(q));
  return {numerator / denominator, static_cast<std::int64_t>(above) - below};
}

}  // namespace wide

}  // namespace derive::simplify
