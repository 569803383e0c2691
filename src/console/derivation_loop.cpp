#include "derivation_loop.h"

#include <string>
#include <string_view>

#include "derive/derive.h"
#include "derive/expr_string.h"
#include "expression_report.h"
#include "flushing_source.h"
#include "line_reader.h"

namespace derive::console {

namespace {

constexpr std::string_view kEchoStart = "f(x) = ";
constexpr std::string_view kResultStart = "f'(x) = ";
constexpr std::string_view kFailureLine = "ERROR";
constexpr std::string_view kStopWord = "end";
constexpr std::string_view kLineEnd = "\r\n";

// The start of the result line of a higher order: f'' and f''' with
// primes, then f^(4), f^(5), ...
std::string ResultStart(int order) {
  std::string start = "f";
  if (order <= 3) {
    start.append(static_cast<std::size_t>(order), '\'');
  } else {
    start += "^(";
    start += std::to_string(order);
    start += ')';
  }
  start += "(x) = ";
  return start;
}

// One result line for each order after the first, until one has no
// derivative: "ERROR" for a derivation that failed, nothing for one
// without a rule.
void WriteHigherOrders(const Derivation& first, const DialogueSettings& settings,
                       ByteSink& output) {
  Derivation derivation = first;
  for (int order = 2; order <= settings.form.order && HasDerivative(derivation); ++order) {
    derivation = DeriveNextOrder(settings.engine, derivation, settings.form);
    if (derivation.failed) {
      output.Write(kFailureLine);
      output.Write(kLineEnd);
      return;
    }
    if (!HasDerivative(derivation)) return;
    output.Write(ResultStart(order));
    WriteDerivative(output, derivation.text.View(), settings.form);
    output.Write(kLineEnd);
  }
}

}  // namespace

int RunDerivationLoop(ByteSource& input, ByteSink& output, const DialogueSettings& settings) {
  FlushingSource flushingInput(input, output);
  LineReader reader(flushingInput);
  ExprString InputLine;
  bool LineFailed = false;
  for (;;) {
    LineFailed = false;
    if (!settings.promptDrawnByReader) output.Write(kPrompt);
    const bool gotLine = reader.ReadLine(InputLine);
    if (output.Error() != 0) return 0;
    if (!gotLine) {
      output.Write(kLineEnd);
      output.Flush();
      return 0;
    }

    const Derivation derivation =
        settings.engine != nullptr ? settings.engine->Derive(InputLine) : Derive(InputLine);
    const ExprString& DerivativeText = derivation.text;
    LineFailed = derivation.failed;
    if (LineFailed) {
      output.Write(kFailureLine);
      output.Write(kLineEnd);
    } else {
      output.Write(kEchoStart);
      output.Write(InputLine.View());
      output.Write(kLineEnd);
      if (!DerivativeText.Empty()) {
        output.Write(kResultStart);
        WriteDerivative(output, DerivativeText.View(), settings.form);
        output.Write(kLineEnd);
        WriteHigherOrders(derivation, settings, output);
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
