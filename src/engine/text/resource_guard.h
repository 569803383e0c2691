#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "derive/expr_string.h"
#include "text/stack_charges.h"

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

// The resources of one engine: its failure signal, its stack budget, its
// count of scratch blocks and its pool of them. One derivation at a time
// uses them. The budget and the count are the cost model's: a level charges
// its row, and the pool is asked only for the blocks that hold texts. A
// budget holds its 1 MiB pool inline: make it on the heap, with plain `new`
// (not value initialisation, which would write every block).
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

  // Whether what is charged, and `more` besides, leaves the guard's least
  // stack and heap. A fast path that skips work which would only run
  // guards asks it for the cost of that work at its deepest guard; the
  // derivation then fails exactly where the work would have failed it.
  [[nodiscard]] bool Affords(Cost more) const {
    return reservedStack_ + more.stackBytes <= kMostReservedStack &&
           freeBlocks_ >= static_cast<std::int32_t>(kLeastFreeBlocks + more.blocks);
  }
  // How many nested levels of a cost in stack alone the budget still
  // affords: for a fast path that stands for such a run of levels.
  template <Cost kEach>
  [[nodiscard]] std::uint32_t LevelsAffordable() const {
    static_assert(kEach.blocks == 0 && kEach.stackBytes > 0, "a cost in stack alone");
    if (reservedStack_ > kMostReservedStack) return 0;
    return (kMostReservedStack - reservedStack_) / kEach.stackBytes;
  }
  // The resource guard: fails the derivation when stack or heap is short.
  // Two comparisons on the way that passes.
  void CheckResources() {
    if (!Affords({})) Trip();
  }
  // Runs the guard and tells whether the routine may go on.
  [[nodiscard]] bool GuardPasses() {
    CheckResources();
    return !failed_;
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
  // blocks that nothing charges.
  [[nodiscard]] std::uint16_t FreeStack() const {
    return reservedStack_ >= kStackBytes ? 0
                                         : static_cast<std::uint16_t>(kStackBytes - reservedStack_);
  }
  [[nodiscard]] std::int32_t FreeHeap() const { return freeBlocks_ * kScratchBlockBytes; }
  // Blocks of the pool that hold texts now; never more than are charged.
  [[nodiscard]] std::size_t PoolBlocksInUse() const { return takenBlocks_; }

 private:
  friend class StackCharge;
  template <Cost kCost>
  friend class Charge;
  template <Cost kCost>
  friend class PassedLevels;
  template <std::size_t kCount>
  friend class ScratchTexts;
  friend class ScratchString;

  static_assert(kBlockCount < 0xFFFF);

  // A block is raw storage until it is first taken, so the pages of blocks
  // that no derivation has needed stay out of memory.
  struct alignas(ExprString) Block {
    unsigned char bytes[sizeof(ExprString)];
    [[nodiscard]] ExprString& Text() { return *std::launder(reinterpret_cast<ExprString*>(bytes)); }
  };

  void ChargeStack(std::uint32_t bytes) { reservedStack_ += bytes; }
  void ReleaseStack(std::uint32_t bytes) { reservedStack_ -= bytes; }
  // A level's blocks are counted after its guard, which leaves room for
  // them when it passes: the count goes below zero only in a derivation
  // that has failed.
  void ChargeBlocks(std::int32_t count) { freeBlocks_ -= count; }
  void ReleaseBlocks(std::int32_t count) { freeBlocks_ += count; }
  // One block beyond a level's row, counted and taken together: the pool
  // holds no more texts than are counted, so it has room when the count
  // does. A spare block, failing the derivation, when the count has none.
  Block* TakeCountedBlock() {
    Block* block = &spareBlock_;
    if (freeBlocks_ <= 0) {
      Fail(Shortage::kHeap);
    } else {
      --freeBlocks_;
      block = &blocks_[takenBlocks_++];
    }
    ::new (block->bytes) ExprString;
    return block;
  }
  void GiveBackCountedBlock(const Block* block) {
    if (block == &spareBlock_) return;
    --takenBlocks_;
    ++freeBlocks_;
  }

  // Blocks are handed out as a stack: their holders are locals of the
  // rules, so they give them back in the reverse order of taking. `count`
  // blocks from the returned one on are taken, all empty. Only a level whose
  // guard has passed takes them, for the texts its charge has counted: the
  // pool holds no more texts than are counted, and the guard left room for
  // them in the count. Out of line: the recursion's frame inlines every
  // level, and working out the blocks there cost it a spill on s390x.
  [[gnu::noinline]] Block* TakeBlocks(std::size_t count) {
    Block* const first = &blocks_[takenBlocks_];
    takenBlocks_ += count;
    // not ExprString(): that zeroes all 256 bytes
    for (std::size_t k = 0; k < count; ++k) ::new (first[k].bytes) ExprString;
    return first;
  }
  void GiveBackBlocks(std::size_t count) { takenBlocks_ -= count; }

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
  // Blocks that no charge counts; the guard reads them.
  std::int32_t freeBlocks_ = kBlockCount;
  // The pool: the blocks below takenBlocks_ hold texts. Held inline, so
  // that a budget is 1 MiB: it belongs on the heap.
  std::array<Block, kBlockCount> blocks_;
  std::size_t takenBlocks_ = 0;
  // Handed out when no block is left to count; its contents are never used.
  Block spareBlock_;
};

// Charges a level's or a routine's row of the cost model for the lifetime
// of its frame, at its entry: the frame, then the guard, then the blocks.
// The routine goes on only when Passed(); when the guard failed, the
// blocks it counts are read by nothing before they are given back.
template <Cost kCost>
class Charge {
 public:
  explicit Charge(Budget& budget) : budget_(budget) {
    budget_.ChargeStack(kCost.stackBytes);
    budget_.CheckResources();
    budget_.ChargeBlocks(kCost.blocks);
  }
  ~Charge() {
    budget_.ReleaseBlocks(kCost.blocks);
    budget_.ReleaseStack(kCost.stackBytes);
  }
  Charge(const Charge&) = delete;
  Charge& operator=(const Charge&) = delete;

  [[nodiscard]] bool Passed() const { return !budget_.Failed(); }

 private:
  Budget& budget_;
};

// The rows of levels that a fast path passes without running them, charged
// while the work below them runs, as the levels would hold them. The fast
// path has asked the model that their guards would pass.
template <Cost kCost>
class PassedLevels {
 public:
  explicit PassedLevels(Budget& budget) : budget_(budget) {
    budget_.ChargeStack(kCost.stackBytes);
    budget_.ChargeBlocks(kCost.blocks);
  }
  ~PassedLevels() {
    budget_.ReleaseBlocks(kCost.blocks);
    budget_.ReleaseStack(kCost.stackBytes);
  }
  PassedLevels(const PassedLevels&) = delete;
  PassedLevels& operator=(const PassedLevels&) = delete;

 private:
  Budget& budget_;
};

// Reserves `bytes` of the stack budget for the holder's lifetime, as the
// frames of a caller would: for the tests and tools that starve the guard.
class StackCharge {
 public:
  StackCharge(Budget& budget, std::uint32_t bytes) : budget_(budget), bytes_(bytes) {
    budget_.ChargeStack(bytes);
  }
  ~StackCharge() { budget_.ReleaseStack(bytes_); }
  StackCharge(const StackCharge&) = delete;
  StackCharge& operator=(const StackCharge&) = delete;

 private:
  Budget& budget_;
  std::uint32_t bytes_;
};

// Scratch blocks of the pool used as texts, held for the lifetime of the
// holder and empty when taken: the texts of a level, made once its charge
// has passed the guard and counted them. Holders must end in the reverse
// order of their making, as locals do. A holder keeps only the budget and
// its first block, reached without a test: the frames of the recursion
// hold many of them, and stay small.
template <std::size_t kCount>
class ScratchTexts {
 public:
  explicit ScratchTexts(Budget& budget) : budget_(budget), first_(budget.TakeBlocks(kCount)) {}
  ~ScratchTexts() { budget_.GiveBackBlocks(kCount); }
  ScratchTexts(const ScratchTexts&) = delete;
  ScratchTexts& operator=(const ScratchTexts&) = delete;

  [[nodiscard]] ExprString& operator[](std::size_t k) const { return first_[k].Text(); }

 private:
  Budget& budget_;
  Budget::Block* first_;
};

// One block held as a text beyond a level's row (a join's), counted and
// taken together; with no block left, the derivation fails and the text is
// a spare block.
class ScratchString {
 public:
  static_assert(cost_model::kJoinText.blocks == 1);
  explicit ScratchString(Budget& budget) : budget_(budget), block_(budget.TakeCountedBlock()) {}
  ~ScratchString() { budget_.GiveBackCountedBlock(block_); }
  ScratchString(const ScratchString&) = delete;
  ScratchString& operator=(const ScratchString&) = delete;

  ExprString& operator*() const { return block_->Text(); }
  ExprString* operator->() const { return &block_->Text(); }

 private:
  Budget& budget_;
  Budget::Block* block_;
};

}  // namespace derive
