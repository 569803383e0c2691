#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalog/characters.h"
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

// Where a slot's text is held among a template's arguments. The slots
// that one template names never share a place: {A} {D} {S} for functions,
// {u} {v} {du} {dv} for products and quotients, {c} {dw} for a constant
// factor, {E} {D} {B} {M} for powers. The place after the last is the
// empty text, for a piece that names no slot.
inline constexpr std::size_t kArgPlaces = 4;
inline constexpr std::array<std::uint8_t, kSlotCount + 1> kPlaceOfSlot = {
    0, 1, 2, 0, 1, 2, 3, 0, 1, 0, 2, 3, kArgPlaces};
[[nodiscard]] constexpr std::size_t PlaceOf(Slot slot) {
  return kPlaceOfSlot[static_cast<std::size_t>(slot)];
}

namespace detail {
// Not constexpr: a template that names no slot, whose literal text holds a
// space or two signs in a row, or has a literal piece too long for a
// piece, fails to compile here. The clean-up of the sum level relies on the
// second: only where pieces meet can signs pair.
inline void TemplateNamesAnUnknownSlot() {}
inline void TemplateLiteralNeedsFolding() {}
inline void TemplateLiteralTooLong() {}

consteval void CheckLiteral(std::string_view literal) {
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const auto sign = [&](std::size_t k) { return literal[k] == '+' || literal[k] == '-'; };
    if (literal[i] == ' ' || (i > 0 && sign(i) && sign(i - 1))) TemplateLiteralNeedsFolding();
  }
}
}  // namespace detail

// A template such as "{v}*{du}+{u}", read when the program is compiled into
// literal pieces, each followed by the slot written after it; only the last
// piece may name none. A literal is held in the piece itself, in a buffer
// that may be copied whole, with what its joins need to know of its signs.
class Pattern {
 public:
  static constexpr std::size_t kLiteralBytes = 16;
  struct Piece {
    std::array<char, kLiteralBytes> literal{};
    std::uint8_t literalLength = 0;
    Slot slot = Slot::kNone;
    std::uint8_t place = kArgPlaces;  // PlaceOf(slot)
    bool beginsWithSign = false;      // false for the empty literal
    bool endsWithSign = false;
    [[nodiscard]] constexpr std::string_view Literal() const {
      return {literal.data(), literalLength};
    }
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
      AddPiece(text.substr(literal, open - literal),
               SlotNamed(text.substr(open + 1, close - open - 1)));
      literal = close + 1;
    }
    slotPieces_ = count_;
    if (literal < text.size()) AddPiece(text.substr(literal), Slot::kNone);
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
  // The end of the pieces that name a slot: the last piece when it names
  // none, else end().
  [[nodiscard]] constexpr const Piece* EndOfSlots() const { return pieces_.data() + slotPieces_; }

 private:
  static consteval Slot SlotNamed(std::string_view name) {
    for (std::size_t i = 0; i < kSlotCount; ++i) {
      if (kSlotNames[i] == name) return static_cast<Slot>(i);
    }
    detail::TemplateNamesAnUnknownSlot();
    return Slot::kNone;
  }
  consteval void AddPiece(std::string_view literal, Slot slot) {
    detail::CheckLiteral(literal);
    if (literal.size() > kLiteralBytes) detail::TemplateLiteralTooLong();
    Piece& piece = pieces_[count_++];
    for (std::size_t i = 0; i < literal.size(); ++i) piece.literal[i] = literal[i];
    piece.literalLength = static_cast<std::uint8_t>(literal.size());
    piece.slot = slot;
    piece.place = static_cast<std::uint8_t>(PlaceOf(slot));
    piece.beginsWithSign = !literal.empty() && IsSign(literal.front());
    piece.endsWithSign = !literal.empty() && IsSign(literal.back());
  }

  std::string_view text_;
  std::array<Piece, kMostPieces> pieces_{};
  std::uint8_t count_ = 0;
  std::uint8_t slotPieces_ = 0;
};

// The text that fills one slot.
struct TemplateArg {
  TemplateArg() = default;
  TemplateArg(Slot forSlot, const ExprString& filling) : slot(forSlot), text(&filling) {}
  Slot slot = Slot::kNone;
  const ExprString* text = nullptr;
};

// The texts of a template's slots, each in the place of its slot; templates
// name at most four. A place given no text holds the empty text.
class TemplateArgs {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): written as a braced list
  TemplateArgs(TemplateArg a, TemplateArg b = {}, TemplateArg c = {}, TemplateArg d = {}) {
    Place(a);
    Place(b);
    Place(c);
    Place(d);
  }
  [[nodiscard]] const ExprString& At(std::size_t place) const { return *texts_[place]; }

 private:
  void Place(const TemplateArg& arg) {
    if (arg.text != nullptr) texts_[PlaceOf(arg.slot)] = arg.text;
  }

  static const ExprString kNoText;
  std::array<const ExprString*, kArgPlaces + 1> texts_ = {&kNoText, &kNoText, &kNoText, &kNoText,
                                                          &kNoText};
};

// out becomes `pattern` with every slot replaced by the text given for it;
// a slot given no text stays empty. A result past 255 characters fails the
// derivation. `out` must not be one of the arguments. Returns whether two
// signs met where one piece joins the next, the only place where a result
// made of pieces free of sign pairs can hold one.
[[nodiscard]] bool FillTemplate(Budget& budget, ExprString& out, const Pattern& pattern,
                                const TemplateArgs& args);

}  // namespace derive
