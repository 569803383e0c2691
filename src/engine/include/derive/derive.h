#pragma once

#include "derive/expr_string.h"

namespace derive {

// The engine's one entry point (library target derive::engine; CMake users
// write find_package(derive) and link derive::engine).
//
// Differentiates `expression` with respect to x and returns the derivative as
// infix text, for example "x*sin(x)" -> "sin(x)+x*cos(x)", "x*x" -> "x+x".
//
// In: an expression of at most 255 characters (an ExprString holds no more),
// in the console's expression language. It is taken by value: the engine
// normalises signs and spaces on its own copy, and the caller's text stays
// as it was. Out: the derivative, at most 255 characters, simplified no
// further than by leaving out factors of 1, dropping zero terms and folding
// sign pairs.
//
// `failed` is written on every call. It is true, and the result empty, when
// the expression is the empty text, when the derivation ran short of its
// stack or scratch-text budget (deeply nested input), or when a text of the
// derivation would pass 255 characters; a cut or partial derivative is never
// returned. A malformed expression is not a failure: it yields whatever the
// rules produce, possibly the empty text (a name outside the 27 functions,
// such as "foo(x)", has no rule). A failed call leaves nothing behind: the
// next call starts clean.
//
// Not re-entrant: the engine keeps its failure flag and scratch pool in
// process-wide state, so one derivation runs at a time. Do not call it from
// two threads at once, nor from a signal handler.
ExprString DeriveExpression(ExprString expression, bool& failed);

}  // namespace derive
