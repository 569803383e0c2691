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
  // there. 0 means the input has ended (an empty buffer also gets 0), or
  // that reading failed: Error() then tells why.
  virtual std::size_t Read(std::span<char> buffer) = 0;
  // The errno of the read that failed, or 0 while none has.
  [[nodiscard]] virtual int Error() const { return 0; }
  // Whether the next Read is sure not to wait. When in doubt, false.
  [[nodiscard]] virtual bool Ready() const { return false; }
};

// Where the console's output bytes go. Bytes written may be held back until
// the next Flush.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Passes on every byte written so far.
  virtual void Flush() = 0;
  // The errno of the write that failed, or 0 while none has. After a
  // failure every further byte is dropped, so a writer should stop.
  [[nodiscard]] virtual int Error() const { return 0; }
};

}  // namespace derive::console
