#pragma once

namespace derive::console {

// The program's exit codes.
enum class ExitStatus : int {
  kSuccess = 0,       // every expression derived (a dialogue that ended normally)
  kNoDerivative = 1,  // some expression had no derivative (--check: not the derivative)
  kTrouble = 2,       // a usage error or an I/O error
};

// The status of two runs together: trouble outweighs a missing derivative.
[[nodiscard]] constexpr ExitStatus Worse(ExitStatus a, ExitStatus b) {
  return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

}  // namespace derive::console
