#include "rules/template_fill.h"

namespace derive {

void FillTemplate(Budget& budget, ExprString& out, const Pattern& pattern,
                  std::initializer_list<TemplateArg> args) {
  std::array<std::string_view, kSlotCount + 1> texts{};
  for (const TemplateArg& arg : args) texts[static_cast<std::size_t>(arg.slot)] = arg.text;
  out.Clear();
  bool fitted = true;
  for (const Pattern::Piece& piece : pattern) {
    fitted = out.Append(piece.literal) && fitted;
    fitted = out.Append(texts[static_cast<std::size_t>(piece.slot)]) && fitted;
  }
  budget.RequireFit(fitted);
}

}  // namespace derive
