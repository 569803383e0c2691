#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "notation/syntax_error.h"

namespace derive::notation {

// The longest text the engine takes (derive::ExprString::kCapacity).
inline constexpr std::size_t kLongestTranslation = 255;

// A line of the common notation in derive's own language.
struct Translation {
  std::string text = {};                  // empty unless Ok()
  std::optional<SyntaxError> error = {};  // the line's first fault
  // Well formed, but its translation would pass kLongestTranslation
  // characters (also a nesting so deep that it would).
  bool tooLong = false;
  // The text holds the constant pi, which derive knows only as a letter
  // name: whoever gives values gives it its value.
  bool usesPi = false;

  [[nodiscard]] bool Ok() const { return !error && !tooLong; }
};

// Reads what people type (doc/notation.md has the whole notation):
//   exp(u) -> e^(u), log(u) -> ln(u), asin(u) -> arcsin(u) and the other
//   aliases of the catalog, pi, ** for ^, implicit products (2x -> 2*x,
//   (x+1)(x-1) -> (x+1)*(x-1), x sin(x) -> x*sin(x)), sin^2(x) ->
//   sin(x)^2, |u| -> abs(u), and x/2/3 as (x/2)/3.
// The meaning is the common one (division from the left, an implicit
// product binding like '*', powers from the right, -x^2 = -(x^2)); the
// parentheses added are those derive needs to read that meaning. An empty
// or blank line gives the empty text, which the engine calls an empty line.
[[nodiscard]] Translation FromCommon(std::string_view line);

// Whether a text of derive's language uses the constant pi: the name pi,
// alone or as the argument of a function ("sinpi").
[[nodiscard]] bool UsesPi(std::string_view text);

}  // namespace derive::notation
