#include "derivation_loop.h"

#include <memory>
#include <string>
#include <string_view>

#include "derive/derive.h"
#include "derive/expr_string.h"
#include "engine_input.h"
#include "expression_report.h"
#include "flushing_source.h"
#include "higher_orders.h"
#include "line_reader.h"
#include "notation/derive_syntax.h"
#include "steps_tree.h"
#include "stop_signals.h"

namespace derive::console {

namespace {

constexpr std::string_view kFailureLine = "ERROR";
constexpr std::string_view kStopWord = "end";
constexpr std::string_view kLineEnd = "\r\n";

// --at X: the value of order `order` on a line of its own.
void WriteValueLine(ByteSink& output, int order, std::string_view text,
                    const DialogueSettings& settings) {
  if (!settings.form.at) return;
  WriteValue(output, order, text, settings.form);
  output.Write(kLineEnd);
}

// --steps: the tree of the derivation of `input`, under the lines it
// explains.
void WriteStepLines(ByteSink& output, Engine& engine, const EngineInput& input,
                    const DialogueSettings& settings) {
  if (!settings.form.steps) return;
  WriteSteps(output, engine, input.Text(), settings.form.simplified, kLineEnd, input.Swap());
}

// Whether every order is by x, as without -v.
bool ByXAlone(const DerivativeForm& form) {
  return form.orderVariables.find_first_not_of('x') == std::string_view::npos;
}

// The letters a function of the dialogue is of: "y", or "x,y" for a mixed
// derivative.
std::string FunctionLetters(const DerivativeForm& form) {
  std::string letters;
  for (const char c : form.orderVariables) {
    if (letters.find(c) != std::string::npos) continue;
    if (!letters.empty()) letters += ',';
    letters += c;
  }
  return letters.empty() ? std::string("x") : letters;
}

// "f(x) = ", "f(y) = ".
void WriteEchoLabel(ByteSink& output, const DerivativeForm& form) {
  if (ByXAlone(form)) {
    output.Write("f(x) = ");
    return;
  }
  output.Write("f(" + FunctionLetters(form) + ") = ");
}

// "f'(x) = ", "f''(y) = "; a mixed derivative names its variables in turn:
// "f_xy = ".
void WriteResultLabel(ByteSink& output, int order, const DerivativeForm& form) {
  if (ByXAlone(form)) {
    output.Write(order == 1 ? std::string_view("f'") : std::string_view(OrderName(order)));
    output.Write("(x) = ");
    return;
  }
  const std::string letters = FunctionLetters(form);
  if (letters.find(',') == std::string::npos) {
    output.Write(OrderName(order) + "(" + letters + ") = ");
    return;
  }
  output.Write("f_" + std::string(form.orderVariables.substr(0, static_cast<std::size_t>(order))) +
               " = ");
}

// One result line for each order after the first, until one has no
// derivative: "ERROR" for a derivation that failed, nothing for one
// without a rule.
void WriteHigherOrders(Engine& engine, const Derivation& first, const EngineInput& input,
                       const DialogueSettings& settings, ByteSink& output) {
  ForEachHigherOrder(engine, first, input.Swap(), settings.form,
                     [&](int order, const EngineInput& next, const Derivation& derivation) {
                       if (derivation.failed) {
                         output.Write(kFailureLine);
                         output.Write(kLineEnd);
                       } else if (HasDerivative(derivation)) {
                         const PeopleText shown(derivation.text.View(), next.Swap());
                         WriteResultLabel(output, order, settings.form);
                         WriteDerivative(output, shown.View(), settings.form);
                         output.Write(kLineEnd);
                         WriteValueLine(output, order, shown.View(), settings);
                       }
                       if (next.Derivable()) WriteStepLines(output, engine, next, settings);
                     });
}

// The result line of the first derivative, its steps, then the higher
// orders.
void WriteDerivatives(ByteSink& output, Engine& engine, const EngineInput& input,
                      const Derivation& derivation, const DialogueSettings& settings) {
  const ExprString& DerivativeText = derivation.text;
  if (!DerivativeText.Empty()) {
    const PeopleText shown(DerivativeText.View(), input.Swap());
    WriteResultLabel(output, 1, settings.form);
    WriteDerivative(output, shown.View(), settings.form);
    output.Write(kLineEnd);
    if (HasDerivative(derivation)) WriteValueLine(output, 1, shown.View(), settings);
  }
  WriteStepLines(output, engine, input, settings);
  if (!DerivativeText.Empty()) WriteHigherOrders(engine, derivation, input, settings, output);
}

// For a person at a terminal: the line's first fault with its place, or why
// it has no derivative.
void Hint(Diagnostics& hints, const ExprString& line, bool cut, const EngineInput& input,
          const Derivation& derivation, const DerivativeForm& form) {
  std::optional<notation::SyntaxError> fault = input.Fault();
  if (!fault && !form.common) fault = notation::CheckSyntax(line.View());
  if (fault || !input.Refusal().empty()) {
    ReportUnread(hints, Location::None(), fault, input.Refusal());
    if (fault) hints.ShowPlace(line.View(), static_cast<std::size_t>(fault->column));
    return;
  }
  ReportExpression(hints, Location::None(), InputUnit::kLine, line, cut, derivation, input.Swap(),
                   form.common);
}

}  // namespace

int RunDerivationLoop(ByteSource& input, ByteSink& output, const DialogueSettings& settings) {
  std::unique_ptr<Engine> ownEngine;
  if (settings.engine == nullptr) ownEngine = std::make_unique<Engine>();
  Engine& engine = settings.engine != nullptr ? *settings.engine : *ownEngine;
  FlushingSource flushingInput(input, output);
  LineReader reader(flushingInput);
  ExprString InputLine;
  bool LineFailed = false;
  for (;;) {
    LineFailed = false;
    if (!settings.promptDrawnByReader) output.Write(kPrompt);
    // A stop signal ends the dialogue as the end of its input would.
    const bool gotLine = StopSignal() == 0 && reader.ReadLine(InputLine);
    if (output.Error() != 0) return 0;
    if (!gotLine) {
      output.Write(kLineEnd);
      output.Flush();
      return 0;
    }

    const EngineInput read = EngineInput::Read(InputLine.View(), settings.form, false);
    const Derivation derivation = read.Derivable() ? engine.Derive(read.Text()) : Derivation{};
    LineFailed = derivation.failed || !read.Derivable();
    if (LineFailed) {
      output.Write(kFailureLine);
      output.Write(kLineEnd);
      if (read.Derivable()) WriteStepLines(output, engine, read, settings);
    } else {
      WriteEchoLabel(output, settings.form);
      output.Write(InputLine.View());
      output.Write(kLineEnd);
      if (HasDerivative(derivation)) WriteValueLine(output, 0, read.People(), settings);
      // -n 0 shows the function alone.
      if (settings.form.order > 0) WriteDerivatives(output, engine, read, derivation, settings);
    }
    if (settings.hints != nullptr) {
      Hint(*settings.hints, InputLine, reader.LastLineCut(), read, derivation, settings.form);
    }

    if (InputLine == kStopWord) {
      output.Flush();
      return 0;
    }
    if (output.Error() != 0) return 0;
  }
}

}  // namespace derive::console
