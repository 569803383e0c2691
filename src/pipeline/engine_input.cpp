/*
 * Prepares the text the engine derives in two stages: a translation or an optional syntax check,
 * then the exchange of the order's variable with x. A stage that fails leaves a fault or a refusal
 * behind, which turns Derivable() false. Later orders start from the engine's own text and either
 * keep the swap in force or undo it and make another.
 */
#include "engine_input.h"

#include "derivative_text.h"
#include "notation/common_notation.h"
#include "notation/derive_syntax.h"

namespace derive::pipeline {

EngineInput EngineInput::Read(std::string_view line, const LineForm& form, bool checkSyntax) {
  EngineInput input;
  input.line_ = line;
  if (form.common) {
    notation::Translation translation = notation::FromCommon(line);
    if (translation.error) {
      input.fault_ = std::move(translation.error);
      return input;
    }
    if (translation.tooLong) {
      input.refusal_ = "its translation would pass 255 characters";
      return input;
    }
    input.people_ = std::move(translation.text);
    input.translated_ = true;
  } else if (checkSyntax) {
    input.fault_ = notation::CheckSyntax(line);
    if (input.fault_) return input;
  }
  input.SwapVariable(VariableOf(form, 1));
  return input;
}

EngineInput EngineInput::ForVariable(std::string_view people, char variable) {
  EngineInput input;
  input.line_ = people;
  input.SwapVariable(variable);
  return input;
}

void EngineInput::SwapVariable(char variable) {
  // For x nothing is exchanged: swapped_ stays false, so Text() gives the same view as People().
  if (variable == 'x') return;
  notation::SwappedText swapped = notation::ToEngineVariable(People(), variable);
  if (swapped.error) {
    refusal_ = std::move(*swapped.error);
    return;
  }
  text_ = std::move(swapped.text);
  swap_ = swapped.swap;
  swapped_ = true;
}

std::string ForPeople(std::string_view engineText, const notation::VariableSwap& swap) {
  if (swap.variable == 'x') return std::string(engineText);
  return notation::FromEngineVariable(engineText, swap);
}

EngineInput NextOrderInput(const std::string& nextText, const notation::VariableSwap& swap,
                           char variable) {
  // The text is already in the engine's letters here and is viewed in place, so nextText must
  // outlive the result.
  if (variable == swap.variable) {
    // The engine never writes the stand-in for x on its own: the swap
    // holds for the next order too.
    EngineInput same = EngineInput::ForVariable(nextText, 'x');
    same.swap_ = swap;
    return same;
  }
  // Another variable needs another swap, which starts from people's letters, so the old one is
  // undone first.
  EngineInput other;
  other.people_ = ForPeople(nextText, swap);
  other.translated_ = true;
  other.SwapVariable(variable);
  return other;
}

}  // namespace derive::pipeline
