#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace derive::notation {

enum class TokenKind : std::uint8_t {
  kNumber,      // 2, 2.5, .5, 2.5E-3, and runs such as 1..2 or 1,5 that only look like one
  kName,        // a run of letters
  kOperator,    // + - * / ^
  kDoubleStar,  // **, which the common notation reads as ^
  kOpen,        // (
  kClose,       // )
  kBar,         // |
  kOther,       // a character outside both notations: one byte, or one UTF-8 sequence
};

struct Token {
  TokenKind kind = TokenKind::kOther;
  std::string_view text;  // a view into the tokenized line
  int column = 0;         // 1-based byte column in that line

  [[nodiscard]] bool IsOperator(char op) const {
    return kind == TokenKind::kOperator && text.front() == op;
  }
  [[nodiscard]] bool IsSign() const { return IsOperator('+') || IsOperator('-'); }
};

// The tokens of a line as typed. Spaces separate tokens and are no tokens
// themselves; every other byte belongs to one.
[[nodiscard]] std::vector<Token> Tokenize(std::string_view line);

// Whether a number token is a number: one point at most, no comma, a digit
// before the exponent part.
[[nodiscard]] bool IsWellFormedNumber(std::string_view number);

}  // namespace derive::notation
