#pragma once

#include <cstddef>
#include <span>

#include "byte_stream.h"

namespace derive::console {

// Output that is held back in a form of its own (lines read but not yet
// derived) and must be written before the output is flushed for a read
// that may wait.
class PendingOutput {
 public:
  virtual ~PendingOutput() = default;
  virtual void WritePending() = 0;
};

// Flushes the output before every read of the input: any read may wait, and
// whoever is on the other side (a person, a script in a pipeline) must see
// the answers to the lines that came before, and the prompt, first. That
// covers a read in the middle of a line too, when a block ended inside it.
// Input that is already there is answered in whole blocks, and the pending
// output may stay pending over a read that cannot wait. Once the output has
// failed nothing more is read.
class FlushingSource final : public ByteSource {
 public:
  FlushingSource(ByteSource& input, ByteSink& output, PendingOutput* pending = nullptr)
      : input_(input), output_(output), pending_(pending) {}
  std::size_t Read(std::span<char> buffer) override {
    if (pending_ != nullptr && !input_.Ready()) pending_->WritePending();
    output_.Flush();
    if (output_.Error() != 0) return 0;
    return input_.Read(buffer);
  }
  [[nodiscard]] int Error() const override { return input_.Error(); }

 private:
  ByteSource& input_;
  ByteSink& output_;
  PendingOutput* pending_;
};

}  // namespace derive::console
