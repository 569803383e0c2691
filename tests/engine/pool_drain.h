#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/resource_guard.h"

namespace derive {

// Drains a budget's pool to `freeBlocks` free blocks while it lives, for
// the tests that starve the guard.
class PoolDrain {
 public:
  PoolDrain(Budget& budget, std::int32_t freeBlocks) {
    while (budget.FreeHeap() > freeBlocks * kScratchBlockBytes) {
      held_.push_back(std::make_unique<ScratchString>(budget));
    }
  }
  // The pool takes its blocks back in the reverse order of taking.
  ~PoolDrain() {
    while (!held_.empty()) held_.pop_back();
  }
  PoolDrain(const PoolDrain&) = delete;
  PoolDrain& operator=(const PoolDrain&) = delete;

 private:
  std::vector<std::unique_ptr<ScratchString>> held_;
};

}  // namespace derive
