#include "rules/template_fill.h"

#include "text/text_utils.h"

namespace derive {

namespace {

// The text given for `slot`; empty when none is. Templates name at most four
// slots, so a look along the arguments is the quickest way there.
std::string_view TextFor(Slot slot, std::initializer_list<TemplateArg> args) {
  for (const TemplateArg& arg : args) {
    if (arg.slot == slot) return arg.text;
  }
  return {};
}

}  // namespace

bool FillTemplate(Budget& budget, ExprString& out, const Pattern& pattern,
                  std::initializer_list<TemplateArg> args) {
  out.Clear();
  bool signsJoined = false;
  for (const Pattern::Piece& piece : pattern) {
    AppendJoined(budget, out, piece.literal, signsJoined);
    if (piece.slot != Slot::kNone)
      AppendJoined(budget, out, TextFor(piece.slot, args), signsJoined);
  }
  return signsJoined;
}

}  // namespace derive
