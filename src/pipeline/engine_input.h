#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "derive/pipeline.h"
#include "notation/syntax_error.h"
#include "notation/variable_swap.h"

namespace derive::pipeline {

// A line made ready for the engine: in derive's own language (the common
// notation translated with -c), with the order's variable as x (-v).
class EngineInput {
 public:
  // The function in derive's language, in the letters of the line.
  [[nodiscard]] std::string_view People() const { return translated_ ? people_ : line_; }
  // What the engine derives: People() with the variable as x.
  [[nodiscard]] std::string_view Text() const { return swapped_ ? text_ : People(); }
  [[nodiscard]] const notation::VariableSwap& Swap() const { return swap_; }

  // Why the line has nothing to derive: a fault at a column of the line,
  // or a reason said as it is.
  [[nodiscard]] const std::optional<notation::SyntaxError>& Fault() const { return fault_; }
  [[nodiscard]] std::string_view Refusal() const { return refusal_; }
  [[nodiscard]] bool Derivable() const { return !fault_ && refusal_.empty(); }

  // `line` as the form reads it; a syntax error is looked for only when
  // `checkSyntax` (the common notation is always checked, as it is read).
  // The line must outlive the input.
  static EngineInput Read(std::string_view line, const LineForm& form, bool checkSyntax);
  // A text in people's letters, for an order by `variable`.
  static EngineInput ForVariable(std::string_view people, char variable);

 private:
  friend EngineInput NextOrderInput(const std::string& nextText, const notation::VariableSwap& swap,
                                    char variable);
  void SwapVariable(char variable);

  std::string_view line_;
  std::string people_;
  std::string text_;
  bool translated_ = false;
  bool swapped_ = false;
  notation::VariableSwap swap_;
  std::optional<notation::SyntaxError> fault_;
  std::string refusal_;
};

// A text of the engine in people's letters: the variable for x, x for the
// letter that stood in for it.
[[nodiscard]] std::string ForPeople(std::string_view engineText,
                                    const notation::VariableSwap& swap);

// The same, read in place where no swap was made: nothing is copied.
class PeopleText {
 public:
  PeopleText(std::string_view engineText, const notation::VariableSwap& swap)
      : swapped_(swap.variable != 'x'), view_(engineText) {
    if (swapped_) mapped_ = ForPeople(engineText, swap);
  }
  PeopleText(const PeopleText&) = delete;
  PeopleText& operator=(const PeopleText&) = delete;

  [[nodiscard]] std::string_view View() const { return swapped_ ? mapped_ : view_; }

 private:
  bool swapped_;
  std::string_view view_;
  std::string mapped_;
};

// The order after one derived on `swap`: the text it derives, with its own
// swap when its variable is another.
[[nodiscard]] EngineInput NextOrderInput(const std::string& nextText,
                                         const notation::VariableSwap& swap, char variable);

}  // namespace derive::pipeline
