#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "evaluate.h"
#include "expression.h"

namespace derive::simplify {

// Each function makes its trees in an arena and gives the memory back when
// it returns. Given one, it keeps the arena's memory for the next call, so
// that a caller simplifying line after line allocates once; without one,
// it makes an arena of its own for the call.

// The canonical, simplified form of a derivative as the engine writes it
// ("3*2*x+2" gives "6*x+2", "x+x" gives "2*x"), or its rational normal form
// where that is shorter (normal_form.h); nothing when the text cannot be
// read or a number in it would not fit, and the derivative is best shown as
// it is.
[[nodiscard]] std::optional<std::string> Simplified(Arena& arena, std::string_view derivative);
[[nodiscard]] std::optional<std::string> Simplified(std::string_view derivative);
// The same written after what `text` holds, so that a caller's text keeps
// its memory from line to line; false, with `text` as it was, where
// Simplified gives nothing.
[[nodiscard]] bool AppendSimplified(Arena& arena, std::string_view derivative, std::string& text);

// How a text is read for its value: an input as derive reads it (a/b/c is
// a/(b/c)), a derivative as the engine means it (a/b/c is (a/b)/c).
enum class Reading : unsigned char { kInput, kDerivative };

// The value of the text at a point; unknown when it cannot be read.
[[nodiscard]] Value ValueAt(Arena& arena, std::string_view text, Reading reading,
                            const Point& point);
[[nodiscard]] Value ValueAt(std::string_view text, Reading reading, double x);

// The derivative as LaTeX, simplified first when `simplify` is set; nothing
// when the text cannot be read (or, simplified, its numbers would not fit).
[[nodiscard]] std::optional<std::string> AsLatex(Arena& arena, std::string_view derivative,
                                                 bool simplify);
[[nodiscard]] std::optional<std::string> AsLatex(std::string_view derivative, bool simplify);

// The common notation's pi is the number: in LaTeX the letter, where the
// name "pi" of two letters is set upright (\mathrm{pi}, as only a name is);
// braced, so that no letter after it runs into the command.
void TypesetPi(std::string& latex);

}  // namespace derive::simplify
