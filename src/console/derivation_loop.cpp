#include "derivation_loop.h"

#include <memory>
#include <string_view>

#include "derive/expr_string.h"
#include "flushing_source.h"
#include "line_reader.h"
#include "stop_signals.h"

namespace derive::console {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Room for a line's answer without options (the line echoed and its
// derivative, 255 characters each, and their labels), taken before the
// first read so that a cycle asks for no memory.
constexpr std::size_t kAnswerBytes = 1024;

// For a person at a terminal: why the line has no derivative, and under a
// fault, the line with a caret at its place.
void WriteHints(Diagnostics& hints, const LineAnswer& answer, std::string_view line) {
  for (const LineDiagnostic& said : answer.diagnostics) {
    hints.Report(Location::None().AtColumn(said.column), said.message);
    if (said.column != 0) hints.ShowPlace(line, said.column);
  }
}

}  // namespace

int RunDerivationLoop(ByteSource& input, ByteSink& output, const DialogueSettings& settings) {
  std::unique_ptr<LineScratch> ownScratch;
  if (settings.scratch == nullptr) ownScratch = std::make_unique<LineScratch>();
  LineScratch& scratch = settings.scratch != nullptr ? *settings.scratch : *ownScratch;
  LineForm form = settings.form;
  form.mode = LineMode::kDialogue;
  form.hints = settings.hints != nullptr;
  FlushingSource flushingInput(input, output);
  LineReader reader(flushingInput);
  ExprString line;
  LineAnswer answer;
  answer.output.reserve(kAnswerBytes);
  for (;;) {
    if (!settings.promptDrawnByReader) output.Write(kPrompt);
    // A stop signal ends the dialogue as the end of its input would.
    const bool gotLine = StopSignal() == 0 && reader.ReadLine(line);
    if (output.Error() != 0) return 0;
    if (!gotLine) {
      output.Write(kLineEnd);
      output.Flush();
      return 0;
    }
    AnswerLine(form, scratch, line.View(), reader.LastLineCut(), answer);
    output.Write(answer.output);
    if (settings.hints != nullptr) WriteHints(*settings.hints, answer, line.View());
    if (answer.endsDialogue) {
      output.Flush();
      return 0;
    }
    if (output.Error() != 0) return 0;
  }
}

}  // namespace derive::console
