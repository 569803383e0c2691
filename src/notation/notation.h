#pragma once

// What people type, made ready for the engine (library derive_notation, no
// I/O; it allocates, unlike the engine):
//
//   CheckSyntax(line)   derive's own language: the first fault, located
//   FromCommon(line)    the common notation in derive's language, or its fault
//   UsesPi(text)        whether the text needs a value for pi
//   ToEngineVariable(text, 't'), FromEngineVariable(derivative, swap)
//                       deriving by another letter than x
//   SuggestionFor(piece)
//                       a hint for the piece that no rule knew
//
// A line of a console's batch mode, say, then goes:
//
//   const Translation t = common ? FromCommon(line) : Translation{.text = std::string(line)};
//   fault = common ? t.error : CheckSyntax(line);   // "FILE:LINE:COLUMN: MESSAGE"
//   if (t.tooLong) ...                               // no derivative
//   swapped = ToEngineVariable(t.text, variable);    // error: no derivative
//   derivation = engine.Derive(swapped.text);
//   out = FromEngineVariable(derivation.text.View(), swapped.swap);
//   if (derivation.noRule)                           // in the letters of the line
//     hint = SuggestionFor(FromEngineVariable(derivation.unknownPiece.View(), swapped.swap));
//   if (t.usesPi) ...                                // --at: pi is a number there
//
// Messages are lower-case fragments; a SyntaxError's column is the 1-based
// byte column of the line as typed.

#include "notation/common_notation.h"  // IWYU pragma: export
#include "notation/derive_syntax.h"    // IWYU pragma: export
#include "notation/suggestion.h"       // IWYU pragma: export
#include "notation/syntax_error.h"     // IWYU pragma: export
#include "notation/variable_swap.h"    // IWYU pragma: export
