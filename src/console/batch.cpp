#include "batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "derive/expr_string.h"
#include "flushing_source.h"
#include "line_reader.h"
#include "memory_stream.h"
#include "output_file.h"
#include "script_line.h"
#include "stop_signals.h"
#include "stoppable_source.h"

namespace derive::console {

namespace {

constexpr std::string_view kStandardInput = "-";

// A file opened for reading, closed with its holder.
class InputFile {
 public:
  explicit InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) error_ = errno;
  }
  ~InputFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  [[nodiscard]] int Fd() const { return fd_; }
  [[nodiscard]] int OpenError() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// One line at a time, on one engine.
ExitStatus RunLineByLine(Engine& engine, ByteSource& input, std::string_view name,
                         const DerivativeForm& form, ByteSink& output, Diagnostics& diagnostics) {
  FlushingSource flushingInput(input, output);
  LineReader reader(flushingInput, LineReader::kBlockBytes, CtrlZ::kOrdinary);
  ExprString line;
  ExitStatus status = ExitStatus::kSuccess;
  for (std::size_t number = 1; StopSignal() == 0 && reader.ReadLine(line) && output.Error() == 0;
       ++number) {
    if (!WriteDerivativeLine(engine, line, reader.LastLineCut(), Location::FileLine(name, number),
                             InputUnit::kLine, form, output, diagnostics)) {
      status = ExitStatus::kNoDerivative;
    }
  }
  return status;
}

// The lines read but not yet written, derived together on the pool. They
// are written before every read, since the read may wait and whoever waits
// for those answers must have them first.
class PendingLines final : public PendingOutput {
 public:
  // Lines held at most before they are derived and written, read or not.
  static constexpr std::size_t kMostHeld = 4096;

  PendingLines(DerivationPool& pool, std::string_view name, const DerivativeForm& form,
               ByteSink& output, Diagnostics& diagnostics)
      : pool_(pool), name_(name), form_(form), output_(output), diagnostics_(diagnostics) {}

  void Add(const ExprString& line, bool cut) {
    texts_.push_back(line);
    cut_.push_back(cut ? 1 : 0);
    if (texts_.size() == kMostHeld) WritePending();
  }

  // Answers the lines held on every thread of the pool, each line whole
  // (derivative, simplified form, values, steps, diagnostics), and writes
  // the answers in order; after a stop signal, no more of them than the
  // one being written.
  void WritePending() override {
    if (texts_.empty() || StopSignal() != 0) return;
    answers_.resize(texts_.size());
    pool_.RunAll(
        texts_.size(), [this](std::size_t i, Engine& engine, SimplifierWorkspace& workspace) {
          DerivativeForm form = form_;
          form.workspace = &workspace;
          MemoryByteSink output;
          MemoryByteSink said;
          Diagnostics diagnostics(said);
          Answer& answer = answers_[i];
          answer.derived = WriteDerivativeLine(engine, texts_[i], cut_[i] != 0,
                                               Location::FileLine(name_, written_ + i + 1),
                                               InputUnit::kLine, form, output, diagnostics);
          answer.output = output.Contents();
          answer.diagnostics = said.Contents();
        });
    for (std::size_t i = 0; i < texts_.size() && output_.Error() == 0 && StopSignal() == 0; ++i) {
      const Answer& answer = answers_[i];
      output_.Write(answer.output);
      if (!answer.diagnostics.empty()) diagnostics_.WriteReported(answer.diagnostics);
      if (!answer.derived) status_ = ExitStatus::kNoDerivative;
    }
    written_ += texts_.size();
    texts_.clear();
    cut_.clear();
  }

  [[nodiscard]] ExitStatus Status() const { return status_; }

 private:
  DerivationPool& pool_;
  std::string_view name_;
  const DerivativeForm& form_;
  ByteSink& output_;
  Diagnostics& diagnostics_;
  // A line's whole answer, as the line alone would write it.
  struct Answer {
    std::string output;
    std::string diagnostics;  // their lines, located
    bool derived = false;
  };

  std::vector<ExprString> texts_;
  std::vector<char> cut_;
  std::vector<Answer> answers_;
  std::size_t written_ = 0;
  ExitStatus status_ = ExitStatus::kSuccess;
};

// The lines of each read together, on all the pool's threads.
ExitStatus RunTogether(DerivationPool& pool, ByteSource& input, std::string_view name,
                       const DerivativeForm& form, ByteSink& output, Diagnostics& diagnostics) {
  PendingLines pending(pool, name, form, output, diagnostics);
  FlushingSource flushingInput(input, output, &pending);
  LineReader reader(flushingInput, LineReader::kBlockBytes, CtrlZ::kOrdinary);
  ExprString line;
  while (StopSignal() == 0 && reader.ReadLine(line) && output.Error() == 0) {
    pending.Add(line, reader.LastLineCut());
  }
  pending.WritePending();
  return pending.Status();
}

// One input open on `fd`, unless it is the output file.
ExitStatus RunBatchOn(int fd, const OutputFile& outputFile, DerivationPool& pool,
                      std::string_view name, const DerivativeForm& form, ByteSink& output,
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
                    const DerivativeForm& form, ByteSink& output, Diagnostics& diagnostics) {
  const ExitStatus status = pool.Jobs() == 1
                                ? RunLineByLine(pool.Own(), input, name, form, output, diagnostics)
                                : RunTogether(pool, input, name, form, output, diagnostics);
  if (input.Error() != 0) {
    diagnostics.ReportIoError(Location::File(name), "read error", input.Error());
    return ExitStatus::kTrouble;
  }
  return status;
}

ExitStatus RunBatchFiles(DerivationPool& pool, std::span<const std::string_view> files,
                         const DerivativeForm& form, ByteSink& output, Diagnostics& diagnostics) {
  const OutputFile outputFile = OutputFile::OfStandardOutput();
  if (files.empty()) {
    return RunBatchOn(STDIN_FILENO, outputFile, pool, kStandardInput, form, output, diagnostics);
  }
  ExitStatus status = ExitStatus::kSuccess;
  for (const std::string_view name : files) {
    if (output.Error() != 0 || StopSignal() != 0) break;
    if (name == kStandardInput) {
      status = Worse(status,
                     RunBatchOn(STDIN_FILENO, outputFile, pool, name, form, output, diagnostics));
      continue;
    }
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
