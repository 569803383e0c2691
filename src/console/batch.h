#pragma once

#include <span>
#include <string_view>

#include "byte_stream.h"
#include "derive/derive.h"
#include "diagnostics.h"
#include "exit_status.h"

namespace derive::console {

// Batch mode over one input: one expression per line (LF, CR or CR LF; a
// Ctrl-Z is an ordinary byte here), and exactly one output line per input
// line, in order. `name` is what diagnostics call the input ("-" for
// standard input). Stops at once when the output fails; a read error is
// reported, and ends this input with kTrouble.
ExitStatus RunBatch(Engine& engine, ByteSource& input, std::string_view name, ByteSink& output,
                    Diagnostics& diagnostics);

// Batch mode over the named files in order, "-" being standard input. A
// file that cannot be opened or read is reported, and the next one taken.
ExitStatus RunBatchFiles(Engine& engine, std::span<const std::string_view> files, ByteSink& output,
                         Diagnostics& diagnostics);

}  // namespace derive::console
