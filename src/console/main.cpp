#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "argument_mode.h"
#include "batch.h"
#include "check_mode.h"
#include "derivation_loop.h"
#include "derivation_pool.h"
#include "diagnostics.h"
#include "exit_status.h"
#include "fd_stream.h"
#include "history_file.h"
#include "line_editor.h"
#include "options.h"
#include "output_file.h"
#include "stop_signals.h"
#include "stoppable_source.h"

namespace {

using derive::console::Diagnostics;
using derive::console::ExitStatus;
using derive::console::Options;

// Diagnostics are written as they come: a small block is enough.
constexpr std::size_t kErrorBlockBytes = 1024;

// The one place where the options become the form of what is shown.
derive::LineForm FormOf(const Options& options) {
  derive::LineForm form;
  switch (options.mode) {
    case Options::Mode::kBatch:
      form.mode = derive::LineMode::kBatch;
      break;
    case Options::Mode::kArguments:
      form.mode = derive::LineMode::kArguments;
      break;
    case Options::Mode::kDialogue:
      form.mode = derive::LineMode::kDialogue;
      break;
    case Options::Mode::kCheck:
      form.mode = derive::LineMode::kArguments;
      break;
  }
  form.simplified = options.simplify;
  form.latex = options.latex;
  form.order = options.order;
  form.steps = options.steps;
  form.common = options.common;
  form.variables = options.orderVariables;
  form.at = options.at;
  form.atText = options.atText;
  return form;
}

// The dialogue: edited lines at a terminal, plain lines otherwise. A person
// at a terminal gets hints on standard error; a script never does.
ExitStatus RunDialogue(const Options& options, const derive::LineForm& form,
                       derive::console::ByteSink& output, Diagnostics& diagnostics) {
  // Not even the first prompt: it would be read back as a line.
  if (derive::console::OutputFile::OfStandardOutput().IsOpenOn(STDIN_FILENO)) {
    diagnostics.Report(derive::console::Location::File("-"), derive::console::kInputIsOutput);
    return ExitStatus::kTrouble;
  }
  derive::LineScratch scratch;
  derive::console::DialogueSettings settings;
  settings.scratch = &scratch;
  settings.form = form;
  if (isatty(STDIN_FILENO) != 0) settings.hints = &diagnostics;
  std::unique_ptr<derive::console::LineEditor> editor;
  if (derive::console::WantsLineEditing(options.lineEditing)) {
    editor = derive::console::LineEditor::Open(
        derive::console::kPrompt.data(),
        derive::console::HistoryPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")),
        diagnostics);
  }
  derive::console::StoppableSource plainInput(STDIN_FILENO);
  derive::console::ByteSource& input =
      editor ? static_cast<derive::console::ByteSource&>(*editor) : plainInput;
  settings.promptDrawnByReader = editor != nullptr;
  derive::console::RunDerivationLoop(input, output, settings);
  if (input.Error() != 0 && output.Error() == 0) {
    diagnostics.ReportIoError(derive::console::Location::None(), "read error", input.Error());
    return ExitStatus::kTrouble;
  }
  return ExitStatus::kSuccess;
}

ExitStatus Run(const Options& options, derive::console::ByteSink& output,
               Diagnostics& diagnostics) {
  switch (options.action) {
    case Options::Action::kUsageError:
      return ExitStatus::kTrouble;  // told in main
    case Options::Action::kHelp:
      output.Write(derive::console::UsageText());
      return ExitStatus::kSuccess;
    case Options::Action::kVersion:
      output.Write(derive::console::kVersionText);
      return ExitStatus::kSuccess;
    case Options::Action::kRun:
      break;
  }
  const derive::LineForm form = FormOf(options);
  switch (options.mode) {
    case Options::Mode::kArguments: {
      derive::LineScratch scratch;
      return derive::console::DeriveArguments(scratch, options.operands, form, output, diagnostics);
    }
    case Options::Mode::kBatch: {
      derive::console::DerivationPool pool(options.jobs);
      return derive::console::RunBatchFiles(pool, options.operands, form, output, diagnostics);
    }
    case Options::Mode::kCheck:
      return derive::console::CheckDerivative(options.operands[0], options.operands[1], form,
                                              diagnostics);
    case Options::Mode::kDialogue:
      break;
  }
  return RunDialogue(options, form, output, diagnostics);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = derive::console::ParseOptions(argc, argv);
  derive::console::FdByteSink output(STDOUT_FILENO);
  derive::console::FdByteSink errors(STDERR_FILENO, kErrorBlockBytes);
  // On a terminal the two streams must read in order; elsewhere the output
  // stays in whole blocks.
  Diagnostics diagnostics(errors, isatty(STDOUT_FILENO) != 0 ? &output : nullptr);
  if (options.action == Options::Action::kUsageError) {
    // getopt has said what was wrong, or the options say it.
    if (!options.usageError.empty()) {
      diagnostics.Report(derive::console::Location::None(), options.usageError);
    }
    errors.Write(derive::console::kTryHelpText);
    errors.Flush();
    return static_cast<int>(ExitStatus::kTrouble);
  }

  derive::console::CatchStopSignals();
  ExitStatus status = Run(options, output, diagnostics);
  output.Flush();
  if (output.Error() != 0) {
    diagnostics.ReportIoError(derive::console::Location::None(), "write error", output.Error());
    status = ExitStatus::kTrouble;
  }
  // A diagnostic that could not be written is an error nobody saw: the
  // status is all that can tell of it.
  errors.Flush();
  if (errors.Error() != 0) status = ExitStatus::kTrouble;
  // Everything is written and the history saved: the signal may end it now.
  if (const int signal = derive::console::StopSignal(); signal != 0) {
    derive::console::EndBySignal(signal);
  }
  return static_cast<int>(status);
}
