/*
 * Answers lines in parallel yet writes them in input order, by swapping two windows between the
 * caller and the pool. Add fills one; Advance waits for the other, starts the filled one and only
 * then writes the finished answers, so writing overlaps answering. WritePending must follow the
 * last line, as the destructor writes nothing.
 */
#include "line_pipeline.h"

#include <utility>

#include "answer_output.h"
#include "stop_signals.h"

namespace derive::console {

LinePipeline::LinePipeline(DerivationPool& pool, std::string_view name, const LineForm& form,
                           ByteSink& output, Diagnostics& diagnostics)
    : pool_(pool), name_(name), form_(form), output_(output), diagnostics_(diagnostics) {
  for (Window& window : windows_) {
    window.task = [this, &window](std::size_t i, LineScratch& scratch) {
      Answer(window, i, scratch);
    };
  }
}

LinePipeline::~LinePipeline() {
  // The tasks in flight refer to the windows.
  if (answering_ == nullptr) return;
  pool_.Abandon();
  pool_.Finish();
}

void LinePipeline::Add(const ExprString& line, bool cut) {
  filling_->texts.push_back(line);
  filling_->cut.push_back(cut ? 1 : 0);
  ++taken_;
  if (filling_->texts.size() == kWindowLines) Advance();
}

// A part-filled window takes two rounds: one starts it, the next waits for it and writes it.
void LinePipeline::WritePending() {
  while (answering_ != nullptr || !filling_->texts.empty()) Advance();
}

void LinePipeline::Answer(Window& window, std::size_t i, LineScratch& scratch) {
  // The answer keeps its room from the window's last lines.
  AnswerLine(form_, scratch, window.texts[i].View(), window.cut[i] != 0, window.answers[i]);
}

void LinePipeline::Advance() {
  Window* answered = answering_;
  if (answered != nullptr) pool_.Finish();
  answering_ = nullptr;
  Window* next = filling_;
  if (Stopped()) {
    next->texts.clear();
    next->cut.clear();
  }
  if (!next->texts.empty()) {
    // taken_ already counts this window: with 8192 taken and 4096 held, first is 4096 and the
    // window's first line is reported as 4097.
    next->first = taken_ - next->texts.size();
    next->answers.resize(next->texts.size());
    answering_ = next;
    pool_.Start(next->texts.size(), next->task);
  }
  // If a window was waited for, this is that one, so it must be written and cleared below before
  // Add appends to it.
  filling_ = next == &windows_[0] ? &windows_[1] : &windows_[0];
  if (answered == nullptr) return;
  Write(*answered);
  answered->texts.clear();
  answered->cut.clear();
  if (Stopped() && answering_ != nullptr) pool_.Abandon();
}

void LinePipeline::Write(const Window& window) {
  for (std::size_t i = 0; i < window.texts.size() && !Stopped(); ++i) {
    const LineAnswer& answer = window.answers[i];
    WriteAnswer(answer, Location::FileLine(name_, window.first + i + 1), output_, diagnostics_);
    if (answer.status != 0) status_ = ExitStatus::kNoDerivative;
  }
}

bool LinePipeline::Stopped() const { return output_.Error() != 0 || StopSignal() != 0; }

}  // namespace derive::console
