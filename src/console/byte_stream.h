#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace derive::console {

// Where the console's input bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills the front of `buffer` with the bytes that are available, at most
  // the whole buffer, waiting only when none are; returns how many it put
  // there. 0 means the input has ended (an empty buffer also gets 0).
  virtual std::size_t Read(std::span<char> buffer) = 0;
};

// Where the console's output bytes go. Bytes written may be held back until
// the next Flush.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Passes on every byte written so far.
  virtual void Flush() = 0;
};

}  // namespace derive::console
