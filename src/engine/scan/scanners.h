#pragma once

#include <cstdint>
#include <string_view>

#include "derive/expr_string.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

// The four scanners split a text at the first operator of their kind that
// stands outside all parentheses, reading from `start`. Each reports in
// `stop` the position of that operator, or the position just behind the
// text when there is none, and cuts the piece from `start` up to `stop`.
// An unclosed group hides the rest of the text; the stop then lies one
// position further behind the text for each group left open.
// Guarded: under a shortage they return at once and change nothing.

// '+' or '-', keeping numbers ("2E-3") and signs after '*', '/' or '^'
// together; it also stops at a ')' that closes no group of the term.
// `op` is the operator found, or NUL.
void ScanSumTerm(Budget& budget, std::string_view text, TextPosition start, TextPosition& stop,
                 ExprString& term, char& op);
void ScanProductFactor(Budget& budget, std::string_view text, TextPosition start,
                       TextPosition& stop, ExprString& factor);
void ScanQuotient(Budget& budget, std::string_view text, TextPosition start, TextPosition& stop,
                  ExprString& numerator);
void ScanPower(Budget& budget, std::string_view text, TextPosition start, TextPosition& stop,
               ExprString& piece);

// What one pass of the sum scan from position 1 tells of a text's top
// level. A text that is one term is split in turn at its first top-level
// '*', '/' and '^'; the scans for those would find what this pass saw, as
// long as no group lies deeper than they may go.
struct TopLevelSurvey {
  TextPosition sumStop = 0;
  char sumOperator = '\0';
  // Where the scan for '*', '/' or '^' from position 1 stops; meaningful
  // when the text is one term (sumStop lies behind it).
  TextPosition productStop = 0;
  TextPosition quotientStop = 0;
  TextPosition powerStop = 0;
  int deepestGroup = 0;  // the deepest nesting of groups the pass skipped

  [[nodiscard]] bool OneTerm(std::string_view text) const {
    return sumStop > static_cast<TextPosition>(text.size());
  }
  // The survey of the first term alone: the pass stopped behind it, and saw
  // nothing beyond it.
  [[nodiscard]] TopLevelSurvey OfFirstTerm() const {
    TopLevelSurvey first = *this;
    first.sumOperator = '\0';
    return first;
  }
};

// ScanSumTerm from position 1, cutting no term, with the survey. Guarded.
void SurveySumTerm(Budget& budget, std::string_view text, TopLevelSurvey& survey);
// The same for a term whose survey the scan that cut it already took: the
// survey is taken over when no group in it lies deeper than this scan may
// go, else the term is scanned, so that it fails exactly where it would.
namespace detail {
void GuardedSurveySumTerm(Budget& budget, std::string_view text, const TopLevelSurvey& known,
                          TopLevelSurvey& survey);
}  // namespace detail
// When the budget affords a scan as deep as the survey's groups, the survey
// is taken over here, without the routine's frame.
inline void SurveySumTerm(Budget& budget, std::string_view text, const TopLevelSurvey& known,
                          TopLevelSurvey& survey) {
  const auto groups = static_cast<std::uint32_t>(known.deepestGroup);
  if (!budget.Failed() && budget.Affords(cost_model::Scan(groups))) {
    survey = known;
    return;
  }
  detail::GuardedSurveySumTerm(budget, text, known, survey);
}
// ScanSumTerm, which also tells what SurveySumTerm would find in the term.
void ScanSumTerm(Budget& budget, std::string_view text, TextPosition start, TextPosition& stop,
                 ExprString& term, char& op, TopLevelSurvey& termSurvey);
// The stop of the scan for '*', '/' or '^' from position 1 of a surveyed
// text that is one term; the same as ScanProductFactor, ScanQuotient or
// ScanPower would report. Guarded.
namespace detail {
void GuardedSurveyedStop(Budget& budget, char op, std::string_view text,
                         const TopLevelSurvey& survey, TextPosition& stop);
}  // namespace detail
// When the budget affords a scan as deep as the survey's groups, the stop
// is the survey's, read here without the routine's frame.
inline void ScanSurveyedStop(Budget& budget, char op, std::string_view text,
                             const TopLevelSurvey& survey, TextPosition& stop) {
  const auto groups = static_cast<std::uint32_t>(survey.deepestGroup);
  if (!budget.Failed() && budget.Affords(cost_model::Scan(groups))) {
    stop = op == '*' ? survey.productStop : op == '/' ? survey.quotientStop : survey.powerStop;
    return;
  }
  detail::GuardedSurveyedStop(budget, op, text, survey, stop);
}

// The same scans from position 1 without cutting the piece, for the
// predicates. Guarded: under a shortage `stop` is left as it was.
void ScanSumTermStop(Budget& budget, std::string_view text, TextPosition& stop);
void ScanOperatorStop(Budget& budget, char op, std::string_view text, TextPosition& stop);

}  // namespace derive
