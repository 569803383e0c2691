#pragma once

#include <string>

namespace derive::notation {

// The first fault of a line: where it is and what it is. The message is a
// lower-case fragment, to follow "derive: argument 2: column 4: ".
struct SyntaxError {
  int column = 0;  // 1-based byte column in the line; its length + 1 for the line's end
  std::string message;

  friend bool operator==(const SyntaxError&, const SyntaxError&) = default;
};

}  // namespace derive::notation
