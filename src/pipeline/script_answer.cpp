#include <string>
#include <utility>
#include <vector>

#include "derivative_text.h"
#include "derive/derive.h"
#include "engine_input.h"
#include "expression_report.h"
#include "higher_orders.h"
#include "line_answers.h"
#include "steps_tree.h"

namespace derive::pipeline {

namespace {

constexpr std::string_view kLineEnd = "\n";

// -n 0: the expression itself in the form asked for, and its value; the
// warnings on its text as for a derivative. A line that holds nothing (in
// the common notation, blanks alone) is an empty one, without values.
bool AnswerExpressionItself(const LineForm& form, LineScratch::Parts& scratch,
                            const EngineInput& input, const ExprString& expression, bool cut,
                            LineAnswer& answer) {
  Derivation itself;
  itself.text = ExprString(input.People());
  if (expression.Empty() || itself.text.Empty()) {
    itself.failed = true;
    itself.cause = FailureCause::kEmptyInput;
  } else {
    WriteDerivative(answer.output, scratch.arena, input.People(), form);
    if (!form.at.empty()) {
      answer.output += '\t';
      WriteValue(answer.output, scratch.arena, 0, input.People(), form);
    }
  }
  answer.output += kLineEnd;
  return ReportExpression(answer.diagnostics, UnitOf(form), expression, cut, itself);
}

bool AnswerDerivatives(const LineForm& form, LineScratch::Parts& scratch,
                       const ExprString& expression, bool cut, LineAnswer& answer) {
  std::string& output = answer.output;
  Said& said = answer.diagnostics;
  const EngineInput input = EngineInput::Read(expression.View(), form, true);
  if (!input.Derivable() && !expression.Empty()) {
    output += kLineEnd;
    if (cut) ReportCut(said, UnitOf(form));
    ReportUnread(said, input.Fault(), input.Refusal());
    return false;
  }
  if (form.order == 0) {
    return AnswerExpressionItself(form, scratch, input, expression, cut, answer);
  }
  const Derivation first = input.Derivable() ? scratch.engine.Derive(input.Text()) : Derivation{};
  // The texts of the orders are kept only for their values, and the texts
  // they were derived from, with their swaps, only for their steps.
  const bool values = !form.at.empty();
  Derivation derivation = first;
  notation::VariableSwap swap = input.Swap();
  std::vector<std::string> orders;
  std::vector<std::pair<std::string, notation::VariableSwap>> stepTexts;
  if (values) orders.push_back(ForPeople(derivation.text.View(), swap));
  if (form.steps) stepTexts.emplace_back(input.Text(), swap);
  std::string refusal;
  ForEachHigherOrder(scratch, first, swap, form,
                     [&](int /*order*/, const EngineInput& next, const Derivation& derived) {
                       derivation = derived;
                       if (!next.Derivable()) {
                         refusal = next.Refusal();
                         return;
                       }
                       swap = next.Swap();
                       if (form.steps) stepTexts.emplace_back(next.Text(), swap);
                       if (values) orders.push_back(ForPeople(derived.text.View(), swap));
                     });
  // A text with a piece that no rule knows is no derivative ("cosn(x)*").
  const bool derived = refusal.empty() && HasDerivative(derivation);
  if (derived) {
    WriteDerivative(output, scratch.arena, PeopleText(derivation.text.View(), swap).View(), form);
    // --at: the values on the same line, after tabs, so that the output
    // keeps one line per expression.
    if (values) {
      output += '\t';
      WriteValue(output, scratch.arena, 0, input.People(), form);
      for (std::size_t k = 0; k < orders.size(); ++k) {
        output += '\t';
        WriteValue(output, scratch.arena, static_cast<int>(k + 1), orders[k], form);
      }
    }
  }
  output += kLineEnd;
  for (const auto& [text, textSwap] : stepTexts) {
    WriteSteps(output, scratch, text, form.simplified, kLineEnd, textSwap);
  }
  if (!refusal.empty()) {
    said.push_back({0, std::move(refusal)});
    return false;
  }
  ReportExpression(said, UnitOf(form), expression, cut, derivation, swap, form.common);
  return derived;
}

}  // namespace

void AnswerScriptLine(const LineForm& form, LineScratch::Parts& scratch,
                      const ExprString& expression, bool cut, LineAnswer& answer) {
  answer.status = AnswerDerivatives(form, scratch, expression, cut, answer) ? 0 : 1;
}

}  // namespace derive::pipeline
