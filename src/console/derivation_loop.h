#pragma once

#include "byte_stream.h"

namespace derive::console {

// The console dialogue: prompts for an expression, reads one line, prints it
// and its derivative (or "ERROR"), and repeats until the line is "end" or
// the input ends. The output is flushed before every read of the input, so
// the prompt is visible whenever a read waits. Returns the exit code, 0.
int RunDerivationLoop(ByteSource& input, ByteSink& output);

}  // namespace derive::console
