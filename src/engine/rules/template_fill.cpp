#include "rules/template_fill.h"

#include "text/text_utils.h"

namespace derive {

namespace {

// The text given for `slot`, which is a slot; empty when none is.
// Templates name at most four slots, so a look along the arguments is the
// quickest way there.
std::string_view TextFor(Slot slot, const TemplateArgs& args) {
  if (args.first.slot == slot) return args.first.text;
  if (args.second.slot == slot) return args.second.text;
  if (args.third.slot == slot) return args.third.text;
  if (args.fourth.slot == slot) return args.fourth.text;
  return {};
}

}  // namespace

bool FillTemplate(Budget& budget, ExprString& out, const Pattern& pattern, TemplateArgs args) {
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
