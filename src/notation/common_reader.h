#pragma once

#include <optional>
#include <vector>

#include "notation/expression_tree.h"
#include "notation/syntax_error.h"
#include "notation/token.h"

namespace derive::notation {

// A line of the common notation, read into a tree by these rules, from the
// loosest binding to the tightest:
//   sum     term { ('+' | '-') term }
//   term    factor { ('*' | '/' | nothing) factor }, from the left; nothing
//           is an implicit product, before a name or a '(' (2x, x(x+1))
//   factor  { '+' } '-' factor | power           (-x^2 is -(x^2), x^-2 is fine)
//   power   primary [ ('^' | '**') factor ]       (right-associative)
//   primary number | letter | pi | '(' sum ')' | '|' sum '|'
//           | function [ ('^' | '**') (number | '(' sum ')') ] '(' sum ')'
// A '|' opens where an operand is expected and closes elsewhere.
struct CommonReading {
  ExpressionTree tree;
  std::optional<SyntaxError> error;  // the first fault, if any
  // Nested deeper than any translation that fits 255 characters: each
  // level of nesting writes a character at least.
  bool tooDeep = false;
};

// `words` are the tokens of a line with its letter runs split into words
// (SplitIntoWords); `endColumn` is the line's length + 1.
[[nodiscard]] CommonReading ReadCommon(const std::vector<Token>& words, int endColumn);

}  // namespace derive::notation
