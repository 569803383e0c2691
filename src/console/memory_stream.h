#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "byte_stream.h"

namespace derive::console {

// Input held in memory, handed out in blocks: one read never returns bytes
// of two blocks, nor more than `maxRead` bytes. Lets tests, fuzzing and
// benchmarks shape the input as a pipe or a terminal would deliver it.
class MemoryByteSource final : public ByteSource {
 public:
  // The whole input as one block, cut into reads of at most `maxRead` bytes.
  explicit MemoryByteSource(std::string input,
                            std::size_t maxRead = std::numeric_limits<std::size_t>::max());
  // The input as the given blocks, one (or more, if longer than `maxRead`)
  // read for each.
  explicit MemoryByteSource(std::vector<std::string> blocks,
                            std::size_t maxRead = std::numeric_limits<std::size_t>::max());

  std::size_t Read(std::span<char> buffer) override;

  // Calls of Read so far, the one that reported the end included.
  [[nodiscard]] std::size_t ReadCount() const { return readCount_; }
  // Bytes handed out so far.
  [[nodiscard]] std::size_t BytesRead() const { return bytesRead_; }

 private:
  std::vector<std::string> blocks_;
  std::size_t maxRead_;
  std::size_t block_ = 0;
  std::size_t offset_ = 0;
  std::size_t readCount_ = 0;
  std::size_t bytesRead_ = 0;
};

// Output collected in memory, keeping track of what has been flushed.
class MemoryByteSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override { contents_.append(bytes); }
  void Flush() override {
    flushed_ = contents_.size();
    ++flushCount_;
  }

  // Every byte written, flushed or not.
  [[nodiscard]] const std::string& Contents() const { return contents_; }
  // The bytes written since the last flush.
  [[nodiscard]] std::string_view Unflushed() const {
    return std::string_view(contents_).substr(flushed_);
  }
  [[nodiscard]] std::size_t FlushCount() const { return flushCount_; }

 private:
  std::string contents_;
  std::size_t flushed_ = 0;
  std::size_t flushCount_ = 0;
};

// Output appended to a string its owner keeps, so that the string's room
// serves again for the next output.
class StringByteSink final : public ByteSink {
 public:
  explicit StringByteSink(std::string& contents) : contents_(contents) {}
  void Write(std::string_view bytes) override { contents_.append(bytes); }
  void Flush() override {}

 private:
  std::string& contents_;
};

}  // namespace derive::console
