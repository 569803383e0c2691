/*
 * Answers the arguments in turn on one scratch and one reused answer, writing each result before
 * the next is begun.
 */
#include "argument_mode.h"

#include "answer_output.h"
#include "stop_signals.h"

namespace derive::console {

ExitStatus DeriveArguments(LineScratch& scratch, std::span<const std::string_view> expressions,
                           const LineForm& form, ByteSink& output, Diagnostics& diagnostics) {
  ExitStatus status = ExitStatus::kSuccess;
  std::size_t number = 0;
  LineAnswer answer;
  for (const std::string_view text : expressions) {
    ++number;
    AnswerLine(form, scratch, text, false, answer);
    WriteAnswer(answer, Location::Argument(number), output, diagnostics);
    // A later success leaves this as it is, so one failed argument decides the status of the run.
    if (answer.status != 0) status = ExitStatus::kNoDerivative;
    if (output.Error() != 0 || StopSignal() != 0) break;
  }
  return status;
}

}  // namespace derive::console
