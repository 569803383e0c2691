#include "text/resource_guard.h"

namespace derive {

bool EngineFailed = false;

namespace {

Shortage firstShortage = Shortage::kNone;

void Fail(Shortage cause) {
  if (!EngineFailed) firstShortage = cause;
  EngineFailed = true;
}

}  // namespace

namespace guard_state {

std::uint32_t reservedStack = 0;
std::array<Block, kBlockCount> blocks;
std::array<std::uint16_t, kBlockCount> freeIndices = [] {
  std::array<std::uint16_t, kBlockCount> indices{};
  for (std::size_t i = 0; i < kBlockCount; ++i) indices[i] = static_cast<std::uint16_t>(i);
  return indices;
}();
std::size_t freeCount = kBlockCount;
ExprString spareBlock;

void Trip() { Fail(ShortageFor(FreeStack(), FreeHeap())); }

ExprString* TakeSpareBlock() {
  Fail(Shortage::kHeap);
  return &spareBlock;
}

}  // namespace guard_state

Shortage FirstShortage() { return firstShortage; }

Shortage ShortageFor(std::uint16_t freeStack, std::int32_t freeHeap) {
  if (freeStack < kMinStackBytes) return Shortage::kStack;
  if (freeHeap < kMinHeapBytes) return Shortage::kHeap;
  return Shortage::kNone;
}

void ClearEngineFailure() {
  EngineFailed = false;
  firstShortage = Shortage::kNone;
}

void FailOnLength() { Fail(Shortage::kLength); }
void FailOnStack() { Fail(Shortage::kStack); }

}  // namespace derive
