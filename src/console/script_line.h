#pragma once

#include "byte_stream.h"
#include "derivative_form.h"
#include "derive/derive.h"
#include "derive/expr_string.h"
#include "diagnostics.h"
#include "engine_input.h"
#include "expression_report.h"

namespace derive::console {

// One expression as scripts get it, in batch and arguments mode: its
// derivative (of the form's order, in its form) alone on a line, LF ended,
// or an empty line where it has none;
// the reasons go to the diagnostics at `where`. Returns whether it had a
// derivative.
bool WriteDerivativeLine(Engine& engine, const ExprString& expression, bool cut,
                         const Location& where, InputUnit unit, const DerivativeForm& form,
                         ByteSink& output, Diagnostics& diagnostics);
// The same for an expression read as `input` and already derived once
// (`first`, when the input is derivable); `engine` derives the higher
// orders.
bool WriteDerivativeLine(Engine& engine, const EngineInput& input, const Derivation& first,
                         const ExprString& expression, bool cut, const Location& where,
                         InputUnit unit, const DerivativeForm& form, ByteSink& output,
                         Diagnostics& diagnostics);

}  // namespace derive::console
