/*
 * Answers the lines of files or standard input in order, on the calling thread alone when the pool
 * has one job, otherwise through a pipeline that shares them among the threads. The list is walked
 * one input at a time: an input is opened, refused if it is the output file, and then read until
 * it ends, a stop signal comes or the output fails. The statuses of the inputs are merged into one
 * exit status, while a read error replaces its own input's status.
 */
#include "batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "answer_output.h"
#include "derive/expr_string.h"
#include "flushing_source.h"
#include "line_pipeline.h"
#include "line_reader.h"
#include "output_file.h"
#include "stop_signals.h"
#include "stoppable_source.h"

namespace derive::console {

namespace {

constexpr std::string_view kStandardInput = "-";

// A file opened for reading, closed with its holder.
class InputFile {
 public:
  explicit InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    // Saved at once, since a later library call may overwrite errno.
    if (fd_ < 0) error_ = errno;
  }
  ~InputFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  [[nodiscard]] int Fd() const { return fd_; }
  [[nodiscard]] int OpenError() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// One line at a time, on one scratch.
ExitStatus RunLineByLine(LineScratch& scratch, ByteSource& input, std::string_view name,
                         const LineForm& form, ByteSink& output, Diagnostics& diagnostics) {
  FlushingSource flushingInput(input, output);
  LineReader reader(flushingInput, LineReader::kBlockBytes, CtrlZ::kOrdinary);
  ExprString line;
  LineAnswer answer;
  ExitStatus status = ExitStatus::kSuccess;
  // The output is checked after the read because reading may flush it and bring a failed write to
  // light; the line just read then goes unanswered.
  for (std::size_t number = 1; StopSignal() == 0 && reader.ReadLine(line) && output.Error() == 0;
       ++number) {
    AnswerLine(form, scratch, line.View(), reader.LastLineCut(), answer);
    WriteAnswer(answer, Location::FileLine(name, number), output, diagnostics);
    if (answer.status != 0) status = ExitStatus::kNoDerivative;
  }
  return status;
}

// The lines answered on all the pool's threads while they are read and
// written.
ExitStatus RunTogether(DerivationPool& pool, ByteSource& input, std::string_view name,
                       const LineForm& form, ByteSink& output, Diagnostics& diagnostics) {
  LinePipeline pending(pool, name, form, output, diagnostics);
  // Holds the address of `pending`, which must therefore be declared first and so outlive it.
  FlushingSource flushingInput(input, output, &pending);
  LineReader reader(flushingInput, LineReader::kBlockBytes, CtrlZ::kOrdinary);
  ExprString line;
  while (StopSignal() == 0 && reader.ReadLine(line) && output.Error() == 0) {
    pending.Add(line, reader.LastLineCut());
  }
  // The lines added last may still be waiting here, so they are written before the status is
  // taken.
  pending.WritePending();
  return pending.Status();
}

// One input open on `fd`, unless it is the output file.
ExitStatus RunBatchOn(int fd, const OutputFile& outputFile, DerivationPool& pool,
                      std::string_view name, const LineForm& form, ByteSink& output,
                      Diagnostics& diagnostics) {
  if (outputFile.IsOpenOn(fd)) {
    diagnostics.Report(Location::File(name), kInputIsOutput);
    return ExitStatus::kTrouble;
  }
  StoppableSource input(fd);
  return RunBatch(pool, input, name, form, output, diagnostics);
}

}  // namespace

ExitStatus RunBatch(DerivationPool& pool, ByteSource& input, std::string_view name,
                    const LineForm& form, ByteSink& output, Diagnostics& diagnostics) {
  const ExitStatus status = pool.Jobs() == 1
                                ? RunLineByLine(pool.Own(), input, name, form, output, diagnostics)
                                : RunTogether(pool, input, name, form, output, diagnostics);
  // The line loops end alike at the end of the input and at a failed read; the error number tells
  // the two apart.
  if (input.Error() != 0) {
    diagnostics.ReportIoError(Location::File(name), "read error", input.Error());
    return ExitStatus::kTrouble;
  }
  return status;
}

ExitStatus RunBatchFiles(DerivationPool& pool, std::span<const std::string_view> files,
                         const LineForm& form, ByteSink& output, Diagnostics& diagnostics) {
  const OutputFile outputFile = OutputFile::OfStandardOutput();
  if (files.empty()) {
    return RunBatchOn(STDIN_FILENO, outputFile, pool, kStandardInput, form, output, diagnostics);
  }
  ExitStatus status = ExitStatus::kSuccess;
  for (const std::string_view name : files) {
    if (output.Error() != 0 || StopSignal() != 0) break;
    // A file really called "-" can still be named as "./-".
    if (name == kStandardInput) {
      status = Worse(status,
                     RunBatchOn(STDIN_FILENO, outputFile, pool, name, form, output, diagnostics));
      continue;
    }
    // Lives for one turn of the loop: the descriptor stays open while its lines are answered and
    // is closed before the next file is opened.
    const InputFile file{std::string(name)};
    if (file.Fd() < 0) {
      diagnostics.Report(Location::File(name), std::strerror(file.OpenError()));
      status = ExitStatus::kTrouble;
      continue;
    }
    status =
        Worse(status, RunBatchOn(file.Fd(), outputFile, pool, name, form, output, diagnostics));
  }
  return status;
}

}  // namespace derive::console
