#include "rules/template_fill.h"

#include "text/text_utils.h"

namespace derive {

bool FillTemplate(Budget& budget, ExprString& out, const Pattern& pattern,
                  std::initializer_list<TemplateArg> args) {
  std::array<std::string_view, kSlotCount + 1> texts{};
  for (const TemplateArg& arg : args) texts[static_cast<std::size_t>(arg.slot)] = arg.text;
  out.Clear();
  bool signsJoined = false;
  for (const Pattern::Piece& piece : pattern) {
    AppendJoined(budget, out, piece.literal, signsJoined);
    AppendJoined(budget, out, texts[static_cast<std::size_t>(piece.slot)], signsJoined);
  }
  return signsJoined;
}

}  // namespace derive
