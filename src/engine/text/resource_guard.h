#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#include "derive/expr_string.h"

namespace derive {

// The engine's single failure signal: cleared when a derivation starts, set by
// a shortage of stack, scratch heap or text length, never cleared during a
// derivation. Once set, every guarded routine returns at once.
extern bool EngineFailed;

// Why EngineFailed was set first in the current derivation (for tests and
// diagnostics; the console only sees the failure).
enum class Shortage : std::uint8_t { kNone, kStack, kHeap, kLength };
Shortage FirstShortage();

// The least stack and heap with which a guarded routine may go on; the heap
// minimum is seven scratch texts.
inline constexpr std::uint16_t kMinStackBytes = 2000;
inline constexpr std::int32_t kMinHeapBytes = 1792;

// The engine runs as if on a stack of this size. The process stack is far
// larger, so guarded routines charge their frames to this budget instead of
// reading the stack pointer: results depend on the input alone.
inline constexpr std::uint16_t kStackBytes = 65520;

// The scratch heap: a pool of 256-byte blocks allocated once. Its size makes
// the stack budget run out before the pool for every input of 255 characters.
inline constexpr std::int32_t kScratchBlockBytes = 256;
inline constexpr std::int32_t kHeapBytes = 1024 * 1024;

namespace guard_state {

inline constexpr std::size_t kBlockCount = kHeapBytes / kScratchBlockBytes;
static_assert(sizeof(ExprString) == kScratchBlockBytes);

// Bytes of the stack budget reserved by the guarded routines now running.
extern std::uint32_t reservedStack;
// The pool: blocks handed out from a stack of free indices, O(1) both ways.
// A block is raw storage until it is first taken, so the pages of blocks
// that no derivation has needed stay out of memory.
struct alignas(ExprString) Block {
  unsigned char bytes[sizeof(ExprString)];
};
extern std::array<Block, kBlockCount> blocks;
extern std::array<std::uint16_t, kBlockCount> freeIndices;
extern std::size_t freeCount;

// The guard passes while at most this much is reserved and at least this
// many blocks are free.
inline constexpr std::uint32_t kMostReservedStack = kStackBytes - kMinStackBytes;
inline constexpr std::size_t kLeastFreeBlocks = kMinHeapBytes / kScratchBlockBytes;
static_assert(kLeastFreeBlocks * kScratchBlockBytes == kMinHeapBytes);

// Sets EngineFailed for the shortage the guard found; out of line, since it
// runs at most once per derivation.
void Trip();
// A block when the pool is empty: fails the derivation and hands out a spare
// block whose contents are never used.
ExprString* TakeSpareBlock();
extern ExprString spareBlock;

}  // namespace guard_state

// Bytes of the stack budget still unreserved, and bytes of the pool in free
// blocks.
inline std::uint16_t FreeStack() {
  using guard_state::reservedStack;
  return reservedStack >= kStackBytes ? 0 : static_cast<std::uint16_t>(kStackBytes - reservedStack);
}
inline std::int32_t FreeHeap() {
  return static_cast<std::int32_t>(guard_state::freeCount) * kScratchBlockBytes;
}

// The guard's decision for given free stack and heap; the heap counts only
// when the stack suffices.
Shortage ShortageFor(std::uint16_t freeStack, std::int32_t freeHeap);

// The resource guard: sets EngineFailed when stack or heap is short. Two
// comparisons on the way that passes.
inline void CheckResources() {
  if (guard_state::reservedStack > guard_state::kMostReservedStack ||
      guard_state::freeCount < guard_state::kLeastFreeBlocks) {
    guard_state::Trip();
  }
}

// Runs the guard and tells whether the routine may go on.
[[nodiscard]] inline bool GuardPasses() {
  CheckResources();
  return !EngineFailed;
}

// Whether the guard would pass with `moreStack` bytes more reserved and
// `moreBlocks` blocks more taken. A routine that knows a chain of guarded
// calls would only run their guards may skip it when the deepest of them
// would pass, and the derivation still fails exactly where it would.
[[nodiscard]] inline bool GuardWouldPass(std::uint32_t moreStack, std::size_t moreBlocks) {
  using namespace guard_state;
  return reservedStack + moreStack <= kMostReservedStack &&
         freeCount >= kLeastFreeBlocks + moreBlocks;
}

// Starts a derivation: clears EngineFailed and its cause.
void ClearEngineFailure();

// Sets EngineFailed for a text that would pass 255 characters, or for a
// stack that a scan's nested groups would exhaust.
void FailOnLength();
void FailOnStack();
// Keeps the derivation honest about cut texts: a false `fitted` fails it.
inline void RequireFit(bool fitted) {
  if (!fitted) FailOnLength();
}

// Reserves `bytes` of the stack budget for the lifetime of a guarded
// routine's frame. The charges themselves are listed in stack_charges.h.
class StackCharge {
 public:
  explicit StackCharge(std::uint16_t bytes) : bytes_(bytes) { guard_state::reservedStack += bytes; }
  ~StackCharge() { guard_state::reservedStack -= bytes_; }
  StackCharge(const StackCharge&) = delete;
  StackCharge& operator=(const StackCharge&) = delete;

 private:
  std::uint16_t bytes_;
};

// A 256-byte block of the pool used as a text, held for the lifetime of the
// holder and empty when taken. Taken only after a guard has passed, so the
// pool never runs dry in practice; if it does, the derivation fails and the
// holder writes into a spare block whose contents are never used.
class ScratchString {
 public:
  ScratchString() : text_(Take()) {}
  ~ScratchString() {
    using namespace guard_state;
    if (text_ == &spareBlock) return;
    freeIndices[freeCount++] = index_;
  }
  ScratchString(const ScratchString&) = delete;
  ScratchString& operator=(const ScratchString&) = delete;

  ExprString& operator*() const { return *text_; }
  ExprString* operator->() const { return text_; }

 private:
  ExprString* Take() {
    using namespace guard_state;
    if (freeCount == 0) {
      ExprString* spare = TakeSpareBlock();
      spare->Clear();
      return spare;
    }
    index_ = freeIndices[--freeCount];
    return ::new (blocks[index_].bytes) ExprString;  // not ExprString(): that zeroes all 256 bytes
  }

  std::uint16_t index_ = 0;
  ExprString* text_;
};

}  // namespace derive
