#include "completion_key.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "function_completion.h"

namespace derive::console {

namespace {

// When libedit cannot tell the terminal's width.
constexpr int kDefaultWidth = 80;

// The letters just before the cursor: the start of a function's name.
std::string WordBeforeCursor(const LineInfoW& line) {
  const auto isLetter = [](wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
  };
  const wchar_t* start = line.cursor;
  while (start > line.buffer && isLetter(start[-1])) --start;
  std::string word;
  for (const wchar_t* at = start; at < line.cursor; ++at) word.push_back(static_cast<char>(*at));
  return word;
}

// Whether an opening parenthesis is under the cursor already, so that a
// completed name needs none.
bool ParenthesisFollows(const LineInfoW& line) {
  return line.cursor < line.lastchar && *line.cursor == L'(';
}

// The names on the rows below the line, and the line drawn again under them.
void ListNames(EditLine* editor, const std::vector<std::string_view>& names) {
  int width = kDefaultWidth;
  el_get(editor, EL_GETTC, "co", &width);
  FILE* out = nullptr;
  el_get(editor, EL_GETFP, 1, &out);
  std::fputc('\n', out);
  std::fputs(NameColumns(names, width).c_str(), out);
  // The display is taken as cleared: the prompt and the line are drawn
  // where the list has left the cursor, at the start of a row.
  el_set(editor, EL_REFRESH);
}

}  // namespace

unsigned char CompleteFunctionNameKey(EditLine* editor, int /*key*/) {
  const LineInfoW* line = el_wline(editor);
  const FunctionCompletion completion = CompleteFunctionName(WordBeforeCursor(*line));
  if (completion.names.empty()) return CC_ERROR;
  const bool unique = completion.names.size() == 1;
  std::string addition(completion.addition);
  if (unique && !ParenthesisFollows(*line)) addition.push_back('(');
  if (addition.empty() && !unique) {
    ListNames(editor, completion.names);
    return CC_NORM;
  }
  if (!addition.empty() && el_insertstr(editor, addition.c_str()) != 0) return CC_ERROR;
  return unique ? CC_REFRESH : CC_REFRESH_BEEP;
}

}  // namespace derive::console
