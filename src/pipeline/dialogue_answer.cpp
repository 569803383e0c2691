#include <string>
#include <string_view>

#include "derivative_text.h"
#include "derive/derive.h"
#include "engine_input.h"
#include "expression_report.h"
#include "higher_orders.h"
#include "line_answers.h"
#include "notation/derive_syntax.h"
#include "steps_tree.h"

namespace derive::pipeline {

namespace {

constexpr std::string_view kFailureLine = "ERROR";
constexpr std::string_view kStopWord = "end";
constexpr std::string_view kLineEnd = "\r\n";
// The labels of a function of x and of its first derivative, written on
// every line of a dialogue without options.
constexpr std::string_view kEchoLabel = "f(x) = ";
constexpr std::string_view kFirstLabel = "f'(x) = ";

// What the dialogue writes of one line, into `output`.
class DialogueWriter {
 public:
  DialogueWriter(const LineForm& form, LineScratch::Parts& scratch, std::string& output)
      : form_(form), scratch_(scratch), output_(output) {}

  // "f(x) = x*x"
  void Echo(std::string_view line) {
    WriteEchoLabel();
    output_ += line;
    output_ += kLineEnd;
  }

  void Failure() {
    output_ += kFailureLine;
    output_ += kLineEnd;
  }

  // --at X: the value of order `order` on a line of its own.
  void ValueLine(int order, std::string_view text) {
    if (form_.at.empty()) return;
    WriteValue(output_, scratch_.arena, order, text, form_);
    output_ += kLineEnd;
  }

  // --steps: the tree of the derivation of `input`, under the lines it
  // explains.
  void StepLines(const EngineInput& input) {
    if (!form_.steps) return;
    WriteSteps(output_, scratch_, input.Text(), form_.simplified, kLineEnd, input.Swap());
  }

  // "f'(x) = 2*x"
  void ResultLine(int order, std::string_view derivative) {
    WriteResultLabel(order);
    WriteDerivative(output_, scratch_.arena, derivative, form_);
    output_ += kLineEnd;
  }

 private:
  // Whether every order is by x, as without -v.
  [[nodiscard]] bool ByXAlone() const {
    return form_.variables.find_first_not_of('x') == std::string::npos;
  }

  // The letters a function of the dialogue is of: "y", or "x,y" for a mixed
  // derivative.
  [[nodiscard]] std::string FunctionLetters() const {
    std::string letters;
    for (const char c : form_.variables) {
      if (letters.find(c) != std::string::npos) continue;
      if (!letters.empty()) letters += ',';
      letters += c;
    }
    return letters.empty() ? std::string("x") : letters;
  }

  // "f(x) = ", "f(y) = ".
  void WriteEchoLabel() {
    if (ByXAlone()) {
      output_ += kEchoLabel;
      return;
    }
    output_ += "f(" + FunctionLetters() + ") = ";
  }

  // "f'(x) = ", "f''(y) = "; a mixed derivative names its variables in
  // turn: "f_xy = ".
  void WriteResultLabel(int order) {
    if (ByXAlone() && order == 1) {
      output_ += kFirstLabel;
      return;
    }
    if (ByXAlone()) {
      output_ += OrderName(order);
      output_ += std::string_view("(x) = ");
      return;
    }
    const std::string letters = FunctionLetters();
    if (letters.find(',') == std::string::npos) {
      output_ += OrderName(order) + "(" + letters + ") = ";
      return;
    }
    output_ += "f_" + form_.variables.substr(0, static_cast<std::size_t>(order)) + " = ";
  }

  const LineForm& form_;
  LineScratch::Parts& scratch_;
  std::string& output_;
};

// One result line for each order after the first, until one has no
// derivative: "ERROR" for a derivation that failed, nothing for one
// without a rule.
void WriteHigherOrders(DialogueWriter& writer, const LineForm& form, LineScratch::Parts& scratch,
                       const Derivation& first, const EngineInput& input) {
  ForEachHigherOrder(scratch, first, input.Swap(), form,
                     [&](int order, const EngineInput& next, const Derivation& derivation) {
                       if (derivation.failed) {
                         writer.Failure();
                       } else if (HasDerivative(derivation)) {
                         const PeopleText shown(derivation.text.View(), next.Swap());
                         writer.ResultLine(order, shown.View());
                         writer.ValueLine(order, shown.View());
                       }
                       if (next.Derivable()) writer.StepLines(next);
                     });
}

// The result line of the first derivative, its steps, then the higher
// orders.
void WriteDerivatives(DialogueWriter& writer, const LineForm& form, LineScratch::Parts& scratch,
                      const EngineInput& input, const Derivation& derivation) {
  const ExprString& text = derivation.text;
  if (!text.Empty()) {
    const PeopleText shown(text.View(), input.Swap());
    writer.ResultLine(1, shown.View());
    if (HasDerivative(derivation)) writer.ValueLine(1, shown.View());
  }
  writer.StepLines(input);
  if (!text.Empty()) WriteHigherOrders(writer, form, scratch, derivation, input);
}

// For a person at a terminal: the line's first fault with its place, or why
// it has no derivative.
void Hint(Said& hints, const ExprString& line, bool cut, const EngineInput& input,
          const Derivation& derivation, const LineForm& form) {
  std::optional<notation::SyntaxError> fault = input.Fault();
  if (!fault && !form.common) fault = notation::CheckSyntax(line.View());
  if (fault || !input.Refusal().empty()) {
    ReportUnread(hints, fault, input.Refusal());
    return;
  }
  ReportExpression(hints, InputUnit::kLine, line, cut, derivation, input.Swap(), form.common);
}

}  // namespace

void AnswerDialogueLine(const LineForm& form, LineScratch::Parts& scratch, const ExprString& line,
                        bool cut, LineAnswer& answer) {
  // The dialogue derives what the engine reads, syntax errors and all: its
  // bytes never change. Only its hints point at the fault.
  const EngineInput read = EngineInput::Read(line.View(), form, false);
  const Derivation derivation =
      read.Derivable() ? scratch.engine.Derive(read.Text()) : Derivation{};
  DialogueWriter writer(form, scratch, answer.output);
  if (derivation.failed || !read.Derivable()) {
    writer.Failure();
    if (read.Derivable()) writer.StepLines(read);
  } else {
    writer.Echo(line.View());
    if (HasDerivative(derivation)) writer.ValueLine(0, read.People());
    // -n 0 shows the function alone.
    if (form.order > 0) WriteDerivatives(writer, form, scratch, read, derivation);
  }
  if (form.hints) Hint(answer.diagnostics, line, cut, read, derivation, form);
  answer.endsDialogue = line == kStopWord;
}

}  // namespace derive::pipeline
