/*
 * Turns derivatives and their values into the text a form asks for, and prepares the text that the
 * next order derives. The writers append to the caller's output and share its arena; when
 * simplifying or typesetting fails, the derivative goes out as it came.
 */
#include "derivative_text.h"

#include <cstdio>
#include <numbers>
#include <optional>
#include <string>

#include "evaluate.h"
#include "regroup.h"
#include "simplify.h"

namespace derive::pipeline {

namespace {

// A letter as a name that lasts as long as the program, as a point keeps
// names.
std::string_view LetterName(char letter) {
  // Static, so the returned view stays valid after the call; a local string's would dangle. A
  // character that is no ASCII letter gives an empty view.
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::size_t at = kLetters.find(letter);
  return at == std::string_view::npos ? std::string_view() : kLetters.substr(at, 1);
}

// The point of the form's values; the common notation's pi is a number
// wherever values are shown.
simplify::Point PointOf(const LineForm& form) {
  simplify::Point point;
  for (const LetterValue& assigned : form.at) {
    (void)point.Set(LetterName(assigned.letter), assigned.value);
  }
  if (form.common) (void)point.Set("pi", std::numbers::pi);
  return point;
}

}  // namespace

void WriteDerivative(std::string& output, simplify::Arena& arena, std::string_view derivative,
                     const LineForm& form) {
  if (!form.latex) {
    if (!form.simplified || !simplify::AppendSimplified(arena, derivative, output)) {
      output += derivative;
    }
    return;
  }
  // Without a LaTeX form the plain derivative is appended, and pi is typeset only in a form that
  // exists.
  std::optional<std::string> shown = simplify::AsLatex(arena, derivative, form.simplified);
  if (shown && form.common) simplify::TypesetPi(*shown);
  output += shown ? std::string_view(*shown) : derivative;
}

std::string OrderName(int order) {
  std::string name = "f";
  // Order 3 gives "f'''" and order 4 "f^(4)". The order must not be negative, since the cast would
  // make it a huge count.
  if (order <= 3) {
    name.append(static_cast<std::size_t>(order), '\'');
  } else {
    name += "^(";
    name += std::to_string(order);
    name += ')';
  }
  return name;
}

void WriteValue(std::string& output, simplify::Arena& arena, int order, std::string_view text,
                const LineForm& form) {
  // The reading decides how chains of quotients group: "12/2/3" as an input is 12/(2/3) = 18, but
  // as a derivative (12/2)/3 = 2.
  const simplify::Value value = simplify::ValueAt(
      arena, text, order == 0 ? simplify::Reading::kInput : simplify::Reading::kDerivative,
      PointOf(form));
  output += OrderName(order);
  output += '(';
  output += form.atText;
  output += ") = ";
  simplify::AppendValueText(value, output);
}

std::string NextOrderText(simplify::Arena& arena, const Derivation& previous,
                          const LineForm& form) {
  const std::string_view text = previous.text.View();
  if (form.simplified) return simplify::Simplified(arena, text).value_or(std::string(text));
  return simplify::GroupQuotientsAsPeopleDo(text);
}

}  // namespace derive::pipeline
