#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "derive/expr_string.h"
#include "text/resource_guard.h"

namespace derive {

// The operands that templates name: {A} a function's argument as written,
// {D} a derivative, {S} the argument without its enclosing parentheses;
// {u}, {v}, {du}, {dv} the operands of a product or quotient and their
// derivatives; {c} and {dw} a constant factor and the derivative of the
// other one; {E}, {B}, {M} an exponent, a base and the decremented exponent.
enum class Slot : std::uint8_t { kA, kD, kS, kU, kV, kDu, kDv, kC, kDw, kE, kB, kM, kNone };

inline constexpr std::size_t kSlotCount = static_cast<std::size_t>(Slot::kNone);
inline constexpr std::array<std::string_view, kSlotCount> kSlotNames = {
    "A", "D", "S", "u", "v", "du", "dv", "c", "dw", "E", "B", "M"};

namespace detail {
// Not constexpr: a template that names no slot, or whose literal text holds
// a space or two signs in a row, fails to compile here. The clean-up of the
// sum level relies on the second: only where pieces meet can signs pair.
inline void TemplateNamesAnUnknownSlot() {}
inline void TemplateLiteralNeedsFolding() {}

consteval void CheckLiteral(std::string_view literal) {
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const auto sign = [&](std::size_t k) { return literal[k] == '+' || literal[k] == '-'; };
    if (literal[i] == ' ' || (i > 0 && sign(i) && sign(i - 1))) TemplateLiteralNeedsFolding();
  }
}
}  // namespace detail

// A template such as "{v}*{du}+{u}", read when the program is compiled into
// literal pieces, each followed by the slot written after it.
class Pattern {
 public:
  struct Piece {
    std::string_view literal;
    Slot slot = Slot::kNone;
  };
  static constexpr std::size_t kMostPieces = 8;

  // NOLINTNEXTLINE(google-explicit-constructor): tables are written as text
  consteval Pattern(const char* text) : Pattern(std::string_view(text)) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  consteval Pattern(std::string_view text) : text_(text) {
    std::size_t literal = 0;
    for (std::size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', literal)) {
      const std::size_t close = text.find('}', open);
      detail::CheckLiteral(text.substr(literal, open - literal));
      pieces_[count_++] = {text.substr(literal, open - literal),
                           SlotNamed(text.substr(open + 1, close - open - 1))};
      literal = close + 1;
    }
    if (literal < text.size()) {
      detail::CheckLiteral(text.substr(literal));
      pieces_[count_++] = {text.substr(literal), Slot::kNone};
    }
  }

  [[nodiscard]] constexpr bool Uses(Slot slot) const {
    for (std::size_t i = 0; i < count_; ++i) {
      if (pieces_[i].slot == slot) return true;
    }
    return false;
  }
  [[nodiscard]] constexpr std::string_view Text() const { return text_; }
  [[nodiscard]] constexpr const Piece* begin() const { return pieces_.data(); }
  [[nodiscard]] constexpr const Piece* end() const { return pieces_.data() + count_; }

 private:
  static consteval Slot SlotNamed(std::string_view name) {
    for (std::size_t i = 0; i < kSlotCount; ++i) {
      if (kSlotNames[i] == name) return static_cast<Slot>(i);
    }
    detail::TemplateNamesAnUnknownSlot();
    return Slot::kNone;
  }

  std::string_view text_;
  std::array<Piece, kMostPieces> pieces_{};
  std::uint8_t count_ = 0;
};

// The text that fills one slot.
struct TemplateArg {
  Slot slot = Slot::kNone;
  std::string_view text;
};

// The texts of a template's slots; templates name at most four. Passed by
// value and held as members, not as a list: a list is an array in the
// caller's frame, which costs every join a stack canary.
struct TemplateArgs {
  // NOLINTNEXTLINE(google-explicit-constructor): written as a braced list
  TemplateArgs(TemplateArg a, TemplateArg b = {}, TemplateArg c = {}, TemplateArg d = {})
      : first(a), second(b), third(c), fourth(d) {}
  TemplateArg first, second, third, fourth;
};

// out becomes `pattern` with every slot replaced by the text given for it;
// a slot given no text stays empty. A result past 255 characters fails the
// derivation. `out` must not be one of the arguments. Returns whether two
// signs met where one piece joins the next, the only place where a result
// made of pieces free of sign pairs can hold one.
[[nodiscard]] bool FillTemplate(Budget& budget, ExprString& out, const Pattern& pattern,
                                TemplateArgs args);

}  // namespace derive
