#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "derivation_pool.h"
#include "derive/expr_string.h"
#include "derive/pipeline.h"
#include "diagnostics.h"
#include "exit_status.h"
#include "flushing_source.h"

namespace derive::console {

// Batch lines answered on every thread of a pool while the calling thread
// reads and writes: of two windows of lines, the pool answers one while the
// caller fills the other and writes the answers of the one before. Each
// line's answer is the whole of what it alone would write, and the answers
// are written in input order, so the output is the same for every number
// of jobs. Once the output fails or a stop signal comes, the window under
// way is abandoned and nothing more is written, beyond the line being
// written at a stop signal.
class LinePipeline final : public PendingOutput {
 public:
  // Lines a window holds: enough to share among the threads, few enough to
  // bound the memory whatever the input.
  static constexpr std::size_t kWindowLines = 4096;

  LinePipeline(DerivationPool& pool, std::string_view name, const LineForm& form, ByteSink& output,
               Diagnostics& diagnostics);
  ~LinePipeline() override;
  LinePipeline(const LinePipeline&) = delete;
  LinePipeline& operator=(const LinePipeline&) = delete;

  // Takes the next line; a full window goes to the pool.
  void Add(const ExprString& line, bool cut);
  // Answers and writes every line taken: a read that may wait is next.
  void WritePending() override;

  [[nodiscard]] ExitStatus Status() const { return status_; }

 private:
  struct Window {
    std::vector<ExprString> texts;
    std::vector<char> cut;
    std::vector<LineAnswer> answers;
    std::size_t first = 0;  // the number of the line before its first
    DerivationPool::Task task;
  };

  void Answer(Window& window, std::size_t i, LineScratch& scratch);
  // Waits for the window in flight, hands the filled one to the pool and
  // writes the answers waited for.
  void Advance();
  void Write(const Window& window);
  [[nodiscard]] bool Stopped() const;

  DerivationPool& pool_;
  std::string_view name_;
  const LineForm& form_;
  ByteSink& output_;
  Diagnostics& diagnostics_;

  std::array<Window, 2> windows_;
  Window* filling_ = &windows_[0];
  Window* answering_ = nullptr;  // the window on the pool, if any
  std::size_t taken_ = 0;        // lines taken so far
  ExitStatus status_ = ExitStatus::kSuccess;
};

}  // namespace derive::console
