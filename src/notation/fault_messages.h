#pragma once

#include <string>
#include <string_view>

#include "notation/syntax_error.h"
#include "notation/token.h"

namespace derive::notation {

// The messages both notations give for the same fault, so that they read
// alike whichever notation a line was checked in.

// "'x'": a piece of the line in quotes.
[[nodiscard]] std::string Quoted(std::string_view piece);

// A character outside the notations: "unexpected character '#'", or
// "unexpected byte 0x09" for one that does not print.
[[nodiscard]] SyntaxError UnexpectedCharacter(const Token& other);
[[nodiscard]] SyntaxError MalformedNumber(const Token& number);
[[nodiscard]] SyntaxError OperandMissingAfter(std::string_view previous, int column);
[[nodiscard]] SyntaxError OperandMissingBefore(const Token& op);
[[nodiscard]] SyntaxError TwoOperators(std::string_view first, const Token& second);
[[nodiscard]] SyntaxError Unbalanced(const Token& closer);
[[nodiscard]] SyntaxError NeverClosed(const Token& opener);

}  // namespace derive::notation
