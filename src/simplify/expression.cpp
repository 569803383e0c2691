#include "expression.h"

#include <algorithm>

namespace derive::simplify {

namespace {

Expr Make(Kind kind, std::vector<Expr> operands, std::string name = {}) {
  auto node = std::make_shared<Node>();
  node->kind = kind;
  node->operands = std::move(operands);
  node->name = std::move(name);
  return node;
}

}  // namespace

namespace {

Expr NewNumber(Rational value) {
  auto node = std::make_shared<Node>();
  node->number = value;
  node->canonical = true;
  return node;
}

// The small whole numbers, made once and shared: they are everywhere.
constexpr std::int64_t kSmallest = -16;
constexpr std::int64_t kLargest = 16;

const std::vector<Expr>& SmallNumbers() {
  static const std::vector<Expr> numbers = [] {
    std::vector<Expr> made;
    for (std::int64_t n = kSmallest; n <= kLargest; ++n) made.push_back(NewNumber(Rational(n)));
    return made;
  }();
  return numbers;
}

}  // namespace

Expr MakeNumber(Rational value) {
  if (value.IsInteger() && value.Numerator() >= kSmallest && value.Numerator() <= kLargest) {
    return SmallNumbers()[static_cast<std::size_t>(value.Numerator() - kSmallest)];
  }
  return NewNumber(value);
}

namespace {

Expr MadeOnce(std::int64_t value) { return MakeNumber(Rational(value)); }

}  // namespace

const Expr& Zero() {
  static const Expr zero = MadeOnce(0);
  return zero;
}
const Expr& One() {
  static const Expr one = MadeOnce(1);
  return one;
}
const Expr& MinusOne() {
  static const Expr minusOne = MadeOnce(-1);
  return minusOne;
}

Expr MakeSymbol(std::string name) { return Make(Kind::kSymbol, {}, std::move(name)); }
Expr MakeSum(std::vector<Expr> terms) { return Make(Kind::kSum, std::move(terms)); }
Expr MakeProduct(std::vector<Expr> factors) { return Make(Kind::kProduct, std::move(factors)); }
Expr MakePower(Expr base, Expr exponent) {
  return Make(Kind::kPower, {std::move(base), std::move(exponent)});
}
Expr MakeFunction(std::string name, Expr argument) {
  return Make(Kind::kFunction, {std::move(argument)}, std::move(name));
}

bool IsNumber(const Expr& e) { return e->kind == Kind::kNumber; }
bool IsNumber(const Expr& e, std::int64_t value) {
  return IsNumber(e) && e->number == Rational(value);
}
bool IsVariable(const Expr& e) { return e->kind == Kind::kSymbol && e->name == "x"; }

bool HoldsX(const Expr& e) {
  if (IsVariable(e)) return true;
  return std::any_of(e->operands.begin(), e->operands.end(), HoldsX);
}

int Compare(const Expr& a, const Expr& b) {
  if (a == b) return 0;
  if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
  if (a->kind == Kind::kNumber) {
    if (a->number == b->number) return 0;
    return a->number < b->number ? -1 : 1;
  }
  if (const int names = a->name.compare(b->name); names != 0) return names < 0 ? -1 : 1;
  const std::size_t common = std::min(a->operands.size(), b->operands.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const int order = Compare(a->operands[i], b->operands[i]); order != 0) return order;
  }
  if (a->operands.size() == b->operands.size()) return 0;
  return a->operands.size() < b->operands.size() ? -1 : 1;
}

}  // namespace derive::simplify
