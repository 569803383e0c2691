#include "rules/template_fill.h"

#include "text/text_utils.h"

namespace derive {

namespace {

// Patterns and names are a few characters long: plain loops beat calls into
// the library here.
std::size_t Find(std::string_view text, char c, std::size_t from) {
  while (from < text.size() && text[from] != c) ++from;
  return from;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

void FillTemplate(Budget& budget, ExprString& out, std::string_view pattern,
                  std::initializer_list<TemplateArg> args) {
  out.Clear();
  std::size_t literal = 0;  // where the literal text not yet written begins
  for (std::size_t open = Find(pattern, '{', 0); open < pattern.size();
       open = Find(pattern, '{', literal)) {
    const std::size_t close = Find(pattern, '}', open);
    AppendText(budget, out, pattern.substr(literal, open - literal));
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    for (const TemplateArg& arg : args) {
      if (SameName(arg.name, name)) AppendText(budget, out, arg.text);
    }
    literal = close + 1;
    if (literal >= pattern.size()) return;
  }
  AppendText(budget, out, pattern.substr(literal));
}

}  // namespace derive
