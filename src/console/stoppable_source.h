#pragma once

#include <poll.h>

#include <cstddef>
#include <span>

#include "byte_stream.h"
#include "fd_stream.h"
#include "stop_signals.h"

namespace derive::console {

// Reads a descriptor as FdByteSource does, but never waits past a stop
// signal: once one has come, the input has ended.
class StoppableSource final : public ByteSource {
 public:
  explicit StoppableSource(int fd) : fd_(fd), input_(fd) {}
  std::size_t Read(std::span<char> buffer) override {
    if (buffer.empty() || !AwaitInputOrStop(fd_)) return 0;
    return input_.Read(buffer);
  }
  [[nodiscard]] int Error() const override { return input_.Error(); }
  // Data, its end or an error is there already (a regular file always).
  [[nodiscard]] bool Ready() const override {
    pollfd wanted{fd_, POLLIN, 0};
    return ::poll(&wanted, 1, 0) > 0;
  }

 private:
  int fd_;
  FdByteSource input_;
};

}  // namespace derive::console
