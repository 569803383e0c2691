// Runs the built program as a child process with its standard streams set up
// per case (pipes, files, /dev/full, a directory, a closed descriptor,
// non-blocking pipes) and checks every byte it writes to standard output and
// standard error, and how it ends. One table holds the cases that need only a
// command line and an input; the pipe cases that need timing have TESTs of
// their own below.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

// Generous: a program that hangs is caught and killed, a slow machine is not.
constexpr std::chrono::seconds kDeadline{10};

constexpr std::string_view kPrompt = "Give an expression to derive or type 'end' to exit: ";
constexpr std::string_view kTryHelp = "Try 'derive --help' for more information.\n";
constexpr std::string_view kNoSpace = "derive: write error: No space left on device\n";
constexpr std::string_view kBadFd = "derive: write error: Bad file descriptor\n";

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string whole;
  whole.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) whole += piece;
  return whole;
}

// One dialogue cycle as the program has always written it.
std::string Cycle(std::string_view echo, std::string_view derivative) {
  return std::string(kPrompt) + "f(x) = " + std::string(echo) +
         "\r\nf'(x) = " + std::string(derivative) + "\r\n";
}

// Its derivative is longer than the 255 characters a line may have.
const std::string kTenSines = "sin(sin(sin(sin(sin(sin(sin(sin(sin(sin(x))))))))))";
// Cut to 255 characters the line is x^2 and spaces; a cut one character
// later would keep the '+' and the engine would answer 2*x+.
const std::string kLongLine = "x^2" + std::string(252, ' ') + "+sin(x)" + Repeat("+x", 20);
// Cut to 255 characters the line still has no derivative: the warning must
// come before the error.
const std::string kLongFailingLine = "exp(x)" + std::string(300, ' ');

enum class Input {
  kPipe,        // the bytes come through a pipe, then its end
  kFile,        // the bytes are written to a file first, opened as standard input
  kDirectory,   // "/" opened for reading: every read fails with EISDIR
  kOutputFile,  // the file of Output::kFile, opened for reading
};

enum class Output {
  kPipe,     // captured
  kDevFull,  // every write fails with ENOSPC
  kClosed,   // every write fails with EBADF
  kFile,     // appended to a file
};

// Where standard error goes.
enum class Errors {
  kPipe,     // captured
  kDevFull,  // every write fails with ENOSPC
};

struct Launch {
  std::vector<std::string> args{};  // after the program's name
  fs::path workDir{};               // empty: the test's own
  Input input = Input::kPipe;
  fs::path inputFile{};  // for Input::kFile
  Output output = Output::kPipe;
  fs::path outputFile{};  // for Output::kFile
  Errors errors = Errors::kPipe;
  rlim_t fileSizeLimit = 0;       // RLIMIT_FSIZE in bytes, SIGXFSZ ignored; 0: none
  bool nonBlockingInput = false;  // O_NONBLOCK on the program's end of the pipe
  bool nonBlockingOutput = false;
  bool ignoreSigpipe = false;
  bool ignoreSigint = false;  // as a shell leaves it for a job in the background
};

// A burst of standard input, written once `after` has passed since the start.
struct Piece {
  milliseconds after;
  std::string bytes;
};

struct Feed {
  std::vector<Piece> pieces{};
  bool endless = false;   // the last piece again and again, until the program stops reading
  bool keepOpen = false;  // after the last piece standard input stays open, with nothing more
};

struct Drain {
  milliseconds after{0};     // standard output is left unread until then
  int closeAfterLines = -1;  // the reading end is closed once that many lines came
  // Sent to the program once `signalAfter` bytes of standard output were
  // read; for 0, once it has bytes to read, before any is read, when the
  // program is in the middle of its output.
  int signal = 0;
  std::size_t signalAfter = 0;
};

struct Outcome {
  std::string out;
  std::string err;
  std::string ending;  // "exit N", "signal N" or "still running at the deadline"
};

std::string Ending(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    return "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  }
  return "wait status " + std::to_string(status);
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// In the child between fork and exec: only async-signal-safe calls.
bool Install(int fd, int target) {
  if (fd == target) return fcntl(fd, F_SETFD, 0) == 0;  // keep it across exec
  return dup2(fd, target) == target;
}

bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The program running with the streams a Launch asks for. The destructor
// kills it if it is still running, so that a hung program fails only its test.
class Child {
 public:
  explicit Child(const Launch& launch) {
    // A program that stopped reading must fail the test, not end it.
    signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> words{"derive"};
    words.insert(words.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int childIn = -1;
    int childOut = -1;
    int childErr = -1;
    int ends[2];
    switch (launch.input) {
      case Input::kPipe:
        if (pipe2(ends, O_CLOEXEC) == 0) {
          childIn = ends[0];
          in_ = ends[1];
        }
        break;
      case Input::kFile:
        childIn = open(launch.inputFile.c_str(), O_RDONLY | O_CLOEXEC);
        break;
      case Input::kDirectory:
        childIn = open("/", O_RDONLY | O_CLOEXEC);
        break;
      case Input::kOutputFile:
        childIn = open(launch.outputFile.c_str(), O_RDONLY | O_CLOEXEC);
        break;
    }
    switch (launch.output) {
      case Output::kPipe:
        if (pipe2(ends, O_CLOEXEC) == 0) {
          out_ = ends[0];
          childOut = ends[1];
        }
        break;
      case Output::kDevFull:
        childOut = open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
      case Output::kClosed:
        break;
      case Output::kFile:
        childOut = open(launch.outputFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        break;
    }
    if (launch.errors == Errors::kDevFull) {
      childErr = open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else if (pipe2(ends, O_CLOEXEC) == 0) {
      err_ = ends[0];
      childErr = ends[1];
    }
    const bool ready =
        childIn >= 0 && childErr >= 0 && (childOut >= 0 || launch.output == Output::kClosed);
    const char* workDir = launch.workDir.empty() ? nullptr : launch.workDir.c_str();
    if (ready) pid_ = fork();
    if (pid_ == 0) {
      if (!Install(childIn, STDIN_FILENO) || !Install(childErr, STDERR_FILENO)) _exit(126);
      if (childOut < 0) {
        close(STDOUT_FILENO);
      } else if (!Install(childOut, STDOUT_FILENO)) {
        _exit(126);
      }
      if (launch.nonBlockingInput && !SetNonBlocking(STDIN_FILENO)) _exit(126);
      if (launch.nonBlockingOutput && !SetNonBlocking(STDOUT_FILENO)) _exit(126);
      signal(SIGPIPE, launch.ignoreSigpipe ? SIG_IGN : SIG_DFL);
      signal(SIGINT, launch.ignoreSigint ? SIG_IGN : SIG_DFL);
      signal(SIGTERM, SIG_DFL);
      signal(SIGHUP, SIG_DFL);
      if (launch.fileSizeLimit > 0) {
        const rlimit limit{launch.fileSizeLimit, launch.fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
      }
      if (workDir != nullptr && chdir(workDir) != 0) _exit(126);
      execv(DERIVE_BINARY, argv.data());
      _exit(127);
    }
    CloseFd(childIn);
    CloseFd(childOut);
    CloseFd(childErr);
    // The parent's end of a pipe is an open file of its own: this flag
    // does not reach the program's end.
    if (in_ >= 0) SetNonBlocking(in_);
  }

  ~Child() {
    CloseFd(in_);
    CloseFd(out_);
    CloseFd(err_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  [[nodiscard]] bool Started() const { return pid_ > 0; }

  // Feeds standard input, collects both outputs until they end, then waits
  // for the program to exit; all within the deadline.
  Outcome Run(const Feed& feed, const Drain& drain) {
    Outcome outcome;
    const auto start = Clock::now();
    const auto deadline = start + kDeadline;
    std::size_t next = 0;  // the next piece of feed
    bool signalled = drain.signal == 0;
    std::string_view pending;
    char block[65536];
    for (;;) {
      const auto now = Clock::now();
      if (now >= deadline || (out_ < 0 && err_ < 0)) break;
      auto wake = deadline;
      if (in_ >= 0 && pending.empty()) {
        if (next < feed.pieces.size()) {
          if (now >= start + feed.pieces[next].after) {
            pending = feed.pieces[next++].bytes;
          } else {
            wake = std::min(wake, start + feed.pieces[next].after);
          }
        } else if (feed.endless && !feed.pieces.empty()) {
          pending = feed.pieces.back().bytes;
        } else if (!feed.keepOpen) {
          CloseFd(in_);
        }
      }
      pollfd watched[3];
      nfds_t count = 0;
      if (in_ >= 0 && !pending.empty()) watched[count++] = {in_, POLLOUT, 0};
      if (out_ >= 0) {
        if (now >= start + drain.after) {
          watched[count++] = {out_, POLLIN, 0};
        } else {
          wake = std::min(wake, start + drain.after);
        }
      }
      if (err_ >= 0) watched[count++] = {err_, POLLIN, 0};
      const auto wait = std::chrono::ceil<milliseconds>(wake - now).count();
      if (poll(watched, count, static_cast<int>(std::max<decltype(wait)>(wait, 1))) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (nfds_t i = 0; i < count; ++i) {
        if (watched[i].revents == 0) continue;
        const int fd = watched[i].fd;
        if (fd == in_) {
          const ssize_t put = write(in_, pending.data(), pending.size());
          if (put > 0) {
            pending.remove_prefix(static_cast<std::size_t>(put));
          } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
            // The program stopped reading; what is left stays unwritten.
            CloseFd(in_);
            pending = {};
          }
          continue;
        }
        if (fd == out_ && !signalled && outcome.out.size() >= drain.signalAfter) {
          kill(pid_, drain.signal);
          signalled = true;
          if (drain.signalAfter == 0) continue;
        }
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got <= 0) {
          CloseFd(fd == out_ ? out_ : err_);
          continue;
        }
        std::string& into = fd == out_ ? outcome.out : outcome.err;
        into.append(block, static_cast<std::size_t>(got));
        if (fd == out_ && !signalled && outcome.out.size() >= drain.signalAfter) {
          kill(pid_, drain.signal);
          signalled = true;
        }
        if (fd == out_ && drain.closeAfterLines >= 0 &&
            std::count(outcome.out.begin(), outcome.out.end(), '\n') >= drain.closeAfterLines) {
          CloseFd(out_);
        }
      }
    }
    CloseFd(in_);
    outcome.ending = "still running at the deadline";
    while (Clock::now() < deadline) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        outcome.ending = Ending(status);
        break;
      }
      if (done < 0 && errno != EINTR) break;
      std::this_thread::sleep_for(milliseconds(2));
    }
    return outcome;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;  // the parent's ends
  int out_ = -1;
  int err_ = -1;
};

// A directory of fixture files, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "derive-process-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  [[nodiscard]] const fs::path& Path() const { return path_; }

  fs::path Write(const std::string& name, std::string_view bytes) const {
    const fs::path file = path_ / name;
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files the table's batch cases name; each run has the scratch directory
// as its working directory, so names and locations stay short.
struct FixtureFile {
  const char* name;
  std::string bytes;
};

const FixtureFile kFixtureFiles[] = {
    {"one.txt", "x^2\n"},
    {"two.txt", "sin(x)\n"},
    {"empty.txt", ""},
    {"bad.txt", "exp(x)\n"},
    {"later.txt", "x\nexp(x)\n"},
    // Every kind of line end, the last line without one.
    {"ends.txt", "x^2\nsin(x)\rx\r\n7\r\n\r7"},
    // LF then CR is two line ends with an empty line between them.
    {"failing.txt", "x^2\n\rexp(x)\r\nsinn(x)\n" + kTenSines + "\rx^2)\n" + kLongLine + "\r\n" +
                        kLongFailingLine + "\nx*exp(x)\n2x\nsin(foo(x))\nx*\nx*sin(x)"},
};

// What failing.txt gives, on one thread or on several.
const std::string kFailingOut = "2*x\n\n\n\n\n\n2*x\n\n\n\n\n\nsin(x)+x*cos(x)\n";
// A piece without a rule gets the common notation's reading where it has
// one; a line that is not well formed is said where.
const std::string kFailingErr =
    "derive: failing.txt:2: empty line\n"
    "derive: failing.txt:3: no rule for 'exp(x)'; did you mean 'e^(x)'? --common reads exp\n"
    "derive: failing.txt:4: no rule for 'sinn(x)'\n"
    "derive: failing.txt:5: derivative longer than 255 characters\n"
    "derive: failing.txt:6:4: unbalanced ')'\n"
    "derive: failing.txt:7: warning: line cut to 255 characters\n"
    "derive: failing.txt:8: warning: line cut to 255 characters\n"
    "derive: failing.txt:8: no rule for 'exp(x)'; did you mean 'e^(x)'? --common reads exp\n"
    "derive: failing.txt:9: no rule for 'exp(x)'; did you mean 'e^(x)'? --common reads exp\n"
    "derive: failing.txt:10: no rule for '2x'; did you mean '2*x'? --common reads implicit "
    "products\n"
    "derive: failing.txt:11: no rule for 'foo(x)'\n"
    "derive: failing.txt:12:3: expected an operand after '*'\n";

struct Case {
  const char* name = "";
  std::vector<std::string> args{};
  std::string input{};             // standard input
  Input inputKind = Input::kPipe;  // kFile: `input` is written to a file first
  Output output = Output::kPipe;
  Errors errors = Errors::kPipe;
  std::string out{};  // the whole standard output, or its start
  std::string err{};  // the whole standard error
  std::string ending{};
  bool outIsStart = false;  // only the start of standard output is fixed
  // For Output::kFile: the file in the scratch directory that standard
  // output is appended to, what it holds before and what after.
  const char* outputFile = "";
  std::string fileBefore{};
  std::string fileAfter{};
  rlim_t fileSizeLimit = 0;
};

const Case kCases[] = {
    // Arguments: one output line per operand, an empty one where it failed.
    {.name = "Arguments", .args = {"x^2", "sin(x)"}, .out = "2*x\ncos(x)\n", .ending = "exit 0"},
    {.name = "ArgumentsSomeFail",
     .args = {"x^2", "exp(x)", ""},
     .out = "2*x\n\n\n",
     .err = "derive: argument 2: no rule for 'exp(x)'; did you mean 'e^(x)'? --common reads exp\n"
            "derive: argument 3: empty expression\n",
     .ending = "exit 1"},
    {.name = "ArgumentsAfterDoubleDash", .args = {"--", "-x"}, .out = "-1\n", .ending = "exit 0"},
    {.name = "ArgumentsDoNotReadStandardInput",
     .args = {"x"},
     .input = "sin(x)\n",
     .out = "1\n",
     .ending = "exit 0"},
    {.name = "ArgumentsWarnings",
     .args = {kLongLine, "x^2)", "sinn(x)"},
     .out = "2*x\n\n\n",
     .err = "derive: argument 1: warning: expression cut to 255 characters\n"
            "derive: argument 2:4: unbalanced ')'\n"
            "derive: argument 3: no rule for 'sinn(x)'\n",
     .ending = "exit 1"},
    {.name = "ArgumentsLongDerivative",
     .args = {kTenSines, "7"},
     .out = "\n0\n",
     .err = "derive: argument 1: derivative longer than 255 characters\n",
     .ending = "exit 1"},

    // Simplified derivatives and higher orders.
    {.name = "Simplified",
     .args = {"-s", "x*x", "3*x^2+2*x+1", "x/0", "exp(x)"},
     .out = "2*x\n6*x+2\n1/0\n\n",
     .err = "derive: argument 4: no rule for 'exp(x)'; did you mean 'e^(x)'? --common reads exp\n",
     .ending = "exit 1"},
    {.name = "SecondDerivativeReadsQuotientsAsPeopleDo",
     .args = {"-n", "2", "arctan(x/2)"},
     .out = "((1+(x/2)^2)*0-1/2*1/2*2*x/2)/(1+(x/2)^2)^2\n",
     .ending = "exit 0"},
    {.name = "HigherOrdersSimplified",
     .args = {"--order=4", "-s", "x^4", "sin(x)"},
     .out = "24\nsin(x)\n",
     .ending = "exit 0"},
    {.name = "HigherOrderTooLong",
     .args = {"-n", "3", "sin(sin(sin(sin(x))))"},
     .out = "\n",
     .err = "derive: argument 1: derivative longer than 255 characters\n",
     .ending = "exit 1"},
    {.name = "DialogueShowsEveryOrder",
     .args = {"-s", "-n", "4"},
     .input = "x^3\nend\n",
     .out = std::string(kPrompt) + "f(x) = x^3\r\nf'(x) = 3*x^2\r\nf''(x) = 6*x\r\n" +
            "f'''(x) = 6\r\nf^(4)(x) = 0\r\n" + std::string(kPrompt) +
            "f(x) = end\r\nf'(x) = 0\r\nf''(x) = 0\r\nf'''(x) = 0\r\nf^(4)(x) = 0\r\n",
     .ending = "exit 0"},
    {.name = "Latex",
     .args = {"--latex", "-s", "x^0.5", "exp(x)"},
     .out = "\\frac{1}{2 \\sqrt{x}}\n\n",
     .err = "derive: argument 2: no rule for 'exp(x)'; did you mean 'e^(x)'? --common reads exp\n",
     .ending = "exit 1"},
    // Numbers past 64 bits fold exactly, never wrap.
    {.name = "NumbersPast64BitsSimplified",
     .args = {"-s", "9223372036854775807*x", "9223372036854775808*x", "18446744073709551616*x",
              "x^2*9223372036854775807", "x^2*9223372036854775808", "9223372036854775807*x+x",
              "0.5*18446744073709551617*x^2"},
     .out = "9223372036854775807\n9223372036854775808\n18446744073709551616\n"
            "18446744073709551614*x\n18446744073709551616*x\n9223372036854775808\n"
            "18446744073709551617*x\n",
     .ending = "exit 0"},
    {.name = "NumbersPast64BitsAtAPoint",
     .args = {"--at", "1", "9223372036854775808*x", "18446744073709551615*x"},
     .out = "9223372036854775808\tf(1) = 9.22337203685e+18\tf'(1) = 9.22337203685e+18\n"
            "18446744073709551615\tf(1) = 1.84467440737e+19\tf'(1) = 1.84467440737e+19\n",
     .ending = "exit 0"},
    {.name = "NumbersPast64BitsLatex",
     .args = {"--latex", "x^2*9223372036854775808", "18446744073709551616*x^2"},
     .out = "9223372036854775808 \\cdot 2 x\n18446744073709551616 \\cdot 2 x\n",
     .ending = "exit 0"},
    {.name = "NumbersPast64BitsLatexSimplified",
     .args = {"-s", "--latex", "x^2*9223372036854775808"},
     .out = "18446744073709551616 x\n",
     .ending = "exit 0"},
    {.name = "ValuesAtAPoint",
     .args = {"-n", "2", "--at", "1", "arctan(x/2)", "ln(x)", "a*x^2"},
     .out = "((1+(x/2)^2)*0-1/2*1/2*2*x/2)/(1+(x/2)^2)^2\tf(1) = 0.463647609001\t"
            "f'(1) = 0.4\tf''(1) = -0.16\n"
            "-1/x^2\tf(1) = 0\tf'(1) = 1\tf''(1) = -1\n"
            "a*2\tf(1) = unknown\tf'(1) = unknown\tf''(1) = unknown\n",
     .ending = "exit 0"},
    // A value too large for a double is out of range, not undefined; a step
    // past that range on the way does no harm (x^2/x), nor does a number
    // written past it. Near a pole the value exists, at the pole it does
    // not. A step past every range the steps are worked in leaves the value
    // out of range (e^x-e^x is 0, but nothing tells so).
    {.name = "ValuesOutOfRange",
     .args = {"--at", "1e200", "x^2", "x^2/x", "ln(x)", "1E400*x", "1E-400+x"},
     .out = "2*x\tf(1e200) = overflow\tf'(1e200) = 2e+200\n"
            "(x*2*x-x^2)/x^2\tf(1e200) = 1e+200\tf'(1e200) = 1\n"
            "1/x\tf(1e200) = 460.517018599\tf'(1e200) = 1e-200\n"
            "1E400\tf(1e200) = overflow\tf'(1e200) = overflow\n"
            "1\tf(1e200) = 1e+200\tf'(1e200) = 1\n",
     .ending = "exit 0"},
    {.name = "ValuesNearAPole",
     .args = {"-s", "--at", "1e-200", "1/x", "cosec(x)"},
     .out = "-1/x^2\tf(1e-200) = 1e+200\tf'(1e-200) = overflow\n"
            "-cosec(x)*cotan(x)\tf(1e-200) = 1e+200\tf'(1e-200) = overflow\n",
     .ending = "exit 0"},
    {.name = "ValuesAtAPole",
     .args = {"-s", "--at", "0", "1/x", "cosec(x)", "arctanh(x+1)"},
     .out = "-1/x^2\tf(0) = undefined\tf'(0) = undefined\n"
            "-cosec(x)*cotan(x)\tf(0) = undefined\tf'(0) = undefined\n"
            "-1/(x^2+2*x)\tf(0) = undefined\tf'(0) = undefined\n",
     .ending = "exit 0"},
    {.name = "ValuesPastEveryRange",
     .args = {"--at", "20000", "e^x-e^x"},
     .out = "e^x-e^x\tf(20000) = overflow\tf'(20000) = overflow\n",
     .ending = "exit 0"},
    {.name = "DialogueValuesOutOfRange",
     .args = {"--at=1e308"},
     .input = "x^2\n",
     .out = std::string(kPrompt) + "f(x) = x^2\r\nf(1e308) = overflow\r\nf'(x) = 2*x\r\n" +
            "f'(1e308) = overflow\r\n" + std::string(kPrompt) + "\r\n",
     .ending = "exit 0"},
    {.name = "DialogueValuesAtAPoint",
     .args = {"--at=0", "-s"},
     .input = "ln(x)+x\n",
     .out = std::string(kPrompt) + "f(x) = ln(x)+x\r\nf(0) = undefined\r\nf'(x) = 1/x+1\r\n" +
            "f'(0) = undefined\r\n" + std::string(kPrompt) + "\r\n",
     .ending = "exit 0"},
    // --steps: each tree after the line it explains, in the line ends of
    // its mode; the dialogue's after ERROR and after an echo line alone.
    {.name = "StepsArguments",
     .args = {"--steps", "-s", "x*x", "foo(x)"},
     .out = "2*x\n"
            "d/dx x*x = x+x (simplified: 2*x)\n"
            "  product rule (u*v)' = v*u'+u*v', u = x, v = x; u' = v' = 1, left out: u+v\n"
            "    d/dx x = 1\n"
            "    d/dx x = 1\n"
            "\n"
            "d/dx foo(x) = (empty)\n"
            "  no rule for foo(x): its derivative is empty\n",
     .err = "derive: argument 2: no rule for 'foo(x)'\n",
     .ending = "exit 1"},
    {.name = "StepsOfEveryOrder",
     .args = {"--steps", "-n", "2", "x^3"},
     .out = "3*2*x\n"
            "d/dx x^3 = 3*x^2\n"
            "  power rule (u^n)' = u'*n*u^(n-1), u = x, n = 3, a number: n-1 = 2; u' = 1, left "
            "out\n"
            "    d/dx x = 1\n"
            "d/dx 3*x^2 = 3*2*x\n"
            "  constant factor (c*w)' = c*w', c = 3, w = x^2\n"
            "    d/dx x^2 = 2*x\n"
            "      power rule (u^n)' = u'*n*u^(n-1), u = x, n = 2, n-1 = 1: u^1 is u; u' = 1, "
            "left out\n"
            "        d/dx x = 1\n",
     .ending = "exit 0"},
    {.name = "StepsDialogue",
     .args = {"--steps", "-n", "2"},
     .input = "x*2\nfoo(x)\n\n" + kTenSines + "\n",
     .out = std::string(kPrompt) + "f(x) = x*2\r\nf'(x) = 2\r\n" +
            "d/dx x*2 = 2\r\n"
            "  constant factor (c*w)' = c*w', c = 2, w = x; w' = 1, left out: c\r\n"
            "    d/dx x = 1\r\n"
            "f''(x) = 0\r\n"
            "d/dx 2 = 0\r\n"
            "  constant: no x, so 0\r\n" +
            std::string(kPrompt) + "f(x) = foo(x)\r\n" +
            "d/dx foo(x) = (empty)\r\n"
            "  no rule for foo(x): its derivative is empty\r\n" +
            std::string(kPrompt) + "ERROR\r\n" + std::string(kPrompt) + "ERROR\r\n" + "d/dx " +
            kTenSines +
            ": no derivative, failed here: a text of its derivative would pass 255 characters\r\n",
     .ending = "exit 0",
     .outIsStart = true},
    {.name = "PointMustBeANumber",
     .args = {"--at", "1/2", "x"},
     .err = "derive: invalid point: '1/2' (a number, or letters with values such as x=0.7,a=2)\n" +
            std::string(kTryHelp),
     .ending = "exit 2"},
    {.name = "ValuesWhereLettersHaveValues",
     .args = {"--at", "x=2,a=3", "a*x^2", "b*x"},
     .out = "a*2*x\tf(x=2,a=3) = 12\tf'(x=2,a=3) = 12\n"
            "b\tf(x=2,a=3) = unknown\tf'(x=2,a=3) = unknown\n",
     .ending = "exit 0"},
    {.name = "OrderMustBeFrom0To99",
     .args = {"-n", "100", "x"},
     .err = "derive: invalid order of derivative: '100' (0 to 99)\n" + std::string(kTryHelp),
     .ending = "exit 2"},
    {.name = "OrderZeroIsTheExpressionItself",
     .args = {"-n", "0", "-s", "--at", "2", "x*x+x", "", "foo(x)"},
     .out = "x^2+x\tf(2) = 6\n\nfoo(x)\tf(2) = unknown\n",
     .err = "derive: argument 2: empty expression\n",
     .ending = "exit 1"},

    // Batch files: one output line per input line, diagnostics at FILE:LINE.
    {.name = "BatchLineEnds",
     .args = {"-b", "ends.txt"},
     .out = "2*x\ncos(x)\n1\n0\n\n0\n",
     .err = "derive: ends.txt:5: empty line\n",
     .ending = "exit 1"},
    {.name = "BatchFailingLines",
     .args = {"-b", "failing.txt"},
     .out = kFailingOut,
     .err = kFailingErr,
     .ending = "exit 1"},
    {.name = "BatchOnFourThreadsGivesTheSame",
     .args = {"-j", "4", "-b", "failing.txt"},
     .out = kFailingOut,
     .err = kFailingErr,
     .ending = "exit 1"},
    {.name = "JobsMustBeANumber",
     .args = {"--jobs=many", "-b"},
     .err = "derive: invalid number of jobs: 'many' (0 to 256)\n" + std::string(kTryHelp),
     .ending = "exit 2"},
    {.name = "JobsOnlyInBatch",
     .args = {"-j", "2", "x"},
     .err = "derive: -j, --jobs applies only with -b, --batch\n" + std::string(kTryHelp),
     .ending = "exit 2"},
    {.name = "BatchEmptyFile", .args = {"-b", "empty.txt"}, .ending = "exit 0"},
    {.name = "BatchLineNumbersPerFile",
     .args = {"-b", "later.txt", "later.txt"},
     .out = "1\n\n1\n\n",
     .err = "derive: later.txt:2: no rule for 'exp(x)'; did you mean 'e^(x)'? --common reads exp\n"
            "derive: later.txt:2: no rule for 'exp(x)'; did you mean 'e^(x)'? --common reads exp\n",
     .ending = "exit 1"},
    {.name = "BatchMissingFile",
     .args = {"-b", "one.txt", "nofile", "two.txt"},
     .out = "2*x\ncos(x)\n",
     .err = "derive: nofile: No such file or directory\n",
     .ending = "exit 2"},
    {.name = "BatchIoErrorWinsOverFailedLine",
     .args = {"-b", "bad.txt", "nofile"},
     .out = "\n",
     .err = "derive: bad.txt:1: no rule for 'exp(x)'; did you mean 'e^(x)'? --common reads exp\n"
            "derive: nofile: No such file or directory\n",
     .ending = "exit 2"},
    {.name = "BatchDashIsStandardInput",
     .args = {"-b", "one.txt", "-", "two.txt"},
     .input = "7\n\n",
     .out = "2*x\n0\n\ncos(x)\n",
     .err = "derive: -:2: empty line\n",
     .ending = "exit 1"},
    {.name = "BatchNoFileReadsStandardInput",
     .args = {"--batch"},
     .input = "x\r\nexp(x)",
     .out = "1\n\n",
     .err = "derive: -:2: no rule for 'exp(x)'; did you mean 'e^(x)'? --common reads exp\n",
     .ending = "exit 1"},
    // Ctrl-Z ends the dialogue's input; here it ends nothing and is a byte
    // outside the language.
    {.name = "BatchCtrlZ",
     .args = {"-b"},
     .input = "x\n\x1a\nx\n",
     .out = "1\n\n1\n",
     .err = "derive: -:2:1: unexpected byte 0x1a\n",
     .ending = "exit 1"},
    {.name = "BatchOptionAfterOperand",
     .args = {"one.txt", "-b"},
     .out = "2*x\n",
     .ending = "exit 0"},
    {.name = "BatchOptionAbbreviated",
     .args = {"--bat", "two.txt"},
     .out = "cos(x)\n",
     .ending = "exit 0"},
    {.name = "BatchDirectory",
     .args = {"-b", "/", "two.txt"},
     .out = "cos(x)\n",
     .err = "derive: /: read error: Is a directory\n",
     .ending = "exit 2"},
    {.name = "BatchStandardInputDirectory",
     .args = {"-b"},
     .inputKind = Input::kDirectory,
     .err = "derive: -: read error: Is a directory\n",
     .ending = "exit 2"},

    // Options.
    {.name = "UnknownLongOption",
     .args = {"--x"},
     .err = "derive: unrecognized option '--x'\n" + std::string(kTryHelp),
     .ending = "exit 2"},
    {.name = "UnknownShortOption",
     .args = {"x^2", "-q"},
     .err = "derive: invalid option -- 'q'\n"
            "derive: use '--' before an expression that begins with '-'\n" +
            std::string(kTryHelp),
     .ending = "exit 2"},
    {.name = "ExpressionTakenForOptionsStopsAtTheFirst",
     .args = {"x", "-x^2"},
     .err = "derive: invalid option -- 'x'\n"
            "derive: use '--' before an expression that begins with '-'\n" +
            std::string(kTryHelp),
     .ending = "exit 2"},
    {.name = "Help",
     .args = {"--help"},
     .out = "Usage: derive",
     .ending = "exit 0",
     .outIsStart = true},
    {.name = "Version",
     .args = {"--version"},
     .out = "derive 1.7.0\n",
     .ending = "exit 0",
     .outIsStart = true},

    // The dialogue, with standard input a file, as it has always been; no
    // hints on standard error since standard input is no terminal.
    {.name = "Dialogue",
     .input = "foo(x)\r\nx*x\r\n\r\nend\r\n",
     .inputKind = Input::kFile,
     .out = std::string(kPrompt) + "f(x) = foo(x)\r\n" + Cycle("x*x", "x+x") +
            std::string(kPrompt) + "ERROR\r\n" + Cycle("end", "0"),
     .ending = "exit 0"},
    {.name = "DialogueNoEdit",
     .args = {"--no-edit"},
     .input = "x\n",
     .out = Cycle("x", "1") + std::string(kPrompt) + "\r\n",
     .ending = "exit 0"},
    {.name = "DialogueDirectory",
     .inputKind = Input::kDirectory,
     .out = std::string(kPrompt),
     .err = "derive: read error: Is a directory\n",
     .ending = "exit 2",
     .outIsStart = true},

    // A failed write ends the program at once, with one message.
    {.name = "DialogueDevFull",
     .input = "x\n",
     .output = Output::kDevFull,
     .err = std::string(kNoSpace),
     .ending = "exit 2"},
    {.name = "BatchDevFull",
     .args = {"-b"},
     .input = "x\n",
     .output = Output::kDevFull,
     .err = std::string(kNoSpace),
     .ending = "exit 2"},
    {.name = "BatchFileDevFull",
     .args = {"-b", "one.txt", "two.txt"},
     .output = Output::kDevFull,
     .err = std::string(kNoSpace),
     .ending = "exit 2"},
    {.name = "ArgumentsDevFull",
     .args = {"x^2", "sin(x)"},
     .output = Output::kDevFull,
     .err = std::string(kNoSpace),
     .ending = "exit 2"},
    {.name = "HelpDevFull",
     .args = {"--help"},
     .output = Output::kDevFull,
     .err = std::string(kNoSpace),
     .ending = "exit 2"},
    {.name = "DialogueClosedOutput",
     .input = "x\n",
     .output = Output::kClosed,
     .err = std::string(kBadFd),
     .ending = "exit 2"},
    {.name = "BatchClosedOutput",
     .args = {"-b"},
     .input = "x\n",
     .output = Output::kClosed,
     .err = std::string(kBadFd),
     .ending = "exit 2"},
    {.name = "ArgumentsClosedOutput",
     .args = {"x^2"},
     .output = Output::kClosed,
     .err = std::string(kBadFd),
     .ending = "exit 2"},

    // A diagnostic that cannot be written makes the status 2; the results
    // still reach standard output. Nothing to say, nothing failed.
    {.name = "ArgumentsErrorsDevFull",
     .args = {"foo(x)", "x"},
     .errors = Errors::kDevFull,
     .out = "\n1\n",
     .ending = "exit 2"},
    {.name = "BatchErrorsDevFull",
     .args = {"-j", "2", "-b", "-", "two.txt"},
     .input = "exp(x)\nx\n",
     .errors = Errors::kDevFull,
     .out = "\n1\ncos(x)\n",
     .ending = "exit 2"},
    {.name = "DialogueErrorsDevFull",
     .input = "x\n",
     .errors = Errors::kDevFull,
     .out = Cycle("x", "1") + std::string(kPrompt) + "\r\n",
     .ending = "exit 0"},
    {.name = "ArgumentsErrorsDevFullNothingToSay",
     .args = {"x"},
     .errors = Errors::kDevFull,
     .out = "1\n",
     .ending = "exit 0"},
    {.name = "UsageErrorErrorsDevFull",
     .args = {"--x"},
     .errors = Errors::kDevFull,
     .ending = "exit 2"},
    {.name = "ArgumentsFileTooLarge",
     .args = {"x^2", "sin(x)"},
     .output = Output::kFile,
     .err = "derive: write error: File too large\n",
     .ending = "exit 2",
     .outputFile = "limited.txt",
     .fileAfter = "2*x",
     .fileSizeLimit = 3},

    // An input that is the output file is refused before it is read, as
    // it would grow without end; appended to, or emptied by the shell.
    {.name = "DialogueInputIsOutput",
     .inputKind = Input::kOutputFile,
     .output = Output::kFile,
     .err = "derive: -: input file is output file\n",
     .ending = "exit 2",
     .outputFile = "same.txt",
     .fileBefore = "x^3\n",
     .fileAfter = "x^3\n"},
    {.name = "BatchInputIsOutput",
     .args = {"-b", "same.txt"},
     .output = Output::kFile,
     .err = "derive: same.txt: input file is output file\n",
     .ending = "exit 2",
     .outputFile = "same.txt",
     .fileBefore = "x^3\n",
     .fileAfter = "x^3\n"},
    {.name = "BatchStandardInputIsOutput",
     .args = {"-j", "2", "-b"},
     .inputKind = Input::kOutputFile,
     .output = Output::kFile,
     .err = "derive: -: input file is output file\n",
     .ending = "exit 2",
     .outputFile = "same.txt",
     .fileBefore = "x^3\n",
     .fileAfter = "x^3\n"},
    {.name = "BatchEmptiedInputIsOutput",
     .args = {"-b", "same.txt"},
     .output = Output::kFile,
     .err = "derive: same.txt: input file is output file\n",
     .ending = "exit 2",
     .outputFile = "same.txt"},
    // The other inputs are derived, as after a file that cannot be opened.
    {.name = "BatchInputIsOutputAmongOthers",
     .args = {"-b", "one.txt", "-", "same.txt", "two.txt"},
     .inputKind = Input::kOutputFile,
     .output = Output::kFile,
     .err = "derive: -: input file is output file\nderive: same.txt: input file is output file\n",
     .ending = "exit 2",
     .outputFile = "same.txt",
     .fileBefore = "x^3\n",
     .fileAfter = "x^3\n2*x\ncos(x)\n"},
    // Arguments read no input; another file is no input.
    {.name = "ArgumentsWithOutputAsStandardInput",
     .args = {"x^2"},
     .inputKind = Input::kOutputFile,
     .output = Output::kFile,
     .ending = "exit 0",
     .outputFile = "same.txt",
     .fileBefore = "x^3\n",
     .fileAfter = "x^3\n2*x\n"},
    {.name = "BatchOutputToAnotherFile",
     .args = {"-b", "one.txt"},
     .output = Output::kFile,
     .ending = "exit 0",
     .outputFile = "other.txt",
     .fileBefore = "7\n",
     .fileAfter = "7\n2*x\n"},
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ProcessTable : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<ScratchDir>();
    for (const FixtureFile& file : kFixtureFiles) scratch_->Write(file.name, file.bytes);
  }
  static void TearDownTestSuite() { scratch_.reset(); }

  static std::unique_ptr<ScratchDir> scratch_;
};

std::unique_ptr<ScratchDir> ProcessTable::scratch_;

TEST_P(ProcessTable, Runs) {
  const Case& c = GetParam();
  ASSERT_FALSE(scratch_->Path().empty());
  Launch launch{.args = c.args,
                .workDir = scratch_->Path(),
                .input = c.inputKind,
                .output = c.output,
                .errors = c.errors};
  Feed feed;
  fs::path outputFile;
  if (c.output == Output::kFile) {
    outputFile = scratch_->Write(c.outputFile, c.fileBefore);
    launch.outputFile = outputFile;
    launch.fileSizeLimit = c.fileSizeLimit;
  }
  if (c.inputKind == Input::kFile) {
    launch.inputFile = scratch_->Write(std::string(c.name) + ".in", c.input);
  } else if (!c.input.empty()) {
    feed.pieces.push_back({milliseconds(0), c.input});
  }
  Child child(launch);
  ASSERT_TRUE(child.Started());
  const Outcome outcome = child.Run(feed, {});
  if (c.outIsStart) {
    EXPECT_EQ(outcome.out.substr(0, c.out.size()), c.out);
  } else {
    EXPECT_EQ(outcome.out, c.out);
  }
  EXPECT_EQ(outcome.err, c.err);
  EXPECT_EQ(outcome.ending, c.ending);
  if (!outputFile.empty()) {
    EXPECT_EQ(ReadFile(outputFile), c.fileAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

// With SIGPIPE ignored a write to a pipe nobody reads fails with EPIPE: the
// program must take that as the end, not go on reading an endless input.
TEST(ProcessTablePipes, ClosedReaderEndsAnEndlessInput) {
  struct Mode {
    std::vector<std::string> args;
    std::string firstLines;
  };
  const Mode kModes[] = {
      {{}, Cycle("x*sin(x)", "sin(x)+x*cos(x)") + std::string(kPrompt) + "f(x) = x*sin(x)\r\n"},
      {{"-b"}, Repeat("sin(x)+x*cos(x)\n", 3)},
      {{"-j", "3", "-b"}, Repeat("sin(x)+x*cos(x)\n", 3)},
  };
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.args.empty() ? "dialogue" : "batch");
    Child child({.args = mode.args, .ignoreSigpipe = true});
    ASSERT_TRUE(child.Started());
    const Outcome outcome =
        child.Run({.pieces = {{milliseconds(0), Repeat("x*sin(x)\n", 500)}}, .endless = true},
                  {.closeAfterLines = 3});
    EXPECT_EQ(outcome.out.substr(0, mode.firstLines.size()), mode.firstLines);
    EXPECT_EQ(outcome.err, "derive: write error: Broken pipe\n");
    EXPECT_EQ(outcome.ending, "exit 2");
  }
}

// O_NONBLOCK on standard output is shared with whoever else holds the pipe:
// a write that would block fails with EAGAIN and must be retried once the
// reader has made room, not reported or dropped.
TEST(ProcessTablePipes, NonBlockingOutputReadLate) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  struct Mode {
    const char* name;
    std::vector<std::string> args;
    std::size_t lines;
    std::string expected;
  };
  const Mode kModes[] = {
      {"batch", {"-b"}, 100000, Repeat("sin(x)+x*cos(x)\n", 100000)},
      {"batch on three threads", {"-j", "3", "-b"}, 100000, Repeat("sin(x)+x*cos(x)\n", 100000)},
      {"dialogue",
       {},
       30000,
       Repeat(Cycle("x*sin(x)", "sin(x)+x*cos(x)"), 30000) + std::string(kPrompt) + "\r\n"},
  };
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    const fs::path input = scratch.Write("big.in", Repeat("x*sin(x)\n", mode.lines));
    Child child(
        {.args = mode.args, .input = Input::kFile, .inputFile = input, .nonBlockingOutput = true});
    ASSERT_TRUE(child.Started());
    const Outcome outcome = child.Run({}, {.after = milliseconds(500)});
    EXPECT_EQ(outcome.out.size(), mode.expected.size());
    EXPECT_TRUE(outcome.out == mode.expected) << "the output differs from the expected one";
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.ending, "exit 0");
  }
}

// A non-blocking standard input that has nothing yet reads EAGAIN, which is
// neither the end of the input nor an error: the program must wait for more.
TEST(ProcessTablePipes, NonBlockingInputWrittenLate) {
  struct Mode {
    const char* name;
    std::vector<std::string> args;
    std::string expected;
  };
  const std::string kLines = Repeat("x^2\n", 2000);
  const Mode kModes[] = {
      {"batch", {"-b"}, Repeat("2*x\n", 4000)},
      {"batch dash", {"-b", "-"}, Repeat("2*x\n", 4000)},
      {"batch on three threads", {"-j", "3", "-b"}, Repeat("2*x\n", 4000)},
      {"dialogue", {}, Repeat(Cycle("x^2", "2*x"), 4000) + std::string(kPrompt) + "\r\n"},
  };
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    Child child({.args = mode.args, .nonBlockingInput = true});
    ASSERT_TRUE(child.Started());
    // Late at the start and again in the middle, where the program has
    // read everything there was.
    const Outcome outcome =
        child.Run({.pieces = {{milliseconds(300), kLines}, {milliseconds(500), kLines}}}, {});
    EXPECT_EQ(outcome.out.size(), mode.expected.size());
    EXPECT_TRUE(outcome.out == mode.expected) << "the output differs from the expected one";
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.ending, "exit 0");
  }
}

}  // namespace

namespace {

// Whether `out` is whole lines that begin `all`, and fewer than all of them.
::testing::AssertionResult WholeLinesOfAPart(std::string_view out, std::string_view all) {
  if (!out.empty() && out.back() != '\n') {
    return ::testing::AssertionFailure()
           << "ends inside a line: ..."
           << out.substr(out.size() - std::min<std::size_t>(out.size(), 40));
  }
  if (all.substr(0, out.size()) != out) {
    return ::testing::AssertionFailure() << "is not the start of the whole output";
  }
  if (out.size() >= all.size()) return ::testing::AssertionFailure() << "is the whole output";
  return ::testing::AssertionSuccess();
}

// A stop signal in the middle of a large run ends it once the line being
// written is whole, and the program then ends by that signal; whatever was
// held to be written goes out first, and nothing is said.
TEST(ProcessTableSignals, ALargeRunEndsOnAWholeLine) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  // Its output lines do not fill a block of the program's whole: an end of
  // a block is inside a line.
  const fs::path input = scratch.Write("big.in", Repeat("x^3\nx*sin(x)\n", 60000));
  const std::string batch = Repeat("3*x^2\nsin(x)+x*cos(x)\n", 60000);
  const std::string values = Repeat(
      "3*x^2\tf(2) = 8\tf'(2) = 12\nx*cos(x)+sin(x)\tf(2) = 1.81859485365\t"
      "f'(2) = 0.0770037537314\n",
      60000);
  struct Mode {
    const char* name;
    std::vector<std::string> args;
    std::string all;  // the whole output, had the run not been stopped
  };
  const Mode kModes[] = {
      {"batch", {"-b", "big.in"}, batch},
      {"batch on three threads", {"-j", "3", "-b", "-"}, batch},
      {"values on eight threads", {"-s", "--at", "2", "-j", "8", "-b", "big.in"}, values},
  };
  struct Signal {
    int number;
    const char* ending;
  };
  const Signal kSignals[] = {{SIGTERM, "signal 15 (Terminated)"},
                             {SIGINT, "signal 2 (Interrupt)"},
                             {SIGHUP, "signal 1 (Hangup)"}};
  for (const Mode& mode : kModes) {
    for (const Signal& stop : kSignals) {
      SCOPED_TRACE(std::string(mode.name) + ", " + strsignal(stop.number));
      Child child({.args = mode.args,
                   .workDir = scratch.Path(),
                   .input = Input::kFile,
                   .inputFile = input});
      ASSERT_TRUE(child.Started());
      const Outcome outcome = child.Run({}, {.signal = stop.number});
      EXPECT_TRUE(WholeLinesOfAPart(outcome.out, mode.all));
      EXPECT_EQ(outcome.err, "");
      EXPECT_EQ(outcome.ending, stop.ending);
    }
  }
}

// The dialogue stops as at the end of its input: the cycle being written
// is finished, and the last prompt gets its line end.
TEST(ProcessTableSignals, TheDialogueEndsAsAtTheEndOfItsInput) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  const fs::path input = scratch.Write("big.in", Repeat("x^3\n", 60000));
  const std::string cycles = Repeat(Cycle("x^3", "3*x^2"), 60000);
  Child child({.input = Input::kFile, .inputFile = input});
  ASSERT_TRUE(child.Started());
  const Outcome outcome = child.Run({}, {.signal = SIGTERM});
  const std::string end = std::string(kPrompt) + "\r\n";
  ASSERT_TRUE(outcome.out.ends_with(end)) << outcome.out.substr(outcome.out.size() - 60);
  EXPECT_TRUE(WholeLinesOfAPart(outcome.out.substr(0, outcome.out.size() - end.size()), cycles));
  EXPECT_EQ(outcome.ending, "signal 15 (Terminated)");
}

// A program that waits for input takes the signal at once, however it
// waits.
TEST(ProcessTableSignals, AWaitForInputEndsAtOnce) {
  struct Mode {
    const char* name;
    std::vector<std::string> args;
    std::string waiting;  // all the output while it waits
    std::string out;
  };
  const std::string cycle = Cycle("x^3", "3*x^2") + std::string(kPrompt);
  const Mode kModes[] = {
      {"batch", {"-b"}, "3*x^2\n", "3*x^2\n"},
      {"batch on three threads", {"-j", "3", "-b", "-"}, "3*x^2\n", "3*x^2\n"},
      {"dialogue", {}, cycle, cycle + "\r\n"},
  };
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    Child child({.args = mode.args});
    ASSERT_TRUE(child.Started());
    const Outcome outcome = child.Run({.pieces = {{milliseconds(0), "x^3\n"}}, .keepOpen = true},
                                      {.signal = SIGTERM, .signalAfter = mode.waiting.size()});
    EXPECT_EQ(outcome.out, mode.out);
    EXPECT_EQ(outcome.ending, "signal 15 (Terminated)");
  }
}

// SIGINT ignored at the start, as for a job in the background, stays so.
TEST(ProcessTableSignals, AnIgnoredSignalStaysIgnored) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  const fs::path input = scratch.Write("big.in", Repeat("x^3\n", 60000));
  Child child({.input = Input::kFile, .inputFile = input, .ignoreSigint = true});
  ASSERT_TRUE(child.Started());
  const Outcome outcome = child.Run({}, {.signal = SIGINT});
  EXPECT_EQ(outcome.out.size(), 60000 * Cycle("x^3", "3*x^2").size() + kPrompt.size() + 2);
  EXPECT_EQ(outcome.ending, "exit 0");
}

}  // namespace
