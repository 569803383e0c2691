#include "notation/variable_swap.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "catalog/characters.h"
#include "catalog/functions.h"
#include "notation/known_names.h"
#include "notation/token.h"

namespace derive::notation {

namespace {

using LetterSet = std::array<bool, 128>;

// Marks the letters of a template, leaving out its slots ({A}, {D}, {S}).
constexpr void MarkTemplateLetters(std::string_view text, LetterSet& letters) {
  bool inSlot = false;
  for (const char c : text) {
    if (c == '{' || c == '}') inSlot = c == '{';
    if (!inSlot && IsLetter(c)) letters[static_cast<std::size_t>(c)] = true;
  }
}

// Every letter the engine may write on its own: those of the catalog's
// names and templates, and the e of its power rules (e^u, e^(v*ln(u))).
constexpr LetterSet kEngineLetters = [] {
  LetterSet letters{};
  for (const catalog::Function& function : catalog::kFunctions) {
    MarkTemplateLetters(function.name, letters);
    MarkTemplateLetters(function.whenDerivativeIsOne, letters);
    MarkTemplateLetters(function.otherwise, letters);
  }
  letters['e'] = true;
  return letters;
}();

bool IsRefusedLetter(char c) { return !IsLetter(c) || c == 'e' || c == 'E'; }

// A free letter to stand in for x, small letters first (never e, E or x); '\0' if none.
char FreePlaceholder(std::string_view text, char variable) {
  LetterSet taken = kEngineLetters;
  for (const char c : text) {
    if (IsLetter(c)) taken[static_cast<std::size_t>(c)] = true;
  }
  constexpr std::string_view kCandidates = "abcdfghijklmnopqrstuvwyzABCDFGHIJKLMNOPQRSTUVWXYZ";
  for (const char c : kCandidates) {
    if (c != variable && !taken[static_cast<std::size_t>(c)]) return c;
  }
  return '\0';
}

// The text with each letter of its names put through `map`, except the
// letters of function names and of pi.
template <typename Map>
std::string MapLetters(std::string_view text, Map map) {
  std::string mapped(text);
  for (const Token& token : Tokenize(text)) {
    if (token.kind != TokenKind::kName) continue;
    std::size_t at = 0;
    while (at < token.text.size()) {
      const std::string_view rest = token.text.substr(at);
      if (const catalog::Function* function = LeadingFunction(rest)) {
        at += function->name.size();
        continue;
      }
      if (IsPi(rest)) break;
      const auto where = static_cast<std::size_t>(token.column - 1) + at;
      mapped[where] = map(rest.front());
      ++at;
    }
  }
  return mapped;
}

}  // namespace

std::optional<std::string> RefusedVariable(std::string_view name) {
  if (name.size() != 1 || !IsLetter(name.front())) {
    return "the variable must be one letter, not '" + std::string(name) + "'";
  }
  if (name == "e") return std::string("the variable cannot be e, Euler's number");
  if (name == "E") return std::string("the variable cannot be E, a number's exponent");
  return std::nullopt;
}

SwappedText ToEngineVariable(std::string_view text, char variable) {
  if (IsRefusedLetter(variable)) {
    return {.error = RefusedVariable(std::string_view(&variable, 1))};
  }
  if (variable == 'x') return {.text = std::string(text)};
  const char placeholder = FreePlaceholder(text, variable);
  if (placeholder == '\0') {
    return {.error = "no letter is free to stand in for x while deriving by " +
                     std::string(1, variable)};
  }
  const VariableSwap swap{variable, placeholder};
  std::string swapped = MapLetters(text, [&](char c) {
    if (c == variable) return 'x';
    return c == 'x' ? placeholder : c;
  });
  return {.text = std::move(swapped), .swap = swap};
}

std::string FromEngineVariable(std::string_view derivative, const VariableSwap& swap) {
  if (swap.variable == 'x') return std::string(derivative);
  return MapLetters(derivative, [&](char c) {
    if (c == 'x') return swap.variable;
    return c == swap.placeholder ? 'x' : c;
  });
}

}  // namespace derive::notation
