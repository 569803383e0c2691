#pragma once

#include <vector>

#include "notation/token.h"

namespace derive::notation {

// The common notation reads a run of letters as words, greedily from the
// left: at each letter the longest known name that begins there (a catalog
// name, an alias, exp or pi), else the letter alone. So "xsin" is x sin,
// "pix" is pi x, "ab" is a b, "asin" is the alias asin and "sinh" is
// sinh, never sin h. Each word becomes a name token of its own, in its own
// column; other tokens pass unchanged.
[[nodiscard]] std::vector<Token> SplitIntoWords(const std::vector<Token>& tokens);

}  // namespace derive::notation
