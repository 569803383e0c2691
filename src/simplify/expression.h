#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/functions.h"
#include "rational.h"

namespace derive::simplify {

// An expression tree. Nodes are never changed once made (but for the mark
// that they are canonical) and live in the arena they were made in, until
// the NodeScope around their making ends.
enum class Kind : unsigned char { kNumber, kSymbol, kSum, kProduct, kPower, kFunction };

struct Layout;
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
  // Rational, as written; kFunction: its name; kNumber read from a text:
  // the text, where it is not the value's digits, or nothing.
  std::string_view name;
  // kSum: the terms; kProduct: the factors; kPower: base and exponent;
  // kFunction: the argument.
  std::span<const Expr> operands;
  // Its layout, once made: a node is laid out alike wherever it stands.
  mutable const Layout* layout = nullptr;
  // Its canonical form, once found: the reader shares a part written twice,
  // which is then simplified once.
  mutable Expr canonicalForm = nullptr;
};

// The memory nodes are made in: blocks handed out from the front, one
// after another, kept when a NodeScope gives them back, so that making a
// node is a matter of moving a pointer. An arena serves one thread; every
// function that makes nodes is given the arena to make them in.
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  // A moved-from arena has no room left, so that it takes a block of its own.
  Arena(Arena&& other) noexcept
      : blocks_(std::move(other.blocks_)),
        block_(std::exchange(other.block_, 0)),
        next_(std::exchange(other.next_, nullptr)),
        end_(std::exchange(other.end_, nullptr)),
        owners_(std::exchange(other.owners_, nullptr)) {}
  Arena& operator=(Arena&& other) noexcept {
    ClearTo(nullptr);
    blocks_ = std::move(other.blocks_);
    block_ = std::exchange(other.block_, 0);
    next_ = std::exchange(other.next_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
    owners_ = std::exchange(other.owners_, nullptr);
    return *this;
  }
  ~Arena() { ClearTo(nullptr); }

  // Something made in the arena that holds memory of its own (the digits
  // of a big number): `clear` frees that memory when the innermost
  // NodeScope ends, or the arena. Owners are chained through the arena,
  // so that owning costs no allocation.
  struct Owner {
    void (*clear)(Owner*) = nullptr;
    Owner* before = nullptr;
  };
  void Own(Owner& owner) {
    owner.before = owners_;
    owners_ = &owner;
  }

  // Memory for the lifetime of the innermost NodeScope on the arena.
  [[nodiscard]] void* Allocate(std::size_t bytes) {
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    // The room left is held as two pointers, so that the common case reads
    // no block and tests one bound; a block is never filled to its last
    // byte, so that even an empty request before the first block takes one.
    if (bytes >= static_cast<std::size_t>(end_ - next_)) NextBlock(bytes);
    std::byte* place = next_;
    next_ += bytes;
    return place;
  }

  // What is made in an arena is aligned to 8 bytes at most (pointers,
  // 64-bit numbers): rounding to no more keeps the nodes close together.
  static constexpr std::size_t kAlign = 8;

 private:
  friend class NodeScope;
  static constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

  struct Memory {
    std::unique_ptr<std::byte[]> data;
    std::size_t size;
  };

  void NextBlock(std::size_t bytes);
  // Back to a place in a block that an earlier scope began at.
  void Restore(std::size_t block, std::size_t used) {
    block_ = block;
    if (blocks_.empty()) return;
    next_ = blocks_[block].data.get() + used;
    end_ = blocks_[block].data.get() + blocks_[block].size;
  }
  [[nodiscard]] std::size_t Used() const {
    return blocks_.empty() ? 0 : static_cast<std::size_t>(next_ - blocks_[block_].data.get());
  }
  // The owners made since `kept` cleared, the last first.
  void ClearTo(const Owner* kept) {
    while (owners_ != kept) {
      Owner* owner = owners_;
      owners_ = owner->before;
      owner->clear(owner);
    }
  }

  std::vector<Memory> blocks_;
  std::size_t block_ = 0;
  std::byte* next_ = nullptr;  // in blocks_[block_], or nothing before the first
  std::byte* end_ = nullptr;
  Owner* owners_ = nullptr;  // the last made, chained to those before it
};

// Every node made in the arena while a scope lives is given back at once
// when it ends, and the memory is kept for the next. Scopes nest.
class NodeScope {
 public:
  explicit NodeScope(Arena& arena)
      : arena_(arena), block_(arena.block_), used_(arena.Used()), owners_(arena.owners_) {}
  ~NodeScope() {
    arena_.ClearTo(owners_);
    arena_.Restore(block_, used_);
  }
  NodeScope(const NodeScope&) = delete;
  NodeScope& operator=(const NodeScope&) = delete;
  NodeScope(NodeScope&&) = delete;
  NodeScope& operator=(NodeScope&&) = delete;

 private:
  Arena& arena_;
  std::size_t block_;
  std::size_t used_;
  const Arena::Owner* owners_;
};

// A tree or nothing, as std::optional<Expr> but held in the pointer alone,
// nullptr for nothing: it is passed and returned in one register, where
// the pair of a pointer and a flag goes through memory.
class MaybeExpr {
 public:
  constexpr MaybeExpr() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): as std::optional
  constexpr MaybeExpr(std::nullopt_t /*nothing*/) {}
  // NOLINTNEXTLINE(google-explicit-constructor): as std::optional
  constexpr MaybeExpr(Expr e) : e_(e) {}

  [[nodiscard]] constexpr bool has_value() const { return e_ != nullptr; }
  constexpr explicit operator bool() const { return e_ != nullptr; }
  [[nodiscard]] constexpr const Expr& operator*() const { return e_; }
  [[nodiscard]] constexpr const Expr* operator->() const { return &e_; }
  [[nodiscard]] constexpr Expr value_or(Expr other) const { return e_ != nullptr ? e_ : other; }

 private:
  Expr e_ = nullptr;
};

// The small whole numbers, made once and shared: they are everywhere.
inline constexpr std::int64_t kSmallestShared = -16;
inline constexpr std::int64_t kLargestShared = 16;
inline constexpr std::size_t kSmallNumberCount = kLargestShared - kSmallestShared + 1;
extern const std::array<Node, kSmallNumberCount> kSmallNumbers;

[[nodiscard]] inline Expr SmallNumber(std::int64_t value) {
  return &kSmallNumbers[static_cast<std::size_t>(value - kSmallestShared)];
}
// A number not among the shared ones, made in the arena, with the text it
// was written as when that is not its value's digits ("0.5", "2.50", "1E3").
[[nodiscard]] Expr MakeUnsharedNumber(Arena& arena, Rational value, std::string_view written = {});
// A number read from a text: its written form is kept where it differs.
[[nodiscard]] Expr MakeNumber(Arena& arena, Rational value, std::string_view written);
// Inline, as most numbers made are shared ones.
[[nodiscard]] inline Expr MakeNumber(Arena& arena, Rational value) {
  if (value.IsSmallInteger() && value.Numerator() >= kSmallestShared &&
      value.Numerator() <= kLargestShared) {
    return SmallNumber(value.Numerator());
  }
  return MakeUnsharedNumber(arena, value);
}
// The numbers 0, 1 and -1: they are everywhere.
[[nodiscard]] inline Expr Zero() { return SmallNumber(0); }
[[nodiscard]] inline Expr One() { return SmallNumber(1); }
[[nodiscard]] inline Expr MinusOne() { return SmallNumber(-1); }
// The name is copied, so that the node does not depend on the text it
// was read from.
[[nodiscard]] Expr MakeSymbol(Arena& arena, std::string_view name);
// The variable x, made once.
[[nodiscard]] Expr Variable();
[[nodiscard]] Expr MakeSum(Arena& arena, std::span<const Expr> terms);
[[nodiscard]] Expr MakeProduct(Arena& arena, std::span<const Expr> factors);
[[nodiscard]] Expr MakePower(Arena& arena, Expr base, Expr exponent);
// The functions the simplifier knows by their ids, named by the catalog.
using catalog::FunctionId;
using catalog::NameOf;

// The name must outlive the node: a function table's.
[[nodiscard]] Expr MakeFunction(Arena& arena, std::string_view name, Expr argument);

// Whether a name is the one wanted, a short literal: its characters are
// compared in place, without the call that a comparison of views makes.
[[nodiscard]] inline bool NameIs(std::string_view name, std::string_view wanted) {
  if (name.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (name[i] != wanted[i]) return false;
  }
  return true;
}

[[nodiscard]] inline bool IsNumber(Expr e) { return e->kind == Kind::kNumber; }
// Every node holds a number (0 but in numbers), so the two are tested
// together, without a branch for each.
[[nodiscard]] inline bool IsNumber(Expr e, std::int64_t value) {
  return (static_cast<int>(IsNumber(e)) & static_cast<int>(e->number.Is(value))) != 0;
}
[[nodiscard]] inline bool IsVariable(Expr e) {
  return e->kind == Kind::kSymbol && NameIs(e->name, "x");
}
// Whether x occurs in the expression.
[[nodiscard]] inline bool HoldsX(Expr e) { return e->holdsX; }

// A total order on trees: by kind, then numbers by value, names by text and
// operands in turn. 0 when the trees are equal.
[[nodiscard]] int Compare(Expr a, Expr b);

// Whether two trees are equal: the same node, or trees that agree in kind
// and in holding x, before they are compared in full. Always inline, so
// that the quick answers cost no call.
[[nodiscard, gnu::always_inline]] inline bool Equal(Expr a, Expr b) {
  if (a == b) return true;
  return a->kind == b->kind && a->holdsX == b->holdsX && Compare(a, b) == 0;
}

}  // namespace derive::simplify
