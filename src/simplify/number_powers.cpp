/*
 * Folds powers of whole numbers into a single number, alone or inside a logarithm, while the
 * digits stay few. FoldIntoLogarithm looks for the one logarithm of a whole number among a
 * product's factors, has FoldedPower work out its new argument, then rewrites coefficient and
 * factor in place. Wherever it returns nothing, both are still as they were.
 */
#include "number_powers.h"

namespace derive::simplify {

namespace {

// Larger powers are not folded: their digits are many, and a product of
// them might not fit.
constexpr std::int64_t kLargestFolded = 1'000'000'000'000;

int Digits(std::int64_t n) {
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// The factor as ln(m) for a whole m of at least 2.
std::optional<std::int64_t> LogarithmOfNumber(const Expr& factor) {
  if (factor->kind != Kind::kFunction || !NameIs(factor->name, NameOf(FunctionId::kLn))) {
    return std::nullopt;
  }
  const Expr argument = factor->operands[0];
  if (!IsNumber(argument) || !argument->number.IsInteger() || argument->number.Numerator() < 2) {
    return std::nullopt;
  }
  return argument->number.Numerator();
}

}  // namespace

std::optional<std::int64_t> FoldedPower(std::int64_t base, std::int64_t exponent) {
  if (base < 2 || exponent < 2) return std::nullopt;
  std::int64_t power = 1;
  for (std::int64_t i = 0; i < exponent; ++i) {
    // Dividing the bound keeps the product from overflowing, and ends the loop within 40 rounds
    // however large the exponent, as base is at least 2.
    if (power > kLargestFolded / base) return std::nullopt;
    power *= base;
  }
  // 2^13 is 8192, whose 4 digits equal 1+2+1, and is folded; 2^14 is 16384, a digit too many.
  if (Digits(power) > Digits(base) + Digits(exponent) + 1) return std::nullopt;
  return power;
}

std::optional<std::size_t> FoldIntoLogarithm(Arena& arena, Rational& coefficient,
                                             SmallVector<Expr, 8>& factors) {
  const std::int64_t numerator = coefficient.Numerator();
  if (numerator > -2 && numerator < 2) return std::nullopt;
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < factors.size(); ++i) {
    if (!LogarithmOfNumber(factors[i])) continue;
    // ln(2)*ln(3) has no one logarithm to take the number.
    if (found) return std::nullopt;
    found = i;
  }
  if (!found) return std::nullopt;
  const std::int64_t n = numerator < 0 ? -numerator : numerator;
  const std::optional<std::int64_t> power = FoldedPower(*LogarithmOfNumber(factors[*found]), n);
  if (!power) return std::nullopt;
  // Sign and denominator stay outside: -5/3*ln(2) becomes -1/3*ln(32).
  const std::optional<Rational> rest =
      Rational::Of(numerator < 0 ? -1 : 1, coefficient.Denominator());
  if (!rest) return std::nullopt;
  coefficient = *rest;
  factors[*found] =
      MakeFunction(arena, NameOf(FunctionId::kLn), MakeNumber(arena, Rational(*power)));
  return found;
}

}  // namespace derive::simplify
