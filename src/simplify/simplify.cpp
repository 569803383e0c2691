/*
 * Turns derivative text into simplified text, LaTeX or a value. Read builds a tree, and for
 * simplified output Canonical and ShortestForm rework it before LayOut arranges it for a writer;
 * evaluation goes straight from the tree to Evaluate. Trees live within the NodeScope opened at
 * the top of each function that takes an arena, so results leave as strings or a Value.
 */
#include "simplify.h"

#include "canonical.h"
#include "latex_writer.h"
#include "layout.h"
#include "normal_form.h"
#include "reader.h"
#include "regroup.h"
#include "text_writer.h"

namespace derive::simplify {

bool AppendSimplified(Arena& arena, std::string_view derivative, std::string& text) {
  const NodeScope scope(arena);
  const MaybeExpr read = Read(arena, derivative);
  if (!read) return false;
  const MaybeExpr canonical = Canonical(arena, *read);
  if (!canonical) return false;
  // The first write to `text` comes after both steps that can fail, so a false return has nothing
  // to undo.
  AppendTextOf(LayOut(arena, ShortestForm(arena, *canonical)), text);
  return true;
}

std::optional<std::string> Simplified(Arena& arena, std::string_view derivative) {
  std::string text;
  if (!AppendSimplified(arena, derivative, text)) return std::nullopt;
  return text;
}

std::optional<std::string> Simplified(std::string_view derivative) {
  Arena arena;
  return Simplified(arena, derivative);
}

Value ValueAt(Arena& arena, std::string_view text, Reading reading, const Point& point) {
  const NodeScope scope(arena);
  // Only input is regrouped before reading: 8/4/2 is 8/(4/2) = 4 as input, but (8/4)/2 = 1 as a
  // derivative.
  const MaybeExpr read = reading == Reading::kInput ? Read(arena, GroupQuotientsAsDeriveDoes(text))
                                                    : Read(arena, text);
  // What cannot be read has a value no one knows, not no value.
  if (!read) return {Value::Kind::kUnknown, 0.0};
  return Evaluate(*read, point);
}

Value ValueAt(std::string_view text, Reading reading, double x) {
  Arena arena;
  return ValueAt(arena, text, reading, Point(x));
}

std::optional<std::string> AsLatex(Arena& arena, std::string_view derivative, bool simplify) {
  const NodeScope scope(arena);
  const MaybeExpr read = Read(arena, derivative);
  if (!read) return std::nullopt;
  if (!simplify) return LatexOf(LayOutAsWritten(arena, *read));
  const MaybeExpr canonical = Canonical(arena, *read);
  if (!canonical) return std::nullopt;
  return LatexOf(LayOut(arena, ShortestForm(arena, *canonical)));
}

std::optional<std::string> AsLatex(std::string_view derivative, bool simplify) {
  Arena arena;
  return AsLatex(arena, derivative, simplify);
}

}  // namespace derive::simplify
