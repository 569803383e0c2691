/*
 * Derives the function as plain text, reads the claimed derivative, and compares the two by value.
 * Control passes three gates in turn: the function must have a derivative, the claim must be
 * readable in the form's notation, and the comparison must find them equal. The first gate that
 * fails reports its reason and ends the check, so a fault in the function hides one in the claim.
 */
#include "check_mode.h"

#include <optional>
#include <string>
#include <utility>

#include "answer_output.h"
#include "check/answer_check.h"
#include "expression.h"
#include "notation/common_notation.h"
#include "notation/derive_syntax.h"

namespace derive::console {

namespace {

// The claimed derivative in derive's language, or nothing once its fault
// is said.
std::optional<std::string> ClaimRead(std::string_view claimed, const LineForm& form,
                                     Diagnostics& diagnostics) {
  const Location where = Location::Argument(2);
  if (!form.common) {
    if (const std::optional<notation::SyntaxError> fault = notation::CheckSyntax(claimed)) {
      diagnostics.Report(where.AtColumn(static_cast<std::size_t>(fault->column)), fault->message);
      return std::nullopt;
    }
    return std::string(claimed);
  }
  notation::Translation translation = notation::FromCommon(claimed);
  if (translation.error) {
    diagnostics.Report(where.AtColumn(static_cast<std::size_t>(translation.error->column)),
                       translation.error->message);
    return std::nullopt;
  }
  if (translation.tooLong) {
    diagnostics.Report(where, "its translation would pass 255 characters");
    return std::nullopt;
  }
  return std::move(translation.text);
}

}  // namespace

ExitStatus CheckDerivative(std::string_view function, std::string_view claimed,
                           const LineForm& form, Diagnostics& diagnostics) {
  // The derivative as arguments mode writes it, as the engine means it;
  // with -s, or where a plain text of some order passes 255 characters,
  // each order derived from the simplified one before, as -s -n does.
  LineForm plain = form;
  // The output is cut up below, so whatever would add to the derivative or restyle it is turned
  // off; order, variables and notation stay as the caller set them.
  plain.mode = LineMode::kArguments;
  plain.latex = false;
  plain.steps = false;
  plain.at.clear();
  LineScratch scratch;
  LineAnswer expected = AnswerLine(plain, scratch, function);
  if (expected.status != 0 && !plain.simplified && plain.order > 1) {
    plain.simplified = true;
    LineAnswer shorter = AnswerLine(plain, scratch, function);
    // If the second try fails too, the first answer is kept, and its diagnostics are the ones
    // reported.
    if (shorter.status == 0) expected = std::move(shorter);
  }
  if (expected.status != 0) {
    ReportSaid(expected, Location::Argument(1), diagnostics);
    return ExitStatus::kNoDerivative;
  }
  const std::optional<std::string> read = ClaimRead(claimed, form, diagnostics);
  if (!read) return ExitStatus::kNoDerivative;
  // Drops the line end; without a newline, find gives npos and the whole output is taken. The view
  // points into `expected`, which must stay unchanged until the check is done.
  const std::string_view derivative =
      std::string_view(expected.output).substr(0, expected.output.find('\n'));
  // For order 2 and variables "xy", index 1 gives y; with "x" alone, index 1 is past the end and x
  // is taken.
  const auto last = static_cast<std::size_t>(form.order - 1);
  const char variable = last < form.variables.size() ? form.variables[last] : 'x';
  simplify::Arena arena;
  const check::AnswerCheck check = check::CheckAnswer(arena, derivative, *read, variable);
  switch (check.verdict) {
    case check::Verdict::kEqual:
      return ExitStatus::kSuccess;
    case check::Verdict::kDifferent:
      diagnostics.Report(Location::None(), check::DescribeDifference(*check.difference, variable));
      break;
    case check::Verdict::kUnreadable:
      diagnostics.Report(Location::Argument(2), "no expression whose values derive can work out");
      break;
    case check::Verdict::kUndecided:
      diagnostics.Report(Location::None(),
                         "too few points where the derivative has a value to tell");
      break;
  }
  return ExitStatus::kNoDerivative;
}

}  // namespace derive::console
