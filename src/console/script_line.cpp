#include "script_line.h"

#include <string>
#include <vector>

#include "derive/derive.h"
#include "steps_tree.h"

namespace derive::console {

namespace {

// -n 0: the expression itself in the form asked for, and its value; the
// warnings on its text as for a derivative.
bool WriteExpressionLine(const ExprString& expression, bool cut, const Location& where,
                         InputUnit unit, const DerivativeForm& form, ByteSink& output,
                         Diagnostics& diagnostics) {
  Derivation itself;
  itself.text = expression;
  if (expression.Empty()) {
    itself.failed = true;
    itself.cause = FailureCause::kEmptyInput;
  } else {
    WriteDerivative(output, expression.View(), form);
    if (form.at) {
      output.Write("\t");
      WriteValue(output, 0, expression.View(), form);
    }
  }
  output.Write("\n");
  return ReportExpression(diagnostics, where, unit, expression, cut, itself);
}

}  // namespace

bool WriteDerivativeLine(Engine& engine, const ExprString& expression, bool cut,
                         const Location& where, InputUnit unit, const DerivativeForm& form,
                         ByteSink& output, Diagnostics& diagnostics) {
  return WriteDerivativeLine(engine, engine.Derive(expression), expression, cut, where, unit, form,
                             output, diagnostics);
}

bool WriteDerivativeLine(Engine& engine, const Derivation& first, const ExprString& expression,
                         bool cut, const Location& where, InputUnit unit,
                         const DerivativeForm& form, ByteSink& output, Diagnostics& diagnostics) {
  if (form.order == 0) {
    return WriteExpressionLine(expression, cut, where, unit, form, output, diagnostics);
  }
  // The texts of the orders are kept only for their values, and the texts
  // they were derived from only for their steps.
  Derivation derivation = first;
  std::vector<ExprString> orders;
  std::vector<std::string> stepTexts;
  if (form.at) orders.push_back(derivation.text);
  if (form.steps) stepTexts.emplace_back(expression.View());
  ForEachHigherOrder(engine, first, form,
                     [&](int /*order*/, std::string_view derivedFrom, const Derivation& next) {
                       if (form.steps) stepTexts.emplace_back(derivedFrom);
                       if (form.at) orders.push_back(next.text);
                       derivation = next;
                     });
  // A text with a piece that no rule knows is no derivative ("cosn(x)*").
  const bool derived = HasDerivative(derivation);
  if (derived) {
    WriteDerivative(output, derivation.text.View(), form);
    // --at: the values on the same line, after tabs, so that the output
    // keeps one line per expression.
    if (form.at) {
      output.Write("\t");
      WriteValue(output, 0, expression.View(), form);
      for (std::size_t k = 0; k < orders.size(); ++k) {
        output.Write("\t");
        WriteValue(output, static_cast<int>(k + 1), orders[k].View(), form);
      }
    }
  }
  output.Write("\n");
  for (const std::string& text : stepTexts) WriteSteps(output, engine, text, form.simplified, "\n");
  ReportExpression(diagnostics, where, unit, expression, cut, derivation);
  return derived;
}

}  // namespace derive::console
