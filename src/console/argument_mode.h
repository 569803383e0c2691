#pragma once

#include <span>
#include <string_view>

#include "byte_stream.h"
#include "derive/pipeline.h"
#include "diagnostics.h"
#include "exit_status.h"

namespace derive::console {

// Arguments mode: derives each expression given on the command line and
// writes its derivative alone on a line, LF ended, or an empty line where
// it has none. Stops at once when the output fails, and after the line
// being written at a stop signal.
ExitStatus DeriveArguments(LineScratch& scratch, std::span<const std::string_view> expressions,
                           const LineForm& form, ByteSink& output, Diagnostics& diagnostics);

}  // namespace derive::console
