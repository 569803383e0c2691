#pragma once

#include "derive/expr_string.h"

namespace derive {

// What a row of a rule's table of shortcuts asks of one of its texts. The
// texts are compared exactly: "1.0" and "(1)" are neither 1 nor anything
// but themselves.
enum class Want : unsigned char { kAny, kZero, kOne };

[[nodiscard]] inline bool Holds(Want want, const ExprString& text) {
  switch (want) {
    case Want::kZero:
      return text == "0";
    case Want::kOne:
      return text == "1";
    case Want::kAny:
      break;
  }
  return true;
}

}  // namespace derive
