/*
 * Answers one line by resetting the caller's answer and letting the form's mode choose the
 * dialogue or the script path, both working in the same scratch.
 */
#include <memory>
#include <string_view>

#include "derive/expr_string.h"
#include "derive/pipeline.h"
#include "line_answers.h"
#include "line_scratch_parts.h"

namespace derive {

LineScratch::LineScratch() : parts_(std::make_unique<Parts>()) {}
// Defined here, where Parts is complete, as its unique_ptr needs to delete it.
LineScratch::~LineScratch() = default;

void AnswerLine(const LineForm& form, LineScratch& scratch, std::string_view line, bool cut,
                LineAnswer& answer) {
  answer.output.clear();
  answer.diagnostics.clear();
  answer.status = 0;
  answer.endsDialogue = false;
  const ExprString expression(line);
  // Measured on the line itself; one of exactly kCapacity bytes is not cut by this test.
  cut = cut || line.size() > ExprString::kCapacity;
  if (form.mode == LineMode::kDialogue) {
    pipeline::AnswerDialogueLine(form, scratch.Get(), expression, cut, answer);
    return;
  }
  pipeline::AnswerScriptLine(form, scratch.Get(), expression, cut, answer);
}

LineAnswer AnswerLine(const LineForm& form, LineScratch& scratch, std::string_view line, bool cut) {
  LineAnswer answer;
  AnswerLine(form, scratch, line, cut, answer);
  return answer;
}

}  // namespace derive
