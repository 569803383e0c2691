#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "derive/expr_string.h"

namespace derive {

// Why a derivation failed first.
enum class Shortage : std::uint8_t { kNone, kStack, kHeap, kLength };

// The least stack and heap with which a guarded routine may go on; the heap
// minimum is seven scratch texts.
inline constexpr std::uint16_t kMinStackBytes = 2000;
inline constexpr std::int32_t kMinHeapBytes = 1792;

// The engine runs as if on a stack of this size. The real stack differs
// from build to build, so guarded routines charge their frames to this
// budget instead of reading the stack pointer: results depend on the input
// alone.
inline constexpr std::uint16_t kStackBytes = 65520;

// The scratch heap: a pool of 256-byte blocks allocated once per engine.
// Its size makes the stack budget run out before the pool for every input
// of 255 characters.
inline constexpr std::int32_t kScratchBlockBytes = 256;
inline constexpr std::int32_t kHeapBytes = 1024 * 1024;

// The guard's decision for given free stack and heap; the heap counts only
// when the stack suffices.
Shortage ShortageFor(std::uint16_t freeStack, std::int32_t freeHeap);

// The resources of one engine: its failure signal, its stack budget and its
// pool of scratch blocks. One derivation at a time uses them. A budget holds
// its 1 MiB pool inline: make it on the heap, with plain `new` (not value
// initialisation, which would write every block).
//
// The failure signal is cleared when a derivation starts, set by a shortage
// of stack, scratch heap or text length, and never cleared during a
// derivation. Once set, every guarded routine returns at once.
class Budget {
 public:
  static constexpr std::size_t kBlockCount = kHeapBytes / kScratchBlockBytes;
  // The guard passes while at most this much is reserved and at least this
  // many blocks are free.
  static constexpr std::uint32_t kMostReservedStack = kStackBytes - kMinStackBytes;
  static constexpr std::size_t kLeastFreeBlocks = kMinHeapBytes / kScratchBlockBytes;
  static_assert(kLeastFreeBlocks * kScratchBlockBytes == kMinHeapBytes);
  static_assert(sizeof(ExprString) == kScratchBlockBytes);

  Budget();
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;

  // Starts a derivation: clears the failure and its cause.
  void Start() {
    failed_ = false;
    firstShortage_ = Shortage::kNone;
  }
  [[nodiscard]] bool Failed() const { return failed_; }
  // Why the derivation failed first; kNone while it has not.
  [[nodiscard]] Shortage FirstShortage() const { return firstShortage_; }

  // The resource guard: fails the derivation when stack or heap is short.
  // Two comparisons on the way that passes.
  void CheckResources() {
    if (reservedStack_ > kMostReservedStack || freeCount_ < kLeastFreeBlocks) Trip();
  }
  // Runs the guard and tells whether the routine may go on.
  [[nodiscard]] bool GuardPasses() {
    CheckResources();
    return !failed_;
  }
  // Whether the guard would pass with `moreStack` bytes more reserved and
  // `moreBlocks` blocks more taken. A routine that knows a chain of guarded
  // calls would only run their guards may skip it when the deepest of them
  // would pass, and the derivation still fails exactly where it would.
  [[nodiscard]] bool GuardWouldPass(std::uint32_t moreStack, std::size_t moreBlocks) const {
    return reservedStack_ + moreStack <= kMostReservedStack &&
           freeCount_ >= kLeastFreeBlocks + moreBlocks;
  }

  // Fails the derivation for a text that would pass 255 characters, or for
  // a stack that a scan's nested groups would exhaust.
  void FailOnLength() { Fail(Shortage::kLength); }
  void FailOnStack() { Fail(Shortage::kStack); }
  // Keeps the derivation honest about cut texts: a false `fitted` fails it.
  void RequireFit(bool fitted) {
    if (!fitted) FailOnLength();
  }

  // Bytes of the stack budget still unreserved, and bytes of the pool in
  // free blocks.
  [[nodiscard]] std::uint16_t FreeStack() const {
    return reservedStack_ >= kStackBytes ? 0
                                         : static_cast<std::uint16_t>(kStackBytes - reservedStack_);
  }
  [[nodiscard]] std::int32_t FreeHeap() const {
    return static_cast<std::int32_t>(freeCount_) * kScratchBlockBytes;
  }
  [[nodiscard]] std::uint32_t ReservedStack() const { return reservedStack_; }

 private:
  friend class StackCharge;
  template <std::size_t kCount>
  friend class ScratchTexts;
  friend class HeldBlocks;

  static_assert(kBlockCount < 0xFFFF);
  static constexpr std::size_t kSpareCount = 8;

  // A block is raw storage until it is first taken, so the pages of blocks
  // that no derivation has needed stay out of memory.
  struct alignas(ExprString) Block {
    unsigned char bytes[sizeof(ExprString)];
    [[nodiscard]] ExprString& Text() { return *std::launder(reinterpret_cast<ExprString*>(bytes)); }
  };

  // Blocks are handed out as a stack: their holders are locals of the
  // rules, so they give them back in the reverse order of taking. `count`
  // blocks from the returned one on are taken, all empty; when the pool is
  // short they are spare blocks.
  Block* TakeBlocks(std::size_t count) {
    Block* const first = HoldBlocks(count);
    // not ExprString(): that zeroes all 256 bytes
    for (std::size_t k = 0; k < count; ++k) ::new (first[k].bytes) ExprString;
    return first;
  }
  // The same for blocks that are counted as taken but never written.
  Block* HoldBlocks(std::size_t count) {
    if (freeCount_ < count) {
      Fail(Shortage::kHeap);
      return spareBlocks_.data();
    }
    Block* const first = &blocks_[kBlockCount - freeCount_];
    freeCount_ -= count;
    return first;
  }
  void GiveBackBlocks(const Block* first, std::size_t count) {
    if (first != spareBlocks_.data()) freeCount_ += count;
  }

  void Fail(Shortage cause) {
    if (!failed_) firstShortage_ = cause;
    failed_ = true;
  }
  // Fails for the shortage the guard found; out of line, since it runs at
  // most once per derivation.
  void Trip();

  bool failed_ = false;
  Shortage firstShortage_ = Shortage::kNone;
  // Bytes of the stack budget reserved by the guarded routines now running.
  std::uint32_t reservedStack_ = 0;
  // The pool: the blocks below kBlockCount - freeCount_ are taken. Held
  // inline, so that a budget is 1 MiB: it belongs on the heap.
  std::array<Block, kBlockCount> blocks_;
  std::size_t freeCount_ = kBlockCount;
  // Handed out when the pool is short; their contents are never used.
  std::array<Block, kSpareCount> spareBlocks_;
};

// Reserves `bytes` of the stack budget for the lifetime of a guarded
// routine's frame. The charges themselves are listed in stack_charges.h.
class StackCharge {
 public:
  StackCharge(Budget& budget, std::uint16_t bytes) : budget_(budget), bytes_(bytes) {
    budget_.reservedStack_ += bytes;
  }
  ~StackCharge() { budget_.reservedStack_ -= bytes_; }
  StackCharge(const StackCharge&) = delete;
  StackCharge& operator=(const StackCharge&) = delete;

 private:
  Budget& budget_;
  std::uint16_t bytes_;
};

// Scratch blocks of the pool used as texts, held for the lifetime of the
// holder and empty when taken. Holders must end in the reverse order of
// their making, as locals do. Taken only after a guard has passed, so the
// pool never runs dry in practice; if it does, the derivation fails and the
// holder writes into spare blocks whose contents are never used. A holder
// keeps only the budget and its first block, reached without a test: the
// frames of the recursion hold many of them, and stay small.
template <std::size_t kCount>
class ScratchTexts {
 public:
  static_assert(kCount <= Budget::kSpareCount);
  explicit ScratchTexts(Budget& budget) : budget_(budget), first_(budget.TakeBlocks(kCount)) {}
  ~ScratchTexts() { budget_.GiveBackBlocks(first_, kCount); }
  ScratchTexts(const ScratchTexts&) = delete;
  ScratchTexts& operator=(const ScratchTexts&) = delete;

  [[nodiscard]] ExprString& operator[](std::size_t k) const { return first_[k].Text(); }

 private:
  Budget& budget_;
  Budget::Block* first_;
};

// Blocks of the pool taken for the lifetime of the holder and never used:
// what the frames of rule levels that a fast path skips would have taken, so
// that every guard below sees the pool as it would have.
class HeldBlocks {
 public:
  HeldBlocks(Budget& budget, std::size_t count)
      : budget_(budget), count_(count), first_(budget.HoldBlocks(count)) {}
  ~HeldBlocks() { budget_.GiveBackBlocks(first_, count_); }
  HeldBlocks(const HeldBlocks&) = delete;
  HeldBlocks& operator=(const HeldBlocks&) = delete;

 private:
  Budget& budget_;
  std::size_t count_;
  const Budget::Block* first_;
};

// One such block.
class ScratchString {
 public:
  explicit ScratchString(Budget& budget) : texts_(budget) {}
  ExprString& operator*() const { return texts_[0]; }
  ExprString* operator->() const { return &texts_[0]; }

 private:
  ScratchTexts<1> texts_;
};

}  // namespace derive
