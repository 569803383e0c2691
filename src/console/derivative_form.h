#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "byte_stream.h"
#include "derive/derive.h"
#include "evaluate.h"
#include "expression_report.h"

namespace derive::simplify {
class Arena;
}

namespace derive::console {

// The memory the simplifier makes its trees in, kept from one derivative to
// the next so that simplifying a line allocates nothing new. It serves the
// thread that writes the derivatives.
class SimplifierWorkspace {
 public:
  SimplifierWorkspace();
  ~SimplifierWorkspace();
  SimplifierWorkspace(const SimplifierWorkspace&) = delete;
  SimplifierWorkspace& operator=(const SimplifierWorkspace&) = delete;
  SimplifierWorkspace(SimplifierWorkspace&&) = delete;
  SimplifierWorkspace& operator=(SimplifierWorkspace&&) = delete;

  [[nodiscard]] simplify::Arena& Arena() const { return *arena_; }

 private:
  std::unique_ptr<simplify::Arena> arena_;
};

// What is shown of an expression: its derivative of which order (-n), as
// the engine writes it or simplified (-s), as text or as LaTeX (--latex).
struct DerivativeForm {
  bool simplified = false;
  bool latex = false;
  int order = 1;
  // --steps: each derivation's rules as a tree, after its derivative.
  bool steps = false;
  // -c: lines are read in the common notation, translated for the engine.
  bool common = false;
  // The variable of each order from the first (-v): as many letters as
  // the order, all x by default.
  std::string_view orderVariables = "x";
  // --at X: also the value of the function and of each derivative at X,
  // named as written on the command line.
  std::optional<simplify::Point> at;
  std::string_view atText;
  // Where -s and --latex make their trees; null: each derivative makes a
  // workspace of its own.
  SimplifierWorkspace* workspace = nullptr;
};

// "f", "f'", "f''", "f'''", then "f^(4)", "f^(5)", ...; order 0 is the
// function itself.
[[nodiscard]] std::string OrderName(int order);

// "f'(2) = 12", "f'(0) = undefined" where it has no real value, "overflow"
// where the value is too large for a double, or "unknown" when the text
// holds a constant other than e. `derivative` false: `text` is the function, read
// as derive reads an input.
void WriteValue(ByteSink& output, int order, std::string_view text, const DerivativeForm& form);

// Writes a derivative in the form asked for. A derivative that the
// simplifier cannot read, or whose numbers would not fit it, is written as
// the engine wrote it.
void WriteDerivative(ByteSink& output, std::string_view derivative, const DerivativeForm& form);

// The variable that order `order` (from 1) derives by.
[[nodiscard]] inline char VariableOf(const DerivativeForm& form, int order) {
  const auto index = static_cast<std::size_t>(order - 1);
  return index < form.orderVariables.size() ? form.orderVariables[index] : 'x';
}

// The text that the next order derives: the simplified form of `previous`
// when the form asks for it, else its text with its chains of quotients
// grouped as people read them (derive reads a/b/c as a/(b/c), but writes
// such chains for people).
[[nodiscard]] std::string NextOrderText(const Derivation& previous, const DerivativeForm& form);

}  // namespace derive::console
