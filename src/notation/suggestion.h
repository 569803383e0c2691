#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace derive::notation {

// A hint for the piece of an expression that no rule knew, as the engine
// reported it (derive::Derivation::unknownPiece): what the common notation
// would make of it.
//   "exp(x)"  -> "did you mean 'e^(x)'? --common reads exp"
//   "log(x)"  -> "did you mean 'ln(x)'? --common reads log"
//   "2x"      -> "did you mean '2*x'? --common reads implicit products"
// Nothing when the common notation reads the piece as it is, cannot read
// it, or would read a letter before '(' as a product ("foo(x)" as
// f*o*o*(x)): that looks like a function nobody knows.
[[nodiscard]] std::optional<std::string> SuggestionFor(std::string_view piece);

}  // namespace derive::notation
