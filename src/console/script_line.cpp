#include "script_line.h"

#include <string>
#include <utility>
#include <vector>

#include "derive/derive.h"
#include "engine_input.h"
#include "higher_orders.h"
#include "steps_tree.h"

namespace derive::console {

namespace {

// -n 0: the expression itself in the form asked for, and its value; the
// warnings on its text as for a derivative.
bool WriteExpressionLine(const EngineInput& input, const ExprString& expression, bool cut,
                         const Location& where, InputUnit unit, const DerivativeForm& form,
                         ByteSink& output, Diagnostics& diagnostics) {
  Derivation itself;
  itself.text = ExprString(input.People());
  if (expression.Empty()) {
    itself.failed = true;
    itself.cause = FailureCause::kEmptyInput;
  } else {
    WriteDerivative(output, input.People(), form);
    if (form.at) {
      output.Write("\t");
      WriteValue(output, 0, input.People(), form);
    }
  }
  output.Write("\n");
  return ReportExpression(diagnostics, where, unit, expression, cut, itself);
}

}  // namespace

bool WriteDerivativeLine(Engine& engine, const ExprString& expression, bool cut,
                         const Location& where, InputUnit unit, const DerivativeForm& form,
                         ByteSink& output, Diagnostics& diagnostics) {
  const EngineInput input = EngineInput::Read(expression.View(), form, true);
  const Derivation first = input.Derivable() ? engine.Derive(input.Text()) : Derivation{};
  return WriteDerivativeLine(engine, input, first, expression, cut, where, unit, form, output,
                             diagnostics);
}

bool WriteDerivativeLine(Engine& engine, const EngineInput& input, const Derivation& first,
                         const ExprString& expression, bool cut, const Location& where,
                         InputUnit unit, const DerivativeForm& form, ByteSink& output,
                         Diagnostics& diagnostics) {
  if (!input.Derivable() && !expression.Empty()) {
    output.Write("\n");
    if (cut) ReportCut(diagnostics, where, unit);
    ReportUnread(diagnostics, where, input.Fault(), input.Refusal());
    return false;
  }
  if (form.order == 0) {
    return WriteExpressionLine(input, expression, cut, where, unit, form, output, diagnostics);
  }
  // The texts of the orders are kept only for their values, and the texts
  // they were derived from, with their swaps, only for their steps.
  Derivation derivation = first;
  notation::VariableSwap swap = input.Swap();
  std::vector<std::string> orders;
  std::vector<std::pair<std::string, notation::VariableSwap>> stepTexts;
  if (form.at) orders.push_back(ForPeople(derivation.text.View(), swap));
  if (form.steps) stepTexts.emplace_back(input.Text(), swap);
  std::string refusal;
  ForEachHigherOrder(engine, first, swap, form,
                     [&](int /*order*/, const EngineInput& next, const Derivation& derived) {
                       derivation = derived;
                       if (!next.Derivable()) {
                         refusal = next.Refusal();
                         return;
                       }
                       swap = next.Swap();
                       if (form.steps) stepTexts.emplace_back(next.Text(), swap);
                       if (form.at) orders.push_back(ForPeople(derived.text.View(), swap));
                     });
  // A text with a piece that no rule knows is no derivative ("cosn(x)*").
  const bool derived = refusal.empty() && HasDerivative(derivation);
  if (derived) {
    WriteDerivative(output, PeopleText(derivation.text.View(), swap).View(), form);
    // --at: the values on the same line, after tabs, so that the output
    // keeps one line per expression.
    if (form.at) {
      output.Write("\t");
      WriteValue(output, 0, input.People(), form);
      for (std::size_t k = 0; k < orders.size(); ++k) {
        output.Write("\t");
        WriteValue(output, static_cast<int>(k + 1), orders[k], form);
      }
    }
  }
  output.Write("\n");
  for (const auto& [text, textSwap] : stepTexts) {
    WriteSteps(output, engine, text, form.simplified, "\n", textSwap);
  }
  if (!refusal.empty()) {
    diagnostics.Report(where, refusal);
    return false;
  }
  ReportExpression(diagnostics, where, unit, expression, cut, derivation, swap, form.common);
  return derived;
}

}  // namespace derive::console
