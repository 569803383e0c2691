#include "text/resource_guard.h"

namespace derive {

// The blocks stay raw until first taken.
Budget::Budget() = default;

void Budget::Trip() { Fail(ShortageFor(FreeStack(), FreeHeap())); }

Shortage ShortageFor(std::uint16_t freeStack, std::int32_t freeHeap) {
  if (freeStack < kMinStackBytes) return Shortage::kStack;
  if (freeHeap < kMinHeapBytes) return Shortage::kHeap;
  return Shortage::kNone;
}

}  // namespace derive
