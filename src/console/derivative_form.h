#pragma once

#include <string_view>

#include "byte_stream.h"

namespace derive::console {

// How a derivative is shown: as the engine writes it, or simplified (-s).
struct DerivativeForm {
  bool simplified = false;
};

// Writes a derivative in the form asked for. A derivative that the
// simplifier cannot read, or whose numbers would not fit it, is written as
// the engine wrote it.
void WriteDerivative(ByteSink& output, std::string_view derivative, const DerivativeForm& form);

}  // namespace derive::console
