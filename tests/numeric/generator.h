#pragma once

#include <cstdint>
#include <string>

namespace numeric_check {

// splitmix64: small, fast, and the same sequence on every platform and
// standard library, which the distributions of <random> are not.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next();
  // Uniform in [0, n) for n > 0 (the slight modulo bias does not matter here).
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  // Uniform in [lo, hi), from the top 53 bits.
  double Uniform(double lo, double hi);
  bool Percent(unsigned percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

// Produces well-formed expressions in x whose value is the same whether
// '*' and '/' chains are grouped as people read them or as the engine splits
// them: a quotient's numerator never ends in a '/' of its own and its
// denominator is a single operand, function arguments stand in parentheses
// (bare x and bare calls aside: 'sinx', 'lnsinx'), and a sign stands only at
// the front of a text or directly after '*', '/' or '^' in front of a single
// operand. Exponent numbers have at most four decimals.
class ExpressionGenerator {
 public:
  explicit ExpressionGenerator(std::uint64_t seed) : random_(seed) {}

  // The next expression: 3 to kMaxLength characters, always holding x.
  std::string Next();

  static constexpr std::size_t kMaxLength = 72;

 private:
  struct Piece;

  Piece Any(int depth);
  Piece LeafOrGroup(int depth);
  Piece Leaf();
  Piece Constant();
  Piece Sum(int depth);
  Piece Product(int depth);
  Piece Quotient(int depth);
  Piece Function(int depth);
  Piece NumericPower(int depth);
  Piece SymbolicPower(int depth);
  Piece VariablePower(int depth);
  Piece Exponential(int depth);
  Piece Negation(int depth);
  Piece PowerBase(int depth);

  SplitMix64 random_;
};

}  // namespace numeric_check
