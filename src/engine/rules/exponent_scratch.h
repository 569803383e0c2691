#pragma once

#include "derive/expr_string.h"
#include "text/resource_guard.h"

namespace derive {

// The one scratch text that DiffFactor's rules share across the whole
// recursion. A rule takes it only after its own recursive derivations have
// returned and gives it back before it ends, so no nested DiffFactor can
// run while it is held.
extern ExprString* ExponentScratch;

// Holds a scratch block in ExponentScratch for its lifetime.
class ExponentScratchHold {
 public:
  ExponentScratchHold() { ExponentScratch = &*block_; }
  ~ExponentScratchHold() { ExponentScratch = nullptr; }
  ExponentScratchHold(const ExponentScratchHold&) = delete;
  ExponentScratchHold& operator=(const ExponentScratchHold&) = delete;

  ExprString& operator*() const { return *ExponentScratch; }
  ExprString* operator->() const { return ExponentScratch; }

 private:
  ScratchString block_;
};

}  // namespace derive
