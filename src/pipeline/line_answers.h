#pragma once

#include "derive/expr_string.h"
#include "derive/pipeline.h"
#include "line_scratch_parts.h"

namespace derive::pipeline {

// A line as scripts get it, in batch and arguments mode: its derivative (of
// the form's order, in its form) alone on a line, LF ended, or an empty
// line where it has none, and the steps after it.
void AnswerScriptLine(const LineForm& form, LineScratch::Parts& scratch,
                      const ExprString& expression, bool cut, LineAnswer& answer);

// A line typed at the dialogue's prompt: the line echoed and its
// derivatives, each on a line of its own, CR LF ended, or "ERROR".
void AnswerDialogueLine(const LineForm& form, LineScratch::Parts& scratch, const ExprString& line,
                        bool cut, LineAnswer& answer);

}  // namespace derive::pipeline
