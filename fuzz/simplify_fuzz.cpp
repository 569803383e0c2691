// The simplifier alone, on the input read as a derivative and on the
// engine's derivative of it: many times faster than the whole console, so
// that a fault of the canonical form or the printer shows within minutes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "derive/derive.h"
#include "simplify.h"

namespace {

// The fuzzer reports the input that made a check abort.
void Require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", invariant);
  std::abort();
}

// What derive -s and --latex -s print for a text must themselves be read
// and printed alike: derive -n and the dialogue feed them back in.
void CheckSimplified(derive::simplify::Arena& arena, std::string_view text) {
  const std::optional<std::string> simplified = derive::simplify::Simplified(arena, text);
  const std::optional<std::string> latex = derive::simplify::AsLatex(arena, text, true);
  Require(simplified.has_value() == latex.has_value(),
          "a text simplifies exactly when it has a simplified LaTeX form");
  if (!simplified) return;
  Require(!simplified->empty(), "a simplified text is not empty");
  const std::optional<std::string> again = derive::simplify::Simplified(arena, *simplified);
  Require(again.has_value(), "a simplified text reads back");
  Require(*again == *simplified, "simplifying a simplified text changes nothing");
  Require(derive::simplify::AsLatex(arena, *simplified, true).has_value(),
          "a simplified text has a LaTeX form");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // One arena for the run, as derive -s keeps one for its lines.
  static derive::simplify::Arena arena;
  CheckSimplified(arena, bytes);
  bool failed = false;
  const derive::ExprString derivative = derive::DeriveExpression(
      derive::ExprString(bytes.substr(0, derive::ExprString::kCapacity)), failed);
  if (!failed) CheckSimplified(arena, derivative.View());
  return 0;
}
