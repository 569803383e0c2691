#pragma once

#include <string>
#include <string_view>

#include "derive/derive.h"
#include "derive/pipeline.h"
#include "expression.h"

namespace derive::pipeline {

// "f", "f'", "f''", "f'''", then "f^(4)", "f^(5)", ...; order 0 is the
// function itself.
[[nodiscard]] std::string OrderName(int order);

// "f'(2) = 12", "f'(0) = undefined" where it has no real value, "overflow"
// where the value is too large for a double, or "unknown" when the text
// holds a letter without a value. Order 0: `text` is the function, read as
// derive reads an input.
void WriteValue(std::string& output, simplify::Arena& arena, int order, std::string_view text,
                const LineForm& form);

// Writes a derivative in the form asked for. A derivative that the
// simplifier cannot read, or whose numbers would not fit it, is written as
// the engine wrote it.
void WriteDerivative(std::string& output, simplify::Arena& arena, std::string_view derivative,
                     const LineForm& form);

// The variable that order `order` (from 1) derives by.
[[nodiscard]] inline char VariableOf(const LineForm& form, int order) {
  const auto index = static_cast<std::size_t>(order - 1);
  return index < form.variables.size() ? form.variables[index] : 'x';
}

// The text that the next order derives: the simplified form of `previous`
// when the form asks for it, else its text with its chains of quotients
// grouped as people read them (derive reads a/b/c as a/(b/c), but writes
// such chains for people).
[[nodiscard]] std::string NextOrderText(simplify::Arena& arena, const Derivation& previous,
                                        const LineForm& form);

}  // namespace derive::pipeline
