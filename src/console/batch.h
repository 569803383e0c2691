#pragma once

#include <span>
#include <string_view>

#include "byte_stream.h"
#include "derivation_pool.h"
#include "derive/pipeline.h"
#include "diagnostics.h"
#include "exit_status.h"

namespace derive::console {

// Batch mode over one input: one expression per line (LF, CR or CR LF; a
// Ctrl-Z is an ordinary byte here), and exactly one output line per input
// line, in order. `name` is what diagnostics call the input ("-" for
// standard input). Stops at once when the output fails, and after the line
// being written at a stop signal; a read error is reported, and ends this
// input with kTrouble.
//
// With more than one job the lines are answered on the pool's threads in
// windows, while the next window is read and the one before written in
// order, so the output is the same for every number of jobs; everything
// read so far is written before a read that may wait.
ExitStatus RunBatch(DerivationPool& pool, ByteSource& input, std::string_view name,
                    const LineForm& form, ByteSink& output, Diagnostics& diagnostics);

// Batch mode over the named files in order, "-" being standard input. A
// file that cannot be opened or read is reported, and the next one taken;
// so is one that is the regular file standard output writes to, before any
// of it is read.
ExitStatus RunBatchFiles(DerivationPool& pool, std::span<const std::string_view> files,
                         const LineForm& form, ByteSink& output, Diagnostics& diagnostics);

}  // namespace derive::console
