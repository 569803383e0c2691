/*
 * Rewrites a function applied to an inverse function as powers of the inner argument u, by looking
 * the pair of names up in a fixed table. FunctionOfInverse finds the row and takes u out of the
 * inner function; Made then builds the tree that the row's three integers describe. The nodes go
 * into the caller's arena, so the result lasts as long as the innermost NodeScope on it.
 */
#include "function_of_inverse.h"

#include <array>
#include <cstdint>

namespace derive::simplify {

namespace {

// f(g(u)) is u^power*(1+sign*u^2)^(halves/2). Every row is an identity on
// the domain of the left side; the rows f(f^-1(u)) = u widen it (sin(arcsin(u))
// is u also where |u| > 1), the others keep it (cos(arcsin(u)) and
// sqrt(1-u^2) both need |u| <= 1).
struct Composition {
  std::string_view outer;
  std::string_view inner;
  // Power 0 leaves out the factor u and halves 0 leaves out the root; no row has both at 0. The
  // row for tan(arccos(u)) holds -1, -1 and 1: u^-1*(1-u^2)^(1/2).
  std::int64_t power;
  std::int64_t sign;
  std::int64_t halves;
};
constexpr std::array<Composition, 14> kCompositions{{
    {NameOf(FunctionId::kSin), NameOf(FunctionId::kArcsin), 1, 0, 0},
    {NameOf(FunctionId::kCos), NameOf(FunctionId::kArcsin), 0, -1, 1},
    {NameOf(FunctionId::kTan), NameOf(FunctionId::kArcsin), 1, -1, -1},
    {NameOf(FunctionId::kSin), NameOf(FunctionId::kArccos), 0, -1, 1},
    {NameOf(FunctionId::kCos), NameOf(FunctionId::kArccos), 1, 0, 0},
    {NameOf(FunctionId::kTan), NameOf(FunctionId::kArccos), -1, -1, 1},
    {NameOf(FunctionId::kSin), NameOf(FunctionId::kArctan), 1, 1, -1},
    {NameOf(FunctionId::kCos), NameOf(FunctionId::kArctan), 0, 1, -1},
    {NameOf(FunctionId::kTan), NameOf(FunctionId::kArctan), 1, 0, 0},
    {NameOf(FunctionId::kSinh), NameOf(FunctionId::kArcsinh), 1, 0, 0},
    {NameOf(FunctionId::kCosh), NameOf(FunctionId::kArcsinh), 0, 1, 1},
    {NameOf(FunctionId::kSinh), NameOf(FunctionId::kArctanh), 1, -1, -1},
    {NameOf(FunctionId::kCosh), NameOf(FunctionId::kArctanh), 0, -1, -1},
    {NameOf(FunctionId::kTanh), NameOf(FunctionId::kArctanh), 1, 0, 0},
}};

Expr Made(Arena& arena, const Composition& row, const Expr& u) {
  const Expr power = row.power == 1 ? u : MakePower(arena, u, MakeNumber(arena, row.power));
  if (row.halves == 0) return power;
  const std::array<Expr, 2> square{MakeNumber(arena, row.sign),
                                   MakePower(arena, u, SmallNumber(2))};
  const std::array<Expr, 2> terms{One(), MakeProduct(arena, square)};
  // Halves is 1 or -1 here, so the exponent is 1/2 or -1/2: the root or one over it.
  const Expr root =
      MakePower(arena, MakeSum(arena, terms), MakeNumber(arena, *Rational::Of(row.halves, 2)));
  if (row.power == 0) return root;
  const std::array<Expr, 2> factors{power, root};
  return MakeProduct(arena, factors);
}

}  // namespace

MaybeExpr FunctionOfInverse(Arena& arena, std::string_view name, const Expr& argument) {
  if (argument->kind != Kind::kFunction) return std::nullopt;
  // No pair of names stands in two rows, so the order of the rows does not matter. A pair without
  // a row, such as tanh of arcsinh, gives nothing.
  for (const Composition& row : kCompositions) {
    if (NameIs(name, row.outer) && NameIs(argument->name, row.inner)) {
      return Made(arena, row, argument->operands[0]);
    }
  }
  return std::nullopt;
}

}  // namespace derive::simplify
