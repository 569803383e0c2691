#pragma once

#include <optional>
#include <string_view>

#include "notation/syntax_error.h"

namespace derive::notation {

// The first fault of a line in derive's own expression language, or none.
// Spaces are dropped first, as the engine drops them; columns are those of
// the line as typed.
//
// Faults: two operators in a row ("x**2", "x*/2"; a sign may follow any
// operator: "x^-2", "--x"), an operand missing ("x+", "*x", "()", "x*"), a
// function name with no argument ("sin", "sin*x"), a ')' that closes no
// '(' or a '(' never closed, a malformed number ("1..2", "1,5", "2E+x"
// where the engine would take the sign into the number), a character
// outside the language ('|', '#', a tab, any byte above 0x7F). What the
// engine reads but has no rule for ("foo(x)", "exp(x)", "2x") is no fault.
// An empty or blank line has none either: it is the caller's empty line.
[[nodiscard]] std::optional<SyntaxError> CheckSyntax(std::string_view line);

// The check's fast path and the whole check alone, for the tests that hold
// the one to the other: the fast path is true only for lines the whole
// check finds no fault in.
[[nodiscard]] bool PlainlyWellFormedForTests(std::string_view line);
[[nodiscard]] std::optional<SyntaxError> WholeSyntaxCheckForTests(std::string_view line);

}  // namespace derive::notation
