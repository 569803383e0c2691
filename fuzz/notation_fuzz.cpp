// The notation library on arbitrary bytes: the syntax check and the
// translation never crash and locate their faults in the line; a
// translation is derive's language, fits the engine or is reported too
// long, reads back as itself, and survives the swap of a variable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "notation/notation.h"

namespace {

using derive::notation::SyntaxError;
using derive::notation::Translation;

// The fuzzer reports the input that made a check abort.
void Require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", invariant);
  std::abort();
}

void RequireInLine(const std::optional<SyntaxError>& fault, std::string_view line) {
  if (!fault) return;
  Require(fault->column >= 1 && fault->column <= static_cast<int>(line.size()) + 1,
          "a fault's column lies in the line or just behind it");
  Require(!fault->message.empty(), "a fault has a message");
}

void CheckTranslation(const Translation& translation) {
  Require(translation.text.size() <= derive::notation::kLongestTranslation,
          "a translation fits the engine");
  Require(!derive::notation::CheckSyntax(translation.text),
          "a translation passes the syntax check of derive's language");
  Require(derive::notation::FromCommon(translation.text).text == translation.text,
          "a translation reads back as itself");
  Require(derive::notation::UsesPi(translation.text) == translation.usesPi,
          "the text tells what the translation tells of pi");
  const derive::notation::SwappedText swapped =
      derive::notation::ToEngineVariable(translation.text, 't');
  if (swapped.error) return;
  Require(derive::notation::FromEngineVariable(swapped.text, swapped.swap) == translation.text,
          "mapping a swapped text back gives the text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  RequireInLine(derive::notation::CheckSyntax(line), line);
  Require(!derive::notation::PlainlyWellFormedForTests(line) ||
              !derive::notation::WholeSyntaxCheckForTests(line),
          "the fast path passes no line that the whole check faults");
  const Translation translation = derive::notation::FromCommon(line);
  RequireInLine(translation.error, line);
  if (translation.Ok()) {
    CheckTranslation(translation);
  } else {
    Require(translation.text.empty(), "a line not translated gives no text");
  }
  (void)derive::notation::SuggestionFor(line);
  return 0;
}
