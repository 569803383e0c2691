#include "line_editor.h"

#include <histedit.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "completion_key.h"
#include "history_file.h"
#include "stop_signals.h"

namespace derive::console {

namespace {

constexpr int kHistorySize = 1000;

// Ctrl-C between lines, while a line is derived, must not end the session:
// the handler only has to exist.
void OnInterrupt(int /*signal*/) {}

// The keys that terminals send for Home, End, Delete and Ctrl with the
// arrows, which libedit's emacs map does not bind on every terminal, and
// the Emacs keys where libedit's defaults differ from what people expect.
struct Binding {
  const char* keys;
  const char* command;
};
constexpr Binding kBindings[] = {
    {"^R", "em-inc-search-prev"},      {"^W", "ed-delete-prev-word"}, {"^U", "vi-kill-line-prev"},
    {"\\e[H", "ed-move-to-beg"},       {"\\e[F", "ed-move-to-end"},   {"\\eOH", "ed-move-to-beg"},
    {"\\eOF", "ed-move-to-end"},       {"\\e[1~", "ed-move-to-beg"},  {"\\e[4~", "ed-move-to-end"},
    {"\\e[3~", "ed-delete-next-char"}, {"\\e[1;5C", "em-next-word"},  {"\\e[1;5D", "ed-prev-word"},
};

// "derive: PATH: not a history file, left untouched".
void ReportOther(const std::string& path, const HistoryTrouble& trouble, Diagnostics& diagnostics) {
  diagnostics.Report(Location::File(path), trouble.other, ", left untouched");
}

// Enters the entries of the history file at `path`; false, once said why,
// when the file is not to be replaced.
bool LoadHistory(History* history, const std::string& path, Diagnostics& diagnostics) {
  const LoadedHistory loaded = LoadHistoryFile(path);
  if (!loaded.trouble.other.empty()) {
    ReportOther(path, loaded.trouble, diagnostics);
    return false;
  }
  if (loaded.trouble.error != 0) {
    diagnostics.ReportIoError(Location::None(), "cannot read history from " + path,
                              loaded.trouble.error);
    return false;
  }
  HistEvent event;
  for (const std::string& entry : loaded.entries) {
    ::history(history, &event, H_ENTER, entry.c_str());
  }
  return true;
}

// Whether a stop would stop the program, as the terminal's own Ctrl-Z does:
// not where SIGTSTP was ignored from the start, nor in a session that the
// program leads (a terminal window's command), where no shell could
// continue it and the kernel drops the stop.
bool CanStop() {
  struct sigaction stop {};
  sigaction(SIGTSTP, nullptr, &stop);
  return stop.sa_handler != SIG_IGN && getsid(0) != getpid();
}

// A signal's default action for the life of the object. The stop that
// Ctrl-Z asks for is then the kernel's alone, and libedit's handlers, which
// take themselves away once they have run, stay for a stop from elsewhere.
class DefaultAction {
 public:
  explicit DefaultAction(int signal) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_, &action, &previous_);
  }
  ~DefaultAction() { sigaction(signal_, &previous_, nullptr); }
  DefaultAction(const DefaultAction&) = delete;
  DefaultAction& operator=(const DefaultAction&) = delete;

 private:
  int signal_;
  struct sigaction previous_ {};
};

}  // namespace

// libedit's editor and history, and the SIGINT disposition they replaced.
struct LineEditor::Session {
  const char* prompt = nullptr;
  // Ctrl-C was typed: the line that ends now is dropped.
  bool abandoned = false;
  // Whether Ctrl-Z may stop the program (see CanStop).
  bool canStop = false;
  EditLine* editor = nullptr;
  History* history = nullptr;
  struct sigaction previousInterrupt {};

  ~Session() {
    if (editor != nullptr) el_end(editor);
    if (history != nullptr) history_end(history);
    sigaction(SIGINT, &previousInterrupt, nullptr);
  }

  static Session& Of(EditLine* editor) {
    void* data = nullptr;
    el_get(editor, EL_CLIENTDATA, &data);
    return *static_cast<Session*>(data);
  }
  static char* Prompt(EditLine* editor) { return const_cast<char*>(Of(editor).prompt); }
  // Ctrl-C, read as a key while the line is edited: the line ends as at
  // Enter, and is then dropped. A key cannot race the read as a signal can.
  static unsigned char Abandon(EditLine* editor, int /*key*/) {
    Of(editor).abandoned = true;
    el_push(editor, "\n");
    return CC_NORM;
  }
  // Ctrl-Z, read as a key: stops the program as the terminal would, the
  // terminal put back for the shell. Once continued, the terminal is taken
  // again, whatever the shell made of it, before anything typed meanwhile
  // is echoed, and the prompt and the line are drawn anew below what the
  // shell wrote.
  static unsigned char Suspend(EditLine* editor, int /*key*/) {
    if (!Of(editor).canStop) return CC_NORM;
    el_set(editor, EL_PREP_TERM, 0);
    {
      const DefaultAction stop(SIGTSTP);
      const DefaultAction resume(SIGCONT);
      kill(0, SIGTSTP);  // returns once the program is continued
    }
    el_set(editor, EL_PREP_TERM, 1);
    el_set(editor, EL_REFRESH);
    return CC_NORM;
  }
  // Ctrl-D: on an empty line the end of the input, else the character
  // under the cursor deleted. libedit's own binding would first draw a
  // "^D" where the prompt stands.
  static unsigned char EndOrDelete(EditLine* editor, int /*key*/) {
    const LineInfoW* line = el_wline(editor);
    if (line->buffer == line->lastchar) return CC_EOF;
    if (line->cursor == line->lastchar) return CC_ERROR;
    el_cursor(editor, 1);
    el_deletestr(editor, 1);
    return CC_REFRESH;
  }
};

bool WantsLineEditing(bool allowedByOptions) {
  if (!allowedByOptions || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && term[0] != '\0' && std::strcmp(term, "dumb") != 0;
}

std::unique_ptr<LineEditor> LineEditor::Open(const char* prompt, std::string historyPath,
                                             Diagnostics& diagnostics) {
  auto session = std::make_unique<Session>();
  session->prompt = prompt;
  // Without SA_RESTART, so that Ctrl-C ends the read of the line at once.
  struct sigaction interrupt {};
  interrupt.sa_handler = OnInterrupt;
  sigemptyset(&interrupt.sa_mask);
  sigaction(SIGINT, &interrupt, &session->previousInterrupt);
  session->canStop = CanStop();

  // Characters beyond ASCII are shown as the terminal's locale has them.
  std::setlocale(LC_CTYPE, "");
  session->editor = el_init("derive", stdin, stdout, stderr);
  session->history = history_init();
  if (session->editor == nullptr || session->history == nullptr) return nullptr;

  HistEvent event;
  history(session->history, &event, H_SETSIZE, kHistorySize);
  history(session->history, &event, H_SETUNIQUE, 1);
  if (!historyPath.empty() && !LoadHistory(session->history, historyPath, diagnostics)) {
    historyPath.clear();  // what is there stays as it is
  }

  EditLine* editor = session->editor;
  el_set(editor, EL_CLIENTDATA, session.get());
  el_set(editor, EL_PROMPT, &Session::Prompt);
  el_set(editor, EL_EDITOR, "emacs");
  // libedit puts the terminal back as it was around Ctrl-C, Ctrl-Z and a
  // change of window size.
  el_set(editor, EL_SIGNAL, 1);
  el_set(editor, EL_HIST, history, session->history);
  // While a line is edited the terminal sends no signals: Ctrl-C and Ctrl-Z
  // are keys, which cannot race the read of the line as signals can.
  el_set(editor, EL_SETTY, "-d", "-isig", nullptr);
  el_set(editor, EL_ADDFN, "derive-abandon", "abandon the line", &Session::Abandon);
  el_set(editor, EL_BIND, "^C", "derive-abandon", nullptr);
  el_set(editor, EL_ADDFN, "derive-suspend", "suspend the program", &Session::Suspend);
  el_set(editor, EL_BIND, "^Z", "derive-suspend", nullptr);
  el_set(editor, EL_ADDFN, "derive-end-or-delete", "end the input or delete a character",
         &Session::EndOrDelete);
  el_set(editor, EL_BIND, "^D", "derive-end-or-delete", nullptr);
  el_set(editor, EL_ADDFN, "derive-complete", "complete a function name", &CompleteFunctionNameKey);
  el_set(editor, EL_BIND, "^I", "derive-complete", nullptr);
  for (const Binding& binding : kBindings) {
    el_set(editor, EL_BIND, binding.keys, binding.command, nullptr);
  }
  el_source(editor, nullptr);  // the user's ~/.editrc, if any
  return std::unique_ptr<LineEditor>(
      new LineEditor(std::move(session), std::move(historyPath), diagnostics));
}

LineEditor::LineEditor(std::unique_ptr<Session> session, std::string historyPath,
                       Diagnostics& diagnostics)
    : session_(std::move(session)),
      historyPath_(std::move(historyPath)),
      diagnostics_(diagnostics) {}

LineEditor::~LineEditor() { SaveHistory(); }

std::size_t LineEditor::Read(std::span<char> buffer) {
  if (buffer.empty()) return 0;
  if (taken_ == pending_.size() && !NextLine()) return 0;
  const std::size_t count = std::min(buffer.size(), pending_.size() - taken_);
  std::memcpy(buffer.data(), pending_.data() + taken_, count);
  taken_ += count;
  return count;
}

bool LineEditor::NextLine() {
  for (;;) {
    // A stop signal ends the input; a line cut short by it is dropped.
    if (StopSignal() != 0) return false;
    int count = 0;
    errno = 0;
    session_->abandoned = false;
    // Editing mode before the prompt is drawn: a key typed as soon as the
    // prompt shows must reach the editor, not the terminal's line mode.
    el_set(session_->editor, EL_PREP_TERM, 1);
    const char* line = el_gets(session_->editor, &count);
    if (StopSignal() != 0) return false;
    // The line ended at its newline, so the fresh prompt starts a line.
    if (line != nullptr && count > 0 && session_->abandoned) continue;
    if (line != nullptr && count > 0) {
      pending_.assign(line, static_cast<std::size_t>(count));
      taken_ = 0;
      if (pending_.back() != '\n') pending_.push_back('\n');
      const std::string entry = pending_.substr(0, pending_.size() - 1);
      HistEvent event;
      if (!entry.empty()) history(session_->history, &event, H_ENTER, entry.c_str());
      return true;
    }
    if (count == 0) return false;  // Ctrl-D on an empty line, or the end of input
    if (errno == EINTR) continue;  // a signal that libedit passed on
    error_ = errno != 0 ? errno : EIO;
    return false;
  }
}

void LineEditor::SaveHistory() {
  if (historyPath_.empty()) return;
  std::vector<std::string> entries;
  HistEvent event;
  // From the oldest entry to the newest.
  for (int found = history(session_->history, &event, H_LAST); found != -1;
       found = history(session_->history, &event, H_PREV)) {
    entries.emplace_back(event.str);
  }
  const HistoryTrouble trouble = SaveHistoryFile(historyPath_, entries);
  if (!trouble.other.empty()) {
    ReportOther(historyPath_, trouble, diagnostics_);
  } else if (trouble.error != 0) {
    diagnostics_.ReportIoError(Location::None(), "cannot save history to " + historyPath_,
                               trouble.error);
  }
}

}  // namespace derive::console
