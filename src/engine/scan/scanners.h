#pragma once

#include "derive/expr_string.h"

namespace derive {

// The four scanners split a text at the first operator of their kind that
// stands outside all parentheses, reading from `start`. Each reports in
// `stop` the position of that operator, or the position just behind the
// text when there is none, and cuts the piece from `start` up to `stop`.
// Guarded: under a shortage they return at once and change nothing.

// '+' or '-', keeping numbers ("2E-3") and signs after '*', '/' or '^'
// together; it also stops at a ')' that closes no group of the term.
// `op` is the operator found, or NUL.
void ScanSumTerm(const ExprString& text, TextPosition start, TextPosition& stop, ExprString& term,
                 char& op);
void ScanProductFactor(const ExprString& text, TextPosition start, TextPosition& stop,
                       ExprString& factor);
void ScanQuotient(const ExprString& text, TextPosition start, TextPosition& stop,
                  ExprString& numerator);
void ScanPower(const ExprString& text, TextPosition start, TextPosition& stop, ExprString& piece);

}  // namespace derive
