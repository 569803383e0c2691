#pragma once

#include <cstdint>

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

// Bytes of the stack budget still unreserved, and bytes of the pool in free
// blocks.
std::uint16_t FreeStack();
std::int32_t FreeHeap();

// The guard's decision for given free stack and heap; the heap counts only
// when the stack suffices.
Shortage ShortageFor(std::uint16_t freeStack, std::int32_t freeHeap);

// The resource guard: sets EngineFailed when stack or heap is short.
void CheckResources();

// Runs the guard and tells whether the routine may go on.
[[nodiscard]] inline bool GuardPasses() {
  CheckResources();
  return !EngineFailed;
}

// Starts a derivation: clears EngineFailed and its cause.
void ClearEngineFailure();

// Sets EngineFailed for a text that would pass 255 characters.
void FailOnLength();
// Keeps the derivation honest about cut texts: a false `fitted` fails it.
inline void RequireFit(bool fitted) {
  if (!fitted) FailOnLength();
}

// Reserves `bytes` of the stack budget for the lifetime of a guarded
// routine's frame. The charges themselves are listed in stack_charges.h.
class StackCharge {
 public:
  explicit StackCharge(std::uint16_t bytes);
  ~StackCharge();
  StackCharge(const StackCharge&) = delete;
  StackCharge& operator=(const StackCharge&) = delete;

 private:
  std::uint16_t bytes_;
};

// A 256-byte block of the pool used as a text, held for the lifetime of the
// holder. Taken only after a guard has passed, so the pool never runs dry in
// practice; if it does, the derivation fails and the holder writes into a
// spare block whose contents are never used.
class ScratchString {
 public:
  ScratchString();
  ~ScratchString();
  ScratchString(const ScratchString&) = delete;
  ScratchString& operator=(const ScratchString&) = delete;

  ExprString& operator*() const { return *text_; }
  ExprString* operator->() const { return text_; }

 private:
  ExprString* text_;
};

}  // namespace derive
