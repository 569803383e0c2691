#include "rules/template_fill.h"

#include "text/text_utils.h"

namespace derive {

void FillTemplate(ExprString& out, std::string_view pattern,
                  std::initializer_list<TemplateArg> args) {
  out.Clear();
  while (!pattern.empty()) {
    const std::size_t open = pattern.find('{');
    AppendText(out, pattern.substr(0, open));
    if (open == std::string_view::npos) return;
    const std::size_t close = pattern.find('}', open);
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    for (const TemplateArg& arg : args) {
      if (arg.name == name) AppendText(out, arg.text);
    }
    pattern.remove_prefix(close + 1);
  }
}

}  // namespace derive
