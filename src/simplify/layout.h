#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "expression.h"

namespace derive::simplify {

// What a reader sees of an expression: the order of its terms and factors,
// what stands above and below a fraction bar, where a sign stands and which
// brackets a reader needs. It is decided here once; the writers of derive's
// text and of LaTeX only spell it, adding what their own syntax needs (the
// parentheses of a function's argument in derive's text, the braces of
// LaTeX).
enum class Shape : unsigned char {
  kNumber,    // a number as written: "3", "0.5", "2.5E-3", digits of any length
  kSymbol,    // x or a constant: "a", "e", "end"
  kFunction,  // a function of its part, by derive's name: "sin", "arccosech"
  kRoot,      // the square root of its part
  kAbsolute,  // the absolute value of its part
  kPower,     // its first part to the power of its second
  kFraction,  // its first part over its second
  kProduct,   // its parts side by side, multiplied
  kSum,       // its parts added, or subtracted where `minus` says so (the first too)
  kGroup,     // its part in the brackets a reader needs
};

struct Layout {
  Shape shape = Shape::kNumber;
  std::string_view text;  // kNumber, kSymbol, kFunction; outlives the layout
  std::span<const Layout* const> parts;
  std::span<const bool> minus;  // kSum
  // The length of its text in derive's syntax, once measured (0 until
  // then, as no such text is empty): the arrangements a product is tried in
  // are measured by it, without their text being written.
  mutable std::size_t length = 0;
};
using Lay = const Layout*;

// The makers put in the brackets a reader needs and fold the signs, so that
// no arrangement ever holds two signs in a row or a sum where it would be
// read as part of something else.
[[nodiscard]] Lay LayNumber(Arena& arena, std::string_view text);
[[nodiscard]] Lay LayWhole(Arena& arena, std::int64_t value);  // value >= 0
// The magnitude of a number's numerator, and its denominator, of any size:
// those of a small number inline, as most are.
[[nodiscard, gnu::cold]] Lay LayBigPart(Arena& arena, const Rational& number, Rational::Part part);
[[nodiscard]] inline Lay LayMagnitude(Arena& arena, const Rational& number) {
  if (!number.IsSmall()) return LayBigPart(arena, number, Rational::Part::kNumerator);
  const std::int64_t p = number.Numerator();
  return LayWhole(arena, p < 0 ? -p : p);
}
[[nodiscard]] inline Lay LayDenominator(Arena& arena, const Rational& number) {
  if (!number.IsSmall()) return LayBigPart(arena, number, Rational::Part::kDenominator);
  return LayWhole(arena, number.Denominator());
}
[[nodiscard]] Lay LaySymbol(Arena& arena, std::string_view name);
[[nodiscard]] Lay LayFunction(Arena& arena, std::string_view name, Lay argument);
// A function of derive's by its name: abs and sqrt have shapes of their own.
[[nodiscard]] Lay LayApplication(Arena& arena, std::string_view name, Lay argument);
// A symbol's name, or the digits of a number too large for the fractions,
// kept as written.
[[nodiscard]] Lay LayName(Arena& arena, std::string_view name);
[[nodiscard]] Lay LayRoot(Arena& arena, Lay radicand);
[[nodiscard]] Lay LayAbsolute(Arena& arena, Lay argument);
// A base that is not an atom is bracketed: (x+1)^2, (-x)^2, (2*x)^3, (3/4)^x.
[[nodiscard]] Lay LayPower(Arena& arena, Lay base, Lay exponent);
// A part of a fraction needs no brackets of its own: the bar groups it.
[[nodiscard]] Lay LayFraction(Arena& arena, Lay numerator, Lay denominator);
// One part is the part itself. A sum among other factors is bracketed, and
// so is a part with a sign that stands after another: x*(-sin(x)).
[[nodiscard]] Lay LayProduct(Arena& arena, std::span<const Lay> parts);
// One part, added, is the part itself. A term that begins with a sign has
// it folded into its own (a-(-b) is a+b); a sum that is a term after
// another, or subtracted, is bracketed.
[[nodiscard]] Lay LaySum(Arena& arena, std::span<const Lay> terms, std::span<const bool> minus);
[[nodiscard]] Lay LayNegative(Arena& arena, Lay e);

// Whether a layout stands as it is in front of '^': a letter, a function,
// a root, an absolute value, a whole number, a bracketed part.
[[nodiscard]] bool IsAtom(Lay e);

// The layout of a canonical expression: the arrangement of -s, in which a
// number goes into a sum factor or out of it, a power with a negative
// exponent below the line, whichever makes the text shortest.
[[nodiscard]] Lay LayOut(Arena& arena, const Expr& canonical);
// The length of that layout's text.
[[nodiscard]] std::size_t TextLength(Arena& arena, const Expr& canonical);

// The layout of a derivative as the engine wrote it and the reader read it:
// its terms and factors in the engine's order, its numbers as written, each
// of its quotients a fraction, nothing folded but pairs of signs.
[[nodiscard]] Lay LayOutAsWritten(Arena& arena, const Expr& read);

}  // namespace derive::simplify
