#include "notation/suggestion.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notation/common_notation.h"
#include "notation/fault_messages.h"
#include "notation/known_names.h"
#include "notation/letter_runs.h"
#include "notation/token.h"

namespace derive::notation {

namespace {

// A name the common notation reads where derive has another: an alias of a
// catalog function, or exp.
bool IsAlias(const KnownName& known) {
  if (known.meaning == Meaning::kExponential) return true;
  return known.meaning == Meaning::kFunction && known.typed != known.function->name;
}

// A letter right before '(' that is no known name reads as a product, but
// was most likely meant as a function nobody knows ("foo(x)").
bool HoldsUnknownFunction(const std::vector<Token>& words) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i].kind == TokenKind::kName && words[i + 1].kind == TokenKind::kOpen &&
        KnownNameCalled(words[i].text) == nullptr) {
      return true;
    }
  }
  return false;
}

// Whether the translation writes a '*' that the piece does not.
bool AddsProducts(const std::vector<Token>& words, std::string_view translation) {
  std::size_t typed = 0;
  for (const Token& word : words) typed += word.IsOperator('*') ? 1 : 0;
  return static_cast<std::size_t>(std::count(translation.begin(), translation.end(), '*')) > typed;
}

// What the common notation reads differently in `words`, for the hint's
// last words: the first alias, else the first other reading of its own;
// nothing when the difference is none of these.
std::optional<std::string> ReadingOf(const std::vector<Token>& words,
                                     std::string_view translation) {
  for (const Token& word : words) {
    const KnownName* known = word.kind == TokenKind::kName ? KnownNameCalled(word.text) : nullptr;
    if (known != nullptr && IsAlias(*known)) return std::string(known->typed);
  }
  for (const Token& word : words) {
    if (word.kind == TokenKind::kBar) return "|u| as abs(u)";
    if (word.kind == TokenKind::kDoubleStar) return "** as ^";
  }
  if (AddsProducts(words, translation)) return "implicit products";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SuggestionFor(std::string_view piece) {
  const Translation translation = FromCommon(piece);
  if (!translation.Ok() || translation.text == piece) return std::nullopt;
  const std::vector<Token> words = SplitIntoWords(Tokenize(piece));
  if (HoldsUnknownFunction(words)) return std::nullopt;
  const std::optional<std::string> reading = ReadingOf(words, translation.text);
  if (!reading) return std::nullopt;
  return "did you mean " + Quoted(translation.text) + "? --common reads " + *reading;
}

}  // namespace derive::notation
