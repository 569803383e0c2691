// Runs the built program in a pseudo-terminal, the way a person meets it:
// keys are bytes written to the master side, and the screen is everything
// that comes back (standard output and standard error share the terminal).
// libedit redraws only what changed, so the tests wait for pieces of text
// (the echo line names the line that was derived), never for whole screens.
//
// Keys for a line are typed once the prompt for it has arrived: between
// lines the terminal is back in its normal mode, where the driver echoes
// typed-ahead bytes, keeps Ctrl-D and Ctrl-U for itself and throws
// everything away on Ctrl-C.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Only against hangs: a slow machine must not fail a test.
constexpr std::chrono::seconds kPatience{10};

constexpr std::string_view kPrompt = "Give an expression to derive or type 'end' to exit: ";

// Keys as an xterm in its normal cursor mode sends them.
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kLeft = "\x1b[D";
constexpr std::string_view kRight = "\x1b[C";
constexpr std::string_view kUp = "\x1b[A";
constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kEnd = "\x1b[F";
constexpr std::string_view kDelete = "\x1b[3~";
constexpr std::string_view kCtrlLeft = "\x1b[1;5D";
constexpr std::string_view kCtrlRight = "\x1b[1;5C";
constexpr std::string_view kBackspace = "\x7f";
constexpr std::string_view kCtrlA = "\x01";
constexpr std::string_view kCtrlC = "\x03";
constexpr std::string_view kCtrlD = "\x04";
constexpr std::string_view kCtrlE = "\x05";
constexpr std::string_view kCtrlK = "\x0b";
constexpr std::string_view kCtrlL = "\x0c";
constexpr std::string_view kCtrlR = "\x12";
constexpr std::string_view kCtrlU = "\x15";
constexpr std::string_view kCtrlW = "\x17";
constexpr std::string_view kCtrlZ = "\x1a";
constexpr std::string_view kTab = "\t";

template <typename... Pieces>
std::string Keys(const Pieces&... pieces) {
  return (std::string() + ... + std::string(pieces));
}

// The echo line, up to the program's CR: the whole of the line derived.
std::string Echo(std::string_view line) { return "f(x) = " + std::string(line) + "\r"; }

// Control bytes spelled out, so that a failure message shows the screen.
std::string Visible(std::string_view bytes) {
  std::string shown;
  for (const char byte : bytes) {
    switch (byte) {
      case '\r':
        shown += "\\r";
        break;
      case '\n':
        shown += "\\n\n";
        break;
      case '\x1b':
        shown += "\\e";
        break;
      default:
        if (static_cast<unsigned char>(byte) < 0x20 || byte == '\x7f') {
          char code[8];
          std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(byte));
          shown += code;
        } else {
          shown += byte;
        }
    }
  }
  return shown;
}

// Why no pseudo-terminal works here, or empty when one does: a terminal
// opened, and a byte typed on it read back. Asked once, so that where none
// can be had (a chroot without /dev/pts) every case is skipped at once
// instead of failing after its waits.
std::string WhyNoPseudoTerminal() {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    return "openpty: " + std::generic_category().message(errno);
  }
  std::string why;
  pollfd ready{slave, POLLIN, 0};
  if (write(master, "\n", 1) != 1) {
    why = "the terminal takes no keys: " + std::generic_category().message(errno);
  } else if (poll(&ready, 1, 2000) != 1) {
    why = "a key typed does not arrive";
  }
  close(slave);
  close(master);
  return why;
}

const std::string& PseudoTerminalTrouble() {
  static const std::string trouble = WhyNoPseudoTerminal();
  return trouble;
}

// What the program is started with, besides the terminal.
struct Launch {
  std::vector<std::string> arguments;
  const char* term = "xterm";  // null: TERM unset
  std::string stateHome;       // XDG_STATE_HOME; empty: unset
  bool editing = true;         // whether libedit is to read the lines
  rlim_t fileSizeLimit = 0;    // RLIMIT_FSIZE, SIGXFSZ ignored; 0: none
  // As a shell runs a job: in a process group of its own in the terminal's
  // foreground, its parent staying in the session, so that a stop signal
  // stops it (the kernel throws one away in a group that no parent in the
  // session could continue).
  bool asJob = false;
  bool stopsIgnored = false;  // SIGTSTP ignored from the start, as under nohup
};

// The child's part of a job: it starts the program in the foreground, tells
// `report` its process id and then a byte 'T' at each stop, and ends with
// the program's status. Only calls that are safe after fork.
[[noreturn]] void RunAsJob(int report, char* const argv[], char* const envp[]) {
  const pid_t job = fork();
  if (job < 0) _exit(126);
  if (job == 0) {
    setpgid(0, 0);
    // From the background, taking the foreground costs a SIGTTOU unless it
    // is ignored for the moment.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTTOU, &ignore, &previous);
    if (tcsetpgrp(STDIN_FILENO, getpid()) != 0) _exit(126);
    sigaction(SIGTTOU, &previous, nullptr);
    execve(DERIVE_BINARY, argv, envp);
    _exit(127);
  }
  setpgid(job, job);
  if (write(report, &job, sizeof job) != sizeof job) _exit(126);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) != job) _exit(126);
    if (!WIFSTOPPED(status))
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    if (write(report, "T", 1) != 1) _exit(126);
  }
}

// The program on the slave side of a fresh pseudo-terminal of 80 by 24.
class Terminal {
 public:
  Terminal(const fs::path& home, const Launch& launch) {
    std::vector<std::string> argumentText{"derive"};
    argumentText.insert(argumentText.end(), launch.arguments.begin(), launch.arguments.end());
    // The test's own environment (sanitizer settings among it), but nothing
    // that would let the user's terminal or libedit set-up change a case.
    std::vector<std::string> environmentText;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view setting = *entry;
      const std::string_view name = setting.substr(0, setting.find('='));
      if (name != "TERM" && name != "HOME" && name != "XDG_STATE_HOME" && name != "EDITRC" &&
          name != "COLUMNS" && name != "LINES") {
        environmentText.emplace_back(setting);
      }
    }
    environmentText.push_back("HOME=" + home.string());
    if (launch.term != nullptr) environmentText.push_back(std::string("TERM=") + launch.term);
    if (!launch.stateHome.empty()) environmentText.push_back("XDG_STATE_HOME=" + launch.stateHome);
    std::vector<char*> argv = Pointers(argumentText);
    std::vector<char*> envp = Pointers(environmentText);
    const std::string directory = home.string();
    editing_ = launch.editing;
    const rlimit fileSizeLimit{launch.fileSizeLimit, launch.fileSizeLimit};
    int report[2] = {-1, -1};
    if (launch.asJob && pipe2(report, O_CLOEXEC) != 0) {
      Lose("pipe: " + std::generic_category().message(errno));
      return;
    }

    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      // A relative state directory would land here, not among the build files.
      if (chdir(directory.c_str()) != 0) _exit(126);
      if (fileSizeLimit.rlim_cur > 0) {
        if (setrlimit(RLIMIT_FSIZE, &fileSizeLimit) != 0) _exit(126);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
      }
      if (launch.stopsIgnored) signal(SIGTSTP, SIG_IGN);
      if (launch.asJob) RunAsJob(report[1], argv.data(), envp.data());
      execve(DERIVE_BINARY, argv.data(), envp.data());
      _exit(127);
    }
    if (report[1] >= 0) close(report[1]);
    report_ = report[0];
    if (pid_ < 0) {
      Lose("forkpty: " + std::generic_category().message(errno));
      return;
    }
    // Never blocked by a program that takes no keys: Type waits, bounded.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (launch.asJob) ReadJob();
  }

  ~Terminal() {
    if (pid_ > 0 && !reaped_) {
      if (job_ > 0) kill(job_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (report_ >= 0) close(report_);
  }

  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Types `keys`, reading the screen meanwhile, so that a program that
  // writes rather than reads does not hold it up.
  void Type(std::string_view keys) {
    const auto deadline = Clock::now() + kPatience;
    while (!keys.empty() && !lost_ && master_ >= 0) {
      const ssize_t put = write(master_, keys.data(), keys.size());
      if (put > 0) {
        keys.remove_prefix(static_cast<std::size_t>(put));
        continue;
      }
      if (put < 0 && errno != EINTR && errno != EAGAIN) break;
      if (Clock::now() >= deadline) break;
      pollfd ready{master_, POLLOUT | POLLIN, 0};
      if (poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN) != 0) ReadSome(Clock::duration{});
    }
    if (!keys.empty() && !lost_) Lose("the terminal took no more keys: " + Visible(keys));
  }

  // Waits until `piece` arrives after the text the previous wait found, and
  // returns the whole screen so far. Once a wait has failed, the session is
  // taken as lost and later ones fail without waiting again.
  std::string AwaitText(std::string_view piece) {
    const auto deadline = Clock::now() + kPatience;
    for (;;) {
      const std::size_t at = screen_.find(piece, searchFrom_);
      if (at != std::string::npos) {
        searchFrom_ = at + piece.size();
        return screen_;
      }
      if (lost_ || ended_ || Clock::now() >= deadline) break;
      ReadSome(deadline - Clock::now());
    }
    if (lost_) {
      ADD_FAILURE() << "not waiting for \"" << Visible(piece) << "\" in a session already lost";
      return screen_;
    }
    lost_ = true;
    ADD_FAILURE() << "the screen never showed \"" << Visible(piece) << "\""
                  << (ended_ ? " (the program has closed the terminal)" : "") << "; it shows:\n"
                  << Visible(screen_.substr(0, searchFrom_))
                  << "\n-- and after what was already found:\n"
                  << Visible(screen_.substr(searchFrom_));
    return screen_;
  }

  // `before` and the prompt. The terminal is in editing mode by the time the
  // prompt shows, so keys may follow at once.
  void AwaitPrompt(std::string_view before = {}) {
    AwaitText(std::string(before) + std::string(kPrompt));
  }

  // Types `keys` and Enter, and waits for the echo line of `derived`.
  void Enter(std::string_view keys, std::string_view derived) {
    Type(std::string(keys) + std::string(kEnter));
    AwaitText(Echo(derived));
  }

  // Ends the session with Ctrl-D at the next prompt; its exit status.
  int EndWithCtrlD() {
    AwaitPrompt();
    Type(kCtrlD);
    return ExitStatus();
  }

  // The exit code, 128 + the signal for a program killed by one, or -1 when
  // it has not ended in time. Everything it wrote is on the screen then. In
  // a session already lost the program is not waited for.
  int ExitStatus() {
    const auto deadline = Clock::now() + (lost_ ? Clock::duration{} : kPatience);
    while (!reaped_ && pid_ > 0) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        reaped_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (done < 0 || Clock::now() >= deadline) {
        if (!lost_) Lose("the program did not end; the screen shows:\n" + Visible(screen_));
        return -1;
      }
      // Reading on keeps a program that is still writing from blocking.
      if (ended_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      } else {
        ReadSome(std::chrono::milliseconds(50));
      }
    }
    while (!ended_ && ReadSome(std::chrono::seconds(1))) {
    }
    return status_;
  }

  // To the program, also when it runs as a job.
  void Signal(int signal) {
    const pid_t program = job_ > 0 ? job_ : pid_;
    if (program > 0 && !reaped_) kill(program, signal);
  }

  // Waits until the program, run as a job, has stopped once more.
  void AwaitStop() {
    const auto deadline = Clock::now() + kPatience;
    while (!lost_ && Clock::now() < deadline) {
      pollfd ready{report_, POLLIN, 0};
      if (poll(&ready, 1, 50) > 0) {
        char stopped = 0;
        if (read(report_, &stopped, 1) == 1) return;
        break;  // the job's parent has ended, and so has the program
      }
      ReadSome(Clock::duration{});  // the program may be writing first
    }
    if (!lost_) Lose("the program did not stop; the screen shows:\n" + Visible(screen_));
  }

  // Whether the terminal is in its normal mode, lines read and echoed by
  // the driver, as a shell wants it; else in libedit's editing mode.
  [[nodiscard]] bool InNormalMode() const {
    termios modes{};
    if (tcgetattr(master_, &modes) != 0) return false;
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
  }

  // The terminal goes away, as when its window is closed: the program gets
  // SIGHUP, and its reads and writes on the terminal fail.
  void HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    ended_ = true;
  }

  void Resize(unsigned short rows, unsigned short columns) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) ADD_FAILURE() << "TIOCSWINSZ failed";
  }

  [[nodiscard]] const std::string& Screen() const { return screen_; }

 private:
  // The session is lost from the start, or on the way: said once, and no
  // later wait waits.
  void Lose(const std::string& why) {
    ADD_FAILURE() << why;
    lost_ = true;
  }

  // The job's process id, the first thing its parent reports.
  void ReadJob() {
    pollfd ready{report_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) <= 0 ||
        read(report_, &job_, sizeof job_) != sizeof job_) {
      job_ = -1;
      Lose("the job was not started");
    }
  }

  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  // Appends what arrives within `wait`; false when nothing did.
  bool ReadSome(Clock::duration wait) {
    if (master_ < 0) return false;
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
    pollfd ready{master_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::max<long long>(milliseconds, 0)));
    if (polled <= 0) return false;
    char block[4096];
    const ssize_t got = read(master_, block, sizeof block);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (got <= 0) {
      ended_ = true;  // EIO: every slave descriptor is closed, the program has gone
      return false;
    }
    screen_.append(block, static_cast<std::size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  pid_t job_ = -1;   // the program, when it runs as a job; pid_ is its parent
  int report_ = -1;  // where the job's parent reports
  int master_ = -1;
  bool editing_ = true;
  std::string screen_;
  std::size_t searchFrom_ = 0;
  bool lost_ = false;
  bool ended_ = false;
  bool reaped_ = false;
  int status_ = -1;
};

class LineEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string& trouble = PseudoTerminalTrouble(); !trouble.empty()) {
      GTEST_SKIP() << "no pseudo-terminal: " << trouble;
    }
    std::string pattern = (fs::temp_directory_path() / "derive-line-editing-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
  }

  void TearDown() override {
    std::error_code ignored;
    if (!home_.empty()) fs::remove_all(home_, ignored);
  }

  // A state directory no session has used yet, so that each case starts
  // with an empty history.
  std::string FreshStateHome() { return (home_ / ("state" + std::to_string(++states_))).string(); }

  [[nodiscard]] Launch Editing() { return Launch{{}, "xterm", FreshStateHome(), true}; }

  fs::path home_;
  int states_ = 0;
};

TEST_F(LineEditing, CtrlDOnAnEmptyLineEndsTheSessionWithOneLineEnd) {
  struct Case {
    const char* name;
    std::vector<const char*> earlier;  // entered one by one first
  };
  const Case kCases[] = {
      {"at the first prompt", {}},
      {"after a line", {"x*sin(x)"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Terminal terminal(home_, Editing());
    for (const char* line : c.earlier) {
      terminal.AwaitPrompt();
      terminal.Enter(Keys(line), line);
    }
    EXPECT_EQ(terminal.EndWithCtrlD(), 0);

    // After the last prompt only the program's CR LF (the terminal adds a
    // CR of its own): no picture of the key, "^D", from libedit or the
    // terminal.
    const std::string& screen = terminal.Screen();
    const std::size_t lastPrompt = screen.rfind(kPrompt);
    ASSERT_NE(lastPrompt, std::string::npos);
    EXPECT_EQ(Visible(screen.substr(lastPrompt + kPrompt.size())), Visible("\r\r\n"));
  }
}

TEST_F(LineEditing, KeysEditTheLineBeforeItIsDerived) {
  struct Case {
    const char* name;
    const char* typed;  // typed first, and seen on the screen before `keys`
    std::string keys;   // the rest of the line, Enter not included
    const char* derived;
  };
  const Case kCases[] = {
      {"left arrow", "x^2", Keys(kLeft, kLeft, "3*"), "x3*^2"},
      {"right arrow", "sin(x)", Keys(kCtrlA, kRight, kRight, kRight, "h"), "sinh(x)"},
      {"Home and End", "sin(x)", Keys(kHome, "x*", kEnd, "*x"), "x*sin(x)*x"},
      {"Home and End, application mode", "sin(x)", Keys("\x1bOH", "x*", "\x1bOF", "*x"),
       "x*sin(x)*x"},
      {"Home and End, VT220", "sin(x)", Keys("\x1b[1~", "x*", "\x1b[4~", "*x"), "x*sin(x)*x"},
      {"Ctrl-A and Ctrl-E", "sin(x)", Keys(kCtrlA, "x*", kCtrlE, "*x"), "x*sin(x)*x"},
      {"Ctrl-A alone", "sin(x)", Keys(kCtrlA, "x*"), "x*sin(x)"},
      {"Delete", "xsin(x)", Keys(kHome, kDelete), "sin(x)"},
      {"Backspace", "x^22", std::string(kBackspace), "x^2"},
      {"Ctrl-Left", "sin(x)+x", Keys(kCtrlLeft, "2*"), "sin(x)+2*x"},
      {"Ctrl-Right", "sin(x)+x", Keys(kHome, kCtrlRight, "h"), "sinh(x)+x"},
      {"Ctrl-K kills to the end", "x+junk", Keys(kLeft, kLeft, kLeft, kLeft, kLeft, kCtrlK), "x"},
      {"Ctrl-U kills to the start", "junk+x", Keys(kLeft, kCtrlU), "x"},
      // A word for libedit is letters, digits and some signs, '*' among
      // them but not '+' or ')'.
      {"Ctrl-W after a plus", "x+junk", Keys(kCtrlW, "1"), "x+1"},
      {"Ctrl-W after a parenthesis", "sin(x)*junk", std::string(kCtrlW), "sin(x)"},
      {"Ctrl-L keeps the line", "x^2", Keys(kCtrlL, "+1"), "x^2+1"},
      {"Ctrl-D deletes under the cursor", "xsin(x)", Keys(kHome, kCtrlD), "sin(x)"},
      {"Ctrl-D at the end of a line", "x^2", Keys(kCtrlD, "+1"), "x^2+1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Terminal terminal(home_, Editing());
    terminal.AwaitPrompt();
    terminal.Type(c.typed);
    terminal.AwaitText(c.typed);
    terminal.Enter(Keys(c.keys), c.derived);
    EXPECT_EQ(terminal.EndWithCtrlD(), 0);
  }
}

// Tab completes the name of a function from the letters before the cursor.
TEST_F(LineEditing, TabCompletesFunctionNames) {
  struct Case {
    const char* name;
    std::string keys;   // typed, Tab among them
    std::string shown;  // then awaited on the screen; empty: nothing
    std::string rest;   // typed then, Enter not included
    const char* derived;
  };
  const Case kCases[] = {
      {"a unique start", Keys("sq", kTab), "", "x)", "sqrt(x)"},
      {"a whole name", Keys("ln", kTab), "", "x)", "ln(x)"},
      {"after an operator", Keys("x*ab", kTab), "", "x)", "x*abs(x)"},
      {"before a parenthesis", Keys("(x)", kHome, "sq", kTab), "", "", "sqrt(x)"},
      // Several names: their common part, and the bell.
      {"a common part", Keys("arccot", kTab), "\a", "h(x)", "arccotanh(x)"},
      // Nothing more in common: the names, and the line again below them.
      {"the names listed", Keys("sin", kTab), Keys("\r\nsin   sinh\r\n", kPrompt, "sin"), "h(x)",
       "sinh(x)"},
      {"no such name", Keys("x", kTab), "\a", "+1", "x+1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Terminal terminal(home_, Editing());
    terminal.AwaitPrompt();
    terminal.Type(c.keys);
    if (!c.shown.empty()) terminal.AwaitText(c.shown);
    terminal.Enter(c.rest, c.derived);
    EXPECT_EQ(terminal.EndWithCtrlD(), 0);
  }
}

TEST_F(LineEditing, HistoryRecallsEarlierLines) {
  struct Case {
    const char* name;
    std::vector<const char*> earlier;  // entered one by one first
    std::string keys;                  // then these, and Enter
    const char* derived;
  };
  const Case kCases[] = {
      {"Up", {"x*sin(x)"}, std::string(kUp), "x*sin(x)"},
      {"Up twice", {"x^3", "x*sin(x)"}, Keys(kUp, kUp), "x^3"},
      {"a line repeated is kept once", {"x^3", "x*x", "x*x"}, Keys(kUp, kUp), "x^3"},
      {"Down back to the line being typed", {"x^3"}, Keys("x+", kUp, kDown, "1"), "x+1"},
      {"Ctrl-R", {"x*sin(x)", "x^3", "cos(x)"}, Keys(kCtrlR, "sin"), "x*sin(x)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Terminal terminal(home_, Editing());
    for (const char* line : c.earlier) {
      terminal.AwaitPrompt();
      terminal.Enter(Keys(line), line);
    }
    terminal.AwaitPrompt();
    terminal.Enter(Keys(c.keys), c.derived);
    EXPECT_EQ(terminal.EndWithCtrlD(), 0);
  }
}

TEST_F(LineEditing, HistoryOutlivesTheSession) {
  struct Case {
    const char* name;
    std::string stateHome;
    fs::path file;
  };
  const std::string stateHome = FreshStateHome();
  const Case kCases[] = {
      {"XDG_STATE_HOME", stateHome, fs::path(stateHome) / "derive" / "history"},
      // Only an absolute XDG_STATE_HOME counts; else the default under HOME.
      {"relative XDG_STATE_HOME", "state", home_ / ".local" / "state" / "derive" / "history"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Launch launch{{}, "xterm", c.stateHome, true};
    {
      Terminal first(home_, launch);
      first.AwaitPrompt();
      first.Type(Keys("x^3", kEnter));
      first.AwaitText(Echo("x^3"));
      first.AwaitPrompt();
      first.Type(kCtrlD);
      EXPECT_EQ(first.ExitStatus(), 0);
    }
    EXPECT_TRUE(fs::is_regular_file(c.file)) << c.file;

    Terminal second(home_, launch);
    second.AwaitPrompt();
    second.Type(Keys(kUp, kEnter));
    second.AwaitText(Echo("x^3"));
    second.AwaitPrompt();
    second.Type(Keys("end", kEnter));
    EXPECT_EQ(second.ExitStatus(), 0);
    std::error_code ignored;
    fs::remove_all(c.file.parent_path(), ignored);
  }
}

TEST_F(LineEditing, AHistoryThatCannotBeSavedCostsOnlyTheHistory) {
  // A regular file where the state directory's parent should be.
  std::ofstream(home_ / "plain") << "not a directory\n";
  const std::string stateHome = (home_ / "plain" / "state").string();
  Terminal terminal(home_, Launch{{}, "xterm", stateHome, true});
  terminal.AwaitPrompt();
  terminal.Enter(Keys("x*sin(x)"), "x*sin(x)");
  terminal.AwaitText("f'(x) = sin(x)+x*cos(x)\r");
  terminal.AwaitPrompt();
  terminal.Type(kCtrlD);
  terminal.AwaitText("derive: cannot save history to " + stateHome + "/derive/history: ");
  EXPECT_EQ(terminal.ExitStatus(), 0);
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whatever is at the history path that is not a history is named at the
// start and left as it is: never followed, opened to wait, read without
// end or overwritten. The session goes on without a history file.
TEST_F(LineEditing, WhatIsNotAHistoryIsLeftUntouched) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& file);
    const char* said;
    bool (*untouched)(const fs::path& file);
  };
  const Case kCases[] = {
      {"a FIFO", [](const fs::path& f) { mkfifo(f.c_str(), 0600); }, "not a regular file",
       [](const fs::path& f) { return fs::is_fifo(fs::symlink_status(f)); }},
      {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       "a symbolic link", [](const fs::path& f) { return fs::read_symlink(f) == "/dev/zero"; }},
      {"a link to a precious file",
       [](const fs::path& f) {
         std::ofstream(f.parent_path() / "precious.txt") << "precious\n";
         fs::create_symlink("precious.txt", f);
       },
       "a symbolic link",
       [](const fs::path& f) {
         return fs::is_symlink(f) && ReadFile(f.parent_path() / "precious.txt") == "precious\n";
       }},
      {"a dangling link", [](const fs::path& f) { fs::create_symlink("nowhere.txt", f); },
       "a symbolic link",
       [](const fs::path& f) { return !fs::exists(f.parent_path() / "nowhere.txt"); }},
      {"someone's notes",
       [](const fs::path& f) {
         std::ofstream(f) << "my notes\nimportant\n";
         fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
       },
       "not a history file",
       [](const fs::path& f) {
         return ReadFile(f) == "my notes\nimportant\n" &&
                (fs::status(f).permissions() & fs::perms::all) ==
                    (fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                     fs::perms::others_read);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Launch launch = Editing();
    const fs::path file = fs::path(launch.stateHome) / "derive" / "history";
    fs::create_directories(file.parent_path());
    c.make(file);
    Terminal terminal(home_, launch);
    terminal.AwaitText("derive: " + file.string() + ": " + c.said + ", left untouched");
    terminal.AwaitPrompt();
    terminal.Enter(Keys("x^3"), "x^3");
    // The lines of the session are still there to recall.
    terminal.AwaitPrompt();
    terminal.Enter(Keys(kUp), "x^3");
    EXPECT_EQ(terminal.EndWithCtrlD(), 0);
    EXPECT_TRUE(c.untouched(file));
  }
}

// A save that fails on the way leaves the history as it was, whole, with
// nothing else beside it, and says why.
TEST_F(LineEditing, AHistoryThatCannotBeWrittenWholeStaysAsItWas) {
  Launch launch = Editing();
  const fs::path file = fs::path(launch.stateHome) / "derive" / "history";
  fs::create_directories(file.parent_path());
  const std::string old = "_HiStOrY_V2_\nx^2\nsin(x)\n";
  std::ofstream(file, std::ios::binary) << old;
  launch.fileSizeLimit = old.size() + 4;
  Terminal terminal(home_, launch);
  terminal.AwaitPrompt();
  terminal.Enter(Keys(kUp), "sin(x)");  // the old history was read
  terminal.AwaitPrompt();
  terminal.Enter(Keys("x*cos(x)"), "x*cos(x)");
  terminal.AwaitPrompt();
  terminal.Type(kCtrlD);
  terminal.AwaitText("derive: cannot save history to " + file.string() + ": File too large");
  EXPECT_EQ(terminal.ExitStatus(), 0);
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

// SIGTERM, or the terminal hanging up, ends the session as Ctrl-D would,
// the history saved, and then the program by that signal. A line being
// typed is dropped, neither derived nor kept.
TEST_F(LineEditing, AnEndBySignalSavesTheHistory) {
  struct Case {
    const char* name;
    const char* typing;  // typed but not entered when the end comes
    bool hangUp;         // else SIGTERM
    int status;
  };
  const Case kCases[] = {
      {"SIGTERM at the prompt", "", false, 128 + SIGTERM},
      {"SIGTERM in the middle of a line", "sin(", false, 128 + SIGTERM},
      {"hang-up", "", true, 128 + SIGHUP},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Launch launch = Editing();
    Terminal terminal(home_, launch);
    terminal.AwaitPrompt();
    terminal.Enter(Keys("x^3"), "x^3");
    terminal.AwaitPrompt();
    terminal.Type(c.typing);
    terminal.AwaitText(c.typing);
    if (c.hangUp) {
      terminal.HangUp();
    } else {
      terminal.Signal(SIGTERM);
    }
    EXPECT_EQ(terminal.ExitStatus(), c.status);
    EXPECT_EQ(ReadFile(fs::path(launch.stateHome) / "derive" / "history"), "_HiStOrY_V2_\nx^3\n");
    EXPECT_EQ(terminal.Screen().find(Echo(c.typing)), std::string::npos);
  }
}

TEST_F(LineEditing, CtrlCAbandonsTheLineBeingTyped) {
  Terminal terminal(home_, Editing());
  terminal.AwaitPrompt();
  terminal.Type("sin(");
  terminal.AwaitText("sin(");
  terminal.Type(kCtrlC);
  terminal.AwaitPrompt("\r\n");  // a fresh prompt on a line of its own
  terminal.Enter(Keys("x"), "x");
  // Nor is the abandoned line in the history: Up stops at the one before.
  terminal.AwaitPrompt();
  terminal.Type(Keys(kUp, kUp, kEnter));
  const std::string screen = terminal.AwaitText(Echo("x"));
  EXPECT_EQ(screen.find("sin(x"), std::string::npos) << Visible(screen);
  EXPECT_EQ(terminal.EndWithCtrlD(), 0);
}

// Ctrl-Z, or SIGTSTP from elsewhere, stops the program with the terminal
// in its normal mode for the shell; SIGCONT, as fg sends it, takes the
// terminal back and draws the prompt and the line being typed again.
TEST_F(LineEditing, AfterAStopThePromptAndTheLineAreDrawnAgain) {
  enum class Stop { kCtrlZ, kSignal };
  struct Case {
    const char* name;
    std::vector<Stop> stops;  // one after another, each continued
  };
  const Case kCases[] = {
      {"Ctrl-Z", {Stop::kCtrlZ}},
      {"SIGTSTP", {Stop::kSignal}},
      {"Ctrl-Z twice", {Stop::kCtrlZ, Stop::kCtrlZ}},
      {"Ctrl-Z, then SIGTSTP", {Stop::kCtrlZ, Stop::kSignal}},
      {"SIGTSTP, then Ctrl-Z", {Stop::kSignal, Stop::kCtrlZ}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Launch launch = Editing();
    launch.asJob = true;
    Terminal terminal(home_, launch);
    terminal.AwaitPrompt();
    terminal.Type("sin(");
    terminal.AwaitText("sin(");
    for (const Stop stop : c.stops) {
      if (stop == Stop::kCtrlZ) {
        terminal.Type(kCtrlZ);
      } else {
        terminal.Signal(SIGTSTP);
      }
      terminal.AwaitStop();
      EXPECT_TRUE(terminal.InNormalMode());
      terminal.Signal(SIGCONT);
      terminal.AwaitPrompt();
      terminal.AwaitText("sin(");
      EXPECT_FALSE(terminal.InNormalMode());
    }
    terminal.Enter(Keys("x)"), "sin(x)");
    EXPECT_EQ(terminal.EndWithCtrlD(), 0);
  }
}

// Where a stop would not stop the program, Ctrl-Z does nothing, as the
// terminal's own key would not: the line is neither drawn again nor lost.
TEST_F(LineEditing, CtrlZDoesNothingWhereTheProgramCannotStop) {
  struct Case {
    const char* name;
    bool asJob;
    bool stopsIgnored;
  };
  const Case kCases[] = {
      {"SIGTSTP ignored", true, true},
      // The program leads the terminal's session: no shell could continue
      // it, and the kernel throws the stop away.
      {"no job control", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Launch launch = Editing();
    launch.asJob = c.asJob;
    launch.stopsIgnored = c.stopsIgnored;
    Terminal terminal(home_, launch);
    terminal.AwaitPrompt();
    terminal.Type("sin(");
    terminal.AwaitText("sin(");
    terminal.Enter(Keys(kCtrlZ, "x)"), "sin(x)");
    // One prompt before the line's echo: nothing was drawn again.
    const std::string& screen = terminal.Screen();
    const std::string_view before = std::string_view(screen).substr(0, screen.find(Echo("sin(x)")));
    EXPECT_EQ(before.find(kPrompt), before.rfind(kPrompt)) << Visible(screen);
    EXPECT_EQ(terminal.EndWithCtrlD(), 0);
  }
}

TEST_F(LineEditing, TheStopWordEndsTheSession) {
  Terminal terminal(home_, Editing());
  terminal.AwaitPrompt();
  terminal.Enter(Keys("end"), "end");
  EXPECT_EQ(terminal.ExitStatus(), 0);
  EXPECT_EQ(terminal.Screen().find(kPrompt, terminal.Screen().find(Echo("end"))), std::string::npos)
      << Visible(terminal.Screen());
}

TEST_F(LineEditing, WithoutEditingArrowKeysReachTheProgramAsTyped) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* term;
  };
  const Case kCases[] = {
      {"--no-edit", {"--no-edit"}, "xterm"},
      {"TERM=dumb", {}, "dumb"},
      {"TERM empty", {}, ""},
      {"TERM unset", {}, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Terminal terminal(home_, Launch{c.arguments, c.term, FreshStateHome(), false});
    terminal.AwaitPrompt();
    // The driver reads the line: the cursor key's bytes are part of it.
    terminal.Enter(Keys("x", kLeft), Keys("x", kLeft));
    EXPECT_EQ(terminal.EndWithCtrlD(), 0);
  }
}

TEST_F(LineEditing, HintsAppearOnTheTerminal) {
  Terminal terminal(home_, Editing());
  terminal.AwaitPrompt();
  terminal.Enter(Keys("foo(x)"), "foo(x)");
  terminal.AwaitText("derive: no rule for 'foo(x)'");
  // A line that is not well formed: its column, and a caret under it.
  terminal.Enter(Keys("x^^2"), "x^^2");
  terminal.AwaitText("derive: column 3: two operators in a row: '^^'");
  terminal.AwaitText("  x^^2\r\n    ^\r\n");
  EXPECT_EQ(terminal.EndWithCtrlD(), 0);
}

TEST_F(LineEditing, AChangeOfWindowSizeMidLineLosesNothing) {
  Terminal terminal(home_, Editing());
  terminal.AwaitPrompt();
  terminal.Type("sin(");
  terminal.AwaitText("sin(");
  terminal.Resize(30, 100);
  terminal.Enter(Keys("x)"), "sin(x)");
  EXPECT_EQ(terminal.EndWithCtrlD(), 0);
}

}  // namespace
