#include "expression.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace derive::simplify {

namespace {

// A node and its operands in one piece of the arena, the operands right
// after the node: one allocation, and the operands where the node is.
Expr Make(Arena& arena, Kind kind, std::span<const Expr> operands, std::string_view name = {}) {
  static_assert(sizeof(Node) % alignof(Expr) == 0 && alignof(Node) <= Arena::kAlign);
  auto* place = static_cast<std::byte*>(arena.Allocate(sizeof(Node) + operands.size_bytes()));
  auto* copied = reinterpret_cast<Expr*>(place + sizeof(Node));
  // Or-ed without a branch: which operands hold x follows no pattern.
  bool holdsX = false;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    copied[i] = operands[i];
    holdsX |= operands[i]->holdsX;
  }
  return new (place) Node{.kind = kind,
                          .canonical = false,
                          .holdsX = holdsX,
                          .number = Rational(),
                          .name = name,
                          .operands = {copied, operands.size()},
                          .layout = nullptr,
                          .canonicalForm = nullptr};
}

constexpr std::array<Node, kSmallNumberCount> SmallNumbersMade() {
  std::array<Node, kSmallNumberCount> made{};
  for (std::size_t i = 0; i < kSmallNumberCount; ++i) {
    made[i].number = Rational(static_cast<std::int64_t>(i) + kSmallestShared);
    made[i].canonical = true;
  }
  return made;
}

}  // namespace

// Made at compile time, so that it is asked for without a guard.
constinit const std::array<Node, kSmallNumberCount> kSmallNumbers = SmallNumbersMade();

// The next block that is large enough, kept from an earlier scope or new.
void Arena::NextBlock(std::size_t bytes) {
  const std::size_t next = blocks_.empty() ? 0 : block_ + 1;
  if (next == blocks_.size() || blocks_[next].size <= bytes) {
    const std::size_t size = std::max(kBlockSize, bytes + 1);
    const auto at = blocks_.begin() + static_cast<std::ptrdiff_t>(next);
    blocks_.insert(at, Memory{std::make_unique<std::byte[]>(size), size});
  }
  block_ = next;
  next_ = blocks_[next].data.get();
  end_ = next_ + blocks_[next].size;
}

Expr MakeUnsharedNumber(Arena& arena, Rational value, std::string_view written) {
  // Made member by member: a value-initialised Node() is cleared whole
  // first, a string instruction slow to start for so few bytes.
  return new (arena.Allocate(sizeof(Node))) Node{.kind = Kind::kNumber,
                                                 .canonical = true,
                                                 .holdsX = false,
                                                 .number = value,
                                                 .name = written,
                                                 .operands = {},
                                                 .layout = nullptr,
                                                 .canonicalForm = nullptr};
}

Expr MakeNumber(Arena& arena, Rational value, std::string_view written) {
  const bool digits = value.IsInteger() && !value.IsNegative() &&
                      written.find_first_not_of("0123456789") == std::string_view::npos &&
                      (written.size() == 1 || written.front() != '0');
  if (digits) return MakeNumber(arena, value);
  char* copy = static_cast<char*>(arena.Allocate(written.size()));
  std::memcpy(copy, written.data(), written.size());
  return MakeUnsharedNumber(arena, value, std::string_view(copy, written.size()));
}

Expr Variable() {
  static const Node x{Kind::kSymbol, true, true, Rational(), "x", {}, nullptr, nullptr};
  return &x;
}

Expr MakeSymbol(Arena& arena, std::string_view name) {
  if (NameIs(name, "x")) return Variable();
  char* copy = static_cast<char*>(arena.Allocate(name.size()));
  std::memcpy(copy, name.data(), name.size());
  return Make(arena, Kind::kSymbol, {}, std::string_view(copy, name.size()));
}
Expr MakeSum(Arena& arena, std::span<const Expr> terms) { return Make(arena, Kind::kSum, terms); }
Expr MakeProduct(Arena& arena, std::span<const Expr> factors) {
  return Make(arena, Kind::kProduct, factors);
}
Expr MakePower(Arena& arena, Expr base, Expr exponent) {
  const std::array<Expr, 2> operands{base, exponent};
  return Make(arena, Kind::kPower, operands);
}
Expr MakeFunction(Arena& arena, std::string_view name, Expr argument) {
  return Make(arena, Kind::kFunction, {&argument, 1}, name);
}

int Compare(Expr a, Expr b) {
  if (a == b) return 0;
  if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
  if (a->kind == Kind::kNumber) {
    if (a->number == b->number) return 0;
    return a->number < b->number ? -1 : 1;
  }
  // Only symbols and functions have names.
  // Functions of one name share the table's text, mostly: no characters to compare.
  if ((a->kind == Kind::kSymbol || a->kind == Kind::kFunction) &&
      !(a->name.data() == b->name.data() && a->name.size() == b->name.size())) {
    if (const int names = a->name.compare(b->name); names != 0) return names < 0 ? -1 : 1;
  }
  const std::size_t common = std::min(a->operands.size(), b->operands.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const int order = Compare(a->operands[i], b->operands[i]); order != 0) return order;
  }
  if (a->operands.size() == b->operands.size()) return 0;
  return a->operands.size() < b->operands.size() ? -1 : 1;
}

}  // namespace derive::simplify
