/*
 * Each stage feeds the next: tokens, words, tree, derive's text, with a return at the first stage
 * that fails, so no partial text ever leaves FromCommon. The size is checked on the finished text,
 * because the writer adds parentheses that the typed line does not show.
 */
#include "notation/common_notation.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/functions.h"
#include "notation/common_reader.h"
#include "notation/derive_writer.h"
#include "notation/expression_tree.h"
#include "notation/known_names.h"
#include "notation/letter_runs.h"
#include "notation/token.h"

namespace derive::notation {

namespace {

bool TreeUsesPi(const ExpressionTree& tree) {
  for (const Node& node : tree.nodes) {
    if (node.kind == NodeKind::kLetter && IsPi(node.text)) return true;
  }
  return false;
}

Translation TooLong() {
  Translation translation;
  translation.tooLong = true;
  return translation;
}

}  // namespace

Translation FromCommon(std::string_view line) {
  const std::vector<Token> words = SplitIntoWords(Tokenize(line));
  CommonReading reading = ReadCommon(words, static_cast<int>(line.size()) + 1);
  if (reading.error) return {.error = std::move(reading.error)};
  if (reading.tooDeep) return TooLong();
  std::string text = WriteInDeriveLanguage(reading.tree);
  // Exactly 255 characters still pass.
  if (text.size() > kLongestTranslation) return TooLong();
  return {.text = std::move(text), .usesPi = TreeUsesPi(reading.tree)};
}

bool UsesPi(std::string_view text) {
  for (const Token& token : Tokenize(text)) {
    if (token.kind != TokenKind::kName) continue;
    std::string_view run = token.text;
    // Strips function names from the front: "sinpi" loses "sin" and leaves "pi", which matches,
    // while "sinx" leaves "x", which does not.
    while (const catalog::Function* function = LeadingFunction(run)) {
      run.remove_prefix(function->name.size());
    }
    if (IsPi(run)) return true;
  }
  return false;
}

}  // namespace derive::notation
