/*
 * Serves reads from a list of strings, with block_ and offset_ marking the next byte to hand out.
 */
#include "memory_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace derive::console {

MemoryByteSource::MemoryByteSource(std::string input, std::size_t maxRead) : maxRead_(maxRead) {
  blocks_.push_back(std::move(input));
}

MemoryByteSource::MemoryByteSource(std::vector<std::string> blocks, std::size_t maxRead)
    : blocks_(std::move(blocks)), maxRead_(maxRead) {}

std::size_t MemoryByteSource::Read(std::span<char> buffer) {
  ++readCount_;
  // Skips used-up and empty blocks, because a return of 0 would tell the reader that the input has
  // ended.
  while (block_ < blocks_.size() && offset_ == blocks_[block_].size()) {
    ++block_;
    offset_ = 0;
  }
  if (block_ == blocks_.size()) return 0;
  const std::string& block = blocks_[block_];
  // With maxRead 4, a block of 10 bytes goes out as 4, 4 and 2, given a large enough buffer.
  const std::size_t count = std::min({buffer.size(), maxRead_, block.size() - offset_});
  std::memcpy(buffer.data(), block.data() + offset_, count);
  offset_ += count;
  bytesRead_ += count;
  return count;
}

}  // namespace derive::console
