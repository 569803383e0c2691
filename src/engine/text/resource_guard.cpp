#include "text/resource_guard.h"

#include <array>
#include <cstddef>

namespace derive {

bool EngineFailed = false;

namespace {

constexpr std::size_t kBlockCount = kHeapBytes / kScratchBlockBytes;
static_assert(sizeof(ExprString) == kScratchBlockBytes);

Shortage firstShortage = Shortage::kNone;
std::uint32_t reservedStack = 0;

// The pool: blocks handed out from a stack of free indices, O(1) both ways.
std::array<ExprString, kBlockCount> blocks;
std::array<std::uint16_t, kBlockCount> freeIndices = [] {
  std::array<std::uint16_t, kBlockCount> indices{};
  for (std::size_t i = 0; i < kBlockCount; ++i) indices[i] = static_cast<std::uint16_t>(i);
  return indices;
}();
std::size_t freeCount = kBlockCount;
// Stands in for a block when the pool is empty; what is written there is
// dropped with the failed derivation.
ExprString spareBlock;

void Fail(Shortage cause) {
  if (!EngineFailed) firstShortage = cause;
  EngineFailed = true;
}

ExprString* TakeBlock() {
  if (freeCount == 0) {
    Fail(Shortage::kHeap);
    return &spareBlock;
  }
  return &blocks[freeIndices[--freeCount]];
}

void ReleaseBlock(ExprString* block) {
  if (block == &spareBlock) return;
  freeIndices[freeCount++] = static_cast<std::uint16_t>(block - blocks.data());
}

}  // namespace

Shortage FirstShortage() { return firstShortage; }

std::uint16_t FreeStack() {
  return reservedStack >= kStackBytes ? 0 : static_cast<std::uint16_t>(kStackBytes - reservedStack);
}

std::int32_t FreeHeap() { return static_cast<std::int32_t>(freeCount) * kScratchBlockBytes; }

Shortage ShortageFor(std::uint16_t freeStack, std::int32_t freeHeap) {
  if (freeStack < kMinStackBytes) return Shortage::kStack;
  if (freeHeap < kMinHeapBytes) return Shortage::kHeap;
  return Shortage::kNone;
}

void CheckResources() {
  const Shortage shortage = ShortageFor(FreeStack(), FreeHeap());
  if (shortage != Shortage::kNone) Fail(shortage);
}

void ClearEngineFailure() {
  EngineFailed = false;
  firstShortage = Shortage::kNone;
}

void FailOnLength() { Fail(Shortage::kLength); }

StackCharge::StackCharge(std::uint16_t bytes) : bytes_(bytes) { reservedStack += bytes; }
StackCharge::~StackCharge() { reservedStack -= bytes_; }

ScratchString::ScratchString() : text_(TakeBlock()) { text_->Clear(); }
ScratchString::~ScratchString() { ReleaseBlock(text_); }

}  // namespace derive
