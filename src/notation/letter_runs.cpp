/*
 * Cuts name tokens into known names and single letters while the other tokens keep their order.
 * The words are views into the tokenized line, which must outlive them.
 */
#include "notation/letter_runs.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "notation/known_names.h"
#include "notation/token.h"

namespace derive::notation {

namespace {

void AppendWords(const Token& run, std::vector<Token>& words) {
  std::size_t at = 0;
  while (at < run.text.size()) {
    const std::string_view rest = run.text.substr(at);
    const KnownName* known = LongestKnownNameAt(rest);
    // At least 1, as no known name is empty, so the loop always advances. "xsin" at column 3 gives
    // x at 3 and sin at 4.
    const std::size_t length = known != nullptr ? known->typed.size() : 1;
    words.push_back({TokenKind::kName, rest.substr(0, length), run.column + static_cast<int>(at)});
    at += length;
  }
}

}  // namespace

std::vector<Token> SplitIntoWords(const std::vector<Token>& tokens) {
  std::vector<Token> words;
  words.reserve(tokens.size());
  for (const Token& token : tokens) {
    if (token.kind == TokenKind::kName) {
      AppendWords(token, words);
    } else {
      words.push_back(token);
    }
  }
  return words;
}

}  // namespace derive::notation
