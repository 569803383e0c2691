#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "byte_stream.h"

namespace derive::console {

// Reads a POSIX file descriptor with read(2). A read error counts as the end
// of the input.
class FdByteSource final : public ByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}
  std::size_t Read(std::span<char> buffer) override;

 private:
  int fd_;
};

// Writes a POSIX file descriptor with write(2) in blocks of kBlockBytes:
// bytes are held until the block is full or Flush is called. After a write
// error the rest of the output is dropped.
class FdByteSink final : public ByteSink {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

  explicit FdByteSink(int fd);
  ~FdByteSink() override;
  FdByteSink(const FdByteSink&) = delete;
  FdByteSink& operator=(const FdByteSink&) = delete;

  void Write(std::string_view bytes) override;
  void Flush() override;

 private:
  // Writes all of `bytes` to the descriptor, or sets broken_.
  void WriteThrough(std::string_view bytes);

  int fd_;
  std::unique_ptr<char[]> block_;
  std::size_t held_ = 0;
  bool broken_ = false;
};

}  // namespace derive::console
