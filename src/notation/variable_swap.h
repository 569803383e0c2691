#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace derive::notation {

// Deriving with respect to a letter V other than x. The engine knows only
// x, so a text is rewritten before it derives (V -> x, x -> a placeholder)
// and the derivative after (x -> V, placeholder -> x). Letters inside the
// catalog's function names and the name pi are never touched; every other
// letter is a letter of its own, so V = n makes the constant name "end"
// read e x d, which the engine has no rule for, as it has none for "exd".
//
// The placeholder is a letter that is in no function name or template of
// the catalog (so the engine never writes it on its own), not e or E, not
// x or V, and not in the text. A higher order derives the engine's text
// again before it is mapped back: the same swap holds for it.
struct VariableSwap {
  char variable = 'x';
  char placeholder = 'x';  // x itself when the variable is x
};

// Why `name` cannot be the variable, or nothing: it must be one ASCII
// letter, and neither e (Euler's number) nor E (a number's exponent).
[[nodiscard]] std::optional<std::string> RefusedVariable(std::string_view name);

struct SwappedText {
  std::string text = {};  // for the engine; empty when refused
  VariableSwap swap = {};
  std::optional<std::string> error = {};  // the variable is refused, or no placeholder is free
};

[[nodiscard]] SwappedText ToEngineVariable(std::string_view text, char variable);
[[nodiscard]] std::string FromEngineVariable(std::string_view derivative, const VariableSwap& swap);

}  // namespace derive::notation
