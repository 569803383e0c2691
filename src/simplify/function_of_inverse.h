#pragma once

#include <string_view>

#include "expression.h"

namespace derive::simplify {

// A sine, cosine or tangent of an inverse one (or their hyperbolic kin) as
// the algebraic function of u it is: cos(arcsin(u)) is sqrt(1-u^2),
// sin(arctan(u)) is u/sqrt(u^2+1), sin(arcsin(u)) is u. The tree made is
// not yet canonical; nothing where the function and its argument are no
// such pair. `argument` is the function's canonical argument.
[[nodiscard]] MaybeExpr FunctionOfInverse(Arena& arena, std::string_view name,
                                          const Expr& argument);

}  // namespace derive::simplify
