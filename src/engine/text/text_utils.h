#pragma once

#include <initializer_list>
#include <string_view>

#include "catalog/characters.h"
#include "derive/expr_string.h"
#include "text/byte_search.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

// Removes spaces, folds every run of signs into one sign ("--" is "+",
// "-+" and "+-" are "-"), drops leading '+' signs and puts a "0" before a
// leading point. Returns false when that "0" did not fit.
[[nodiscard]] bool NormalizeSigns(ExprString& s);

// Tidies a number written in fixed notation: no spaces, no trailing zeros
// after a point, no point left at the end, and "-0" is "0".
void TidyNumber(ExprString& s);

// Removes parentheses that enclose the whole text, as often as they do.
// Guarded.
void StripEnclosingPairs(Budget& budget, ExprString& s);
// The same for a text read in place: the view narrows.
void StripEnclosingPairs(Budget& budget, std::string_view& s);
// Most texts do not begin with '(': when the budget affords the routine's
// frame, such a text is left as it is without it.
[[gnu::always_inline]] inline void StripOuterParens(Budget& budget, ExprString& s) {
  if (s.First() == '(' || !budget.Affords(cost_model::kTextUtility)) {
    StripEnclosingPairs(budget, s);
  }
}
inline void StripOuterParens(Budget& budget, std::string_view& s) {
  if ((!s.empty() && s.front() == '(') || !budget.Affords(cost_model::kTextUtility)) {
    StripEnclosingPairs(budget, s);
  }
}

// Encloses the text in exactly one pair of parentheses. Guarded.
void Parenthesize(Budget& budget, ExprString& s);

// True when the text holds no 'x' at all.
[[nodiscard]] inline bool IsConstant(std::string_view s) { return !byte_search::Holds(s, 'x'); }
[[nodiscard]] inline bool IsConstant(const ExprString& s) { return !byte_search::Holds(s, 'x'); }

// out becomes the pieces joined; a result past 255 characters fails the
// derivation. `out` must not be one of the pieces.
void Join(Budget& budget, ExprString& out, std::initializer_list<std::string_view> pieces);
// out becomes `text`; a text past 255 characters fails the derivation.
inline void SetText(Budget& budget, ExprString& out, std::string_view text) {
  budget.RequireFit(out.Assign(text));
}
// Appends to out; a result past 255 characters fails the derivation.
// Operators and most literal pieces of the templates are one character.
inline void AppendText(Budget& budget, ExprString& out, std::string_view piece) {
  budget.RequireFit(piece.size() == 1 ? out.Append(piece.front()) : out.Append(piece));
}
// The same, and sets `signsJoined` when out ends in a sign and the piece
// begins with one.
inline void AppendJoined(Budget& budget, ExprString& out, std::string_view piece,
                         bool& signsJoined) {
  if (piece.empty()) return;
  if (IsSign(out.Last()) && IsSign(piece.front())) signsJoined = true;
  AppendText(budget, out, piece);
}

// The clean-up of a text joined from pieces that hold no space and no two
// signs in a row: NormalizeSigns when two signs met at a join, else only
// its last two steps (no leading '+', a "0" before a leading point), which
// is all NormalizeSigns would do to such a text.
[[nodiscard]] bool NormalizeJoinedSigns(ExprString& s, bool signsJoined);

}  // namespace derive
