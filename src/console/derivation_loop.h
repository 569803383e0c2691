#pragma once

#include <string_view>

#include "byte_stream.h"
#include "derive/pipeline.h"
#include "diagnostics.h"

namespace derive::console {

// The prompt of every cycle: 52 characters, the last a space, no line end.
inline constexpr std::string_view kPrompt = "Give an expression to derive or type 'end' to exit: ";

// How the dialogue meets a person at a terminal; by default it meets none.
struct DialogueSettings {
  // What answers the lines; null: one of the dialogue's own.
  LineScratch* scratch = nullptr;
  // The line editor draws the prompt itself, so the loop must not.
  bool promptDrawnByReader = false;
  // Hints on why a line has no derivative go to these diagnostics (the
  // dialogue's own output never changes).
  Diagnostics* hints = nullptr;
  // How the result lines show the derivatives; its mode is the dialogue's
  // whatever it says.
  LineForm form;
};

// The console dialogue: prompts for an expression, reads one line, prints it
// and its derivative (or "ERROR"), and repeats until the line is "end" or
// the input ends, or a stop signal has come (which it takes as the end of
// the input). The output is flushed before every read of the input, so
// the prompt is visible whenever a read waits. Stops at once when the
// output fails, and reads nothing more; the streams' Error() tells the
// caller of a failed write or read. Returns the exit code of a session,
// 0.
int RunDerivationLoop(ByteSource& input, ByteSink& output, const DialogueSettings& settings = {});

}  // namespace derive::console
