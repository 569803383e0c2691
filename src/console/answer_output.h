#pragma once

#include "byte_stream.h"
#include "derive/pipeline.h"
#include "diagnostics.h"

namespace derive::console {

// Writes what the pipeline answered for one line: its output, then what it
// said of the line, each at its column of the line at `where`.
void WriteAnswer(const LineAnswer& answer, const Location& where, ByteSink& output,
                 Diagnostics& diagnostics);
// What the pipeline said of the line alone.
void ReportSaid(const LineAnswer& answer, const Location& where, Diagnostics& diagnostics);

}  // namespace derive::console
