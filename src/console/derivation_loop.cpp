#include "derivation_loop.h"

#include <memory>
#include <string>
#include <string_view>

#include "derive/derive.h"
#include "derive/expr_string.h"
#include "expression_report.h"
#include "flushing_source.h"
#include "line_reader.h"
#include "steps_tree.h"
#include "stop_signals.h"

namespace derive::console {

namespace {

constexpr std::string_view kEchoStart = "f(x) = ";
constexpr std::string_view kResultStart = "f'(x) = ";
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

// --steps: the tree of the derivation of `text`, under the lines it
// explains.
void WriteStepLines(ByteSink& output, Engine& engine, std::string_view text,
                    const DialogueSettings& settings) {
  if (!settings.form.steps) return;
  WriteSteps(output, engine, text, settings.form.simplified, kLineEnd);
}

// One result line for each order after the first, until one has no
// derivative: "ERROR" for a derivation that failed, nothing for one
// without a rule.
void WriteHigherOrders(Engine& engine, const Derivation& first, const DialogueSettings& settings,
                       ByteSink& output) {
  ForEachHigherOrder(engine, first, settings.form,
                     [&](int order, std::string_view derivedFrom, const Derivation& derivation) {
                       if (derivation.failed) {
                         output.Write(kFailureLine);
                         output.Write(kLineEnd);
                       } else if (HasDerivative(derivation)) {
                         output.Write(OrderName(order));
                         output.Write("(x) = ");
                         WriteDerivative(output, derivation.text.View(), settings.form);
                         output.Write(kLineEnd);
                         WriteValueLine(output, order, derivation.text.View(), settings);
                       }
                       WriteStepLines(output, engine, derivedFrom, settings);
                     });
}

// The result line of the first derivative, its steps, then the higher
// orders.
void WriteDerivatives(ByteSink& output, Engine& engine, std::string_view function,
                      const Derivation& derivation, const DialogueSettings& settings) {
  const ExprString& DerivativeText = derivation.text;
  if (!DerivativeText.Empty()) {
    output.Write(kResultStart);
    WriteDerivative(output, DerivativeText.View(), settings.form);
    output.Write(kLineEnd);
    if (HasDerivative(derivation)) WriteValueLine(output, 1, DerivativeText.View(), settings);
  }
  WriteStepLines(output, engine, function, settings);
  if (!DerivativeText.Empty()) WriteHigherOrders(engine, derivation, settings, output);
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

    const Derivation derivation = engine.Derive(InputLine);
    LineFailed = derivation.failed;
    if (LineFailed) {
      output.Write(kFailureLine);
      output.Write(kLineEnd);
      WriteStepLines(output, engine, InputLine.View(), settings);
    } else {
      output.Write(kEchoStart);
      output.Write(InputLine.View());
      output.Write(kLineEnd);
      if (HasDerivative(derivation)) WriteValueLine(output, 0, InputLine.View(), settings);
      // -n 0 shows the function alone.
      if (settings.form.order > 0) {
        WriteDerivatives(output, engine, InputLine.View(), derivation, settings);
      }
    }
    if (settings.hints != nullptr) {
      ReportExpression(*settings.hints, Location::None(), InputUnit::kLine, InputLine,
                       reader.LastLineCut(), derivation);
    }

    if (InputLine == kStopWord) {
      output.Flush();
      return 0;
    }
    if (output.Error() != 0) return 0;
  }
}

}  // namespace derive::console
