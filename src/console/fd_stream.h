#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "byte_stream.h"

namespace derive::console {

// Reads a POSIX file descriptor with read(2). A descriptor in non-blocking
// mode is waited on with poll(2) rather than taken for ended; any other
// read error ends the input and is kept in Error().
class FdByteSource final : public ByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}
  std::size_t Read(std::span<char> buffer) override;
  [[nodiscard]] int Error() const override { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// Writes a POSIX file descriptor with write(2) in blocks of kBlockBytes:
// bytes are held until the block is full or Flush is called. A descriptor
// in non-blocking mode is waited on. The first write error is kept in
// Error(), and the rest of the output is dropped.
class FdByteSink final : public ByteSink {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

  explicit FdByteSink(int fd, std::size_t blockBytes = kBlockBytes);
  ~FdByteSink() override;
  FdByteSink(const FdByteSink&) = delete;
  FdByteSink& operator=(const FdByteSink&) = delete;

  void Write(std::string_view bytes) override;
  void Flush() override;
  [[nodiscard]] int Error() const override { return error_; }

 private:
  // Writes all of `bytes` to the descriptor, or sets error_.
  void WriteThrough(std::string_view bytes);

  int fd_;
  std::size_t blockBytes_;
  std::unique_ptr<char[]> block_;
  std::size_t held_ = 0;
  int error_ = 0;
};

// Waits until `fd` is ready for `events` (POLLIN or POLLOUT); false, with
// errno set, when poll itself fails.
bool AwaitReady(int fd, short events);

}  // namespace derive::console
