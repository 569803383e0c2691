#pragma once

#include <cstddef>
#include <cstring>

#include "derive/expr_string.h"

namespace derive {

// Appends pieces to a text by copies of a fixed size that may reach past
// each piece on both sides, for a writer that has made sure of room: a
// fixed-size copy is a few instructions, where a copy of exactly n bytes
// branches on n. The length is kept at hand, not in the text, whose
// characters a store might alias, and written back when the writer goes.
class ChunkWriter {
 public:
  static constexpr std::size_t kChunkBytes = ExprString::kChunkBytes;

  explicit ChunkWriter(ExprString& text) : text_(text), length_(text.length_) {}
  ~ChunkWriter() { text_.length_ = static_cast<std::uint8_t>(length_); }
  ChunkWriter(const ChunkWriter&) = delete;
  ChunkWriter& operator=(const ChunkWriter&) = delete;

  // Whether n characters more, and a chunk past them, fit.
  [[nodiscard]] bool HasRoomFor(std::size_t n) const {
    return length_ + n + kChunkBytes <= ExprString::kCapacity;
  }
  // n <= kChunk characters by one copy of kChunk bytes, all of which may be
  // read at `from`; requires HasRoomFor(n) and kChunk <= kChunkBytes.
  template <std::size_t kChunk>
  void PutChunk(const char* from, std::size_t n) {
    static_assert(kChunk <= kChunkBytes);
    std::memcpy(text_.chars_ + length_, from, kChunk);
    length_ += n;
  }

  // Another text, whose whole buffer may be read; requires
  // HasRoomFor(piece.Length()).
  void Put(const ExprString& piece) {
    ExprString::CopyByChunks(text_.chars_ + length_, piece);
    length_ += piece.Length();
  }

 private:
  ExprString& text_;
  std::size_t length_;
};

}  // namespace derive
