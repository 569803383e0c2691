#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "rational.h"

namespace derive::simplify {

// An expression tree. Nodes are never changed once made (but for the mark
// that they are canonical) and live in the arena of the thread that made
// them, until the NodeScope around their making ends.
enum class Kind : unsigned char { kNumber, kSymbol, kSum, kProduct, kPower, kFunction };

struct Node;
using Expr = const Node*;

struct Node {
  Kind kind = Kind::kNumber;
  // Known to be in canonical form, so that it is not worked through again:
  // a mark on a tree that is otherwise never changed.
  mutable bool canonical = false;
  bool holdsX = false;  // whether x occurs in it, worked out once when it is made
  Rational number;      // kNumber
  // kSymbol: x, a constant ("a", "e", "E"), or a number too large for a
  // Rational, as written; kFunction: its name.
  std::string_view name;
  // kSum: the terms; kProduct: the factors; kPower: base and exponent;
  // kFunction: the argument.
  std::span<const Expr> operands;
  // kSum taken out of a factor c*s with no common number left (2*x+2 as 2
  // and x+1): the number it was written with, so that it can be printed so
  // again. Not part of what the node means; Compare leaves it out.
  mutable Rational written{1};
  // Its text, once printed: a node prints alike wherever it stands.
  mutable std::string_view printed;
};

// Every node made on a thread while a scope lives there is given back at
// once when it ends, and the memory is kept for the next: making nodes
// is then a matter of moving a pointer. Scopes nest.
class NodeScope {
 public:
  NodeScope();
  ~NodeScope();
  NodeScope(const NodeScope&) = delete;
  NodeScope& operator=(const NodeScope&) = delete;

 private:
  std::size_t block_;
  std::size_t used_;
};

// Memory for the lifetime of the innermost NodeScope of the thread.
[[nodiscard]] void* AllocateInArena(std::size_t bytes);

[[nodiscard]] Expr MakeNumber(Rational value);
// The numbers 0, 1 and -1, made once: they are everywhere.
[[nodiscard]] Expr Zero();
[[nodiscard]] Expr One();
[[nodiscard]] Expr MinusOne();
// The name is copied, so that the node does not depend on the text it
// was read from.
[[nodiscard]] Expr MakeSymbol(std::string_view name);
[[nodiscard]] Expr MakeSum(std::span<const Expr> terms);
[[nodiscard]] Expr MakeProduct(std::span<const Expr> factors);
[[nodiscard]] Expr MakePower(Expr base, Expr exponent);
// The name must outlive the node: a function table's.
[[nodiscard]] Expr MakeFunction(std::string_view name, Expr argument);

[[nodiscard]] inline bool IsNumber(Expr e) { return e->kind == Kind::kNumber; }
[[nodiscard]] bool IsNumber(Expr e, std::int64_t value);
[[nodiscard]] inline bool IsVariable(Expr e) { return e->kind == Kind::kSymbol && e->name == "x"; }
// Whether x occurs in the expression.
[[nodiscard]] inline bool HoldsX(Expr e) { return e->holdsX; }

// A total order on trees: by kind, then numbers by value, names by text and
// operands in turn. 0 when the trees are equal.
[[nodiscard]] int Compare(Expr a, Expr b);

}  // namespace derive::simplify
