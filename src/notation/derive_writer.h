#pragma once

#include <string>

#include "notation/expression_tree.h"

namespace derive::notation {

// A tree of the common notation as a text of derive's language, with the
// parentheses that make derive read the tree's meaning and no others: the
// engine splits a term at its first '*' and a factor at its first '/', so a
// run of two divisions without a '*' between is parenthesised ("x/2/3"
// becomes "(x/2)/3"), and a power as a base is wrapped ("(e^(x))^2"). The
// parentheses typed are kept; implicit products get their '*'; a sign stays
// where it stood, after an operator too ("x^-2", "x*-y").
[[nodiscard]] std::string WriteInDeriveLanguage(const ExpressionTree& tree);

}  // namespace derive::notation
