#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rational.h"

namespace derive::simplify {

// An expression tree. Nodes are shared and never changed once made.
enum class Kind : unsigned char { kNumber, kSymbol, kSum, kProduct, kPower, kFunction };

struct Node;
using Expr = std::shared_ptr<const Node>;

struct Node {
  Kind kind = Kind::kNumber;
  Rational number;  // kNumber
  // kSymbol: x, a constant ("a", "e", "E"), or a number too large for a
  // Rational, as written; kFunction: its name.
  std::string name;
  // kSum: the terms; kProduct: the factors; kPower: base and exponent;
  // kFunction: the argument.
  std::vector<Expr> operands;
  // Known to be in canonical form, so that it is not worked through again:
  // a mark on a tree that is otherwise never changed.
  mutable bool canonical = false;
};

[[nodiscard]] Expr MakeNumber(Rational value);
// The numbers 0, 1 and -1, made once: they are everywhere.
[[nodiscard]] const Expr& Zero();
[[nodiscard]] const Expr& One();
[[nodiscard]] const Expr& MinusOne();
[[nodiscard]] Expr MakeSymbol(std::string name);
[[nodiscard]] Expr MakeSum(std::vector<Expr> terms);
[[nodiscard]] Expr MakeProduct(std::vector<Expr> factors);
[[nodiscard]] Expr MakePower(Expr base, Expr exponent);
[[nodiscard]] Expr MakeFunction(std::string name, Expr argument);

[[nodiscard]] bool IsNumber(const Expr& e);
[[nodiscard]] bool IsNumber(const Expr& e, std::int64_t value);
[[nodiscard]] bool IsVariable(const Expr& e);
// Whether x occurs in the expression.
[[nodiscard]] bool HoldsX(const Expr& e);

// A total order on trees: by kind, then numbers by value, names by text and
// operands in turn. 0 when the trees are equal.
[[nodiscard]] int Compare(const Expr& a, const Expr& b);

}  // namespace derive::simplify
