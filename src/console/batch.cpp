#include "batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "derive/expr_string.h"
#include "fd_stream.h"
#include "flushing_source.h"
#include "line_reader.h"
#include "script_line.h"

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

}  // namespace

ExitStatus RunBatch(Engine& engine, ByteSource& input, std::string_view name, ByteSink& output,
                    Diagnostics& diagnostics) {
  FlushingSource flushingInput(input, output);
  LineReader reader(flushingInput, LineReader::kBlockBytes, CtrlZ::kOrdinary);
  ExprString line;
  ExitStatus status = ExitStatus::kSuccess;
  for (std::size_t number = 1; reader.ReadLine(line) && output.Error() == 0; ++number) {
    if (!WriteDerivativeLine(engine, line, reader.LastLineCut(), Location::FileLine(name, number),
                             InputUnit::kLine, output, diagnostics)) {
      status = ExitStatus::kNoDerivative;
    }
  }
  if (input.Error() != 0) {
    diagnostics.ReportIoError(Location::File(name), "read error", input.Error());
    return ExitStatus::kTrouble;
  }
  return status;
}

ExitStatus RunBatchFiles(Engine& engine, std::span<const std::string_view> files, ByteSink& output,
                         Diagnostics& diagnostics) {
  if (files.empty()) {
    FdByteSource input(STDIN_FILENO);
    return RunBatch(engine, input, kStandardInput, output, diagnostics);
  }
  ExitStatus status = ExitStatus::kSuccess;
  for (const std::string_view name : files) {
    if (output.Error() != 0) break;
    if (name == kStandardInput) {
      FdByteSource input(STDIN_FILENO);
      status = Worse(status, RunBatch(engine, input, name, output, diagnostics));
      continue;
    }
    const InputFile file{std::string(name)};
    if (file.Fd() < 0) {
      diagnostics.Report(Location::File(name), std::strerror(file.OpenError()));
      status = ExitStatus::kTrouble;
      continue;
    }
    FdByteSource input(file.Fd());
    status = Worse(status, RunBatch(engine, input, name, output, diagnostics));
  }
  return status;
}

}  // namespace derive::console
