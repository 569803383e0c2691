// Drives the built program through pipes one line at a time, writing each
// line only after the prompt for it has arrived: the program must flush its
// output before every read that waits, or these tests run into their time
// limit instead of hanging.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kPrompt = "Give an expression to derive or type 'end' to exit: ";
// How long the program may take to answer before a test gives up on it.
constexpr std::chrono::seconds kPatience{10};

class RunningProgram {
 public:
  // The program with `args` after its name.
  explicit RunningProgram(std::vector<const char*> args = {}) {
    signal(SIGPIPE, SIG_IGN);  // a program that died must fail the test, not end it
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      close(toChild[0]);
      close(toChild[1]);
      close(fromChild[0]);
      close(fromChild[1]);
      args.insert(args.begin(), "derive");
      args.push_back(nullptr);
      execv(DERIVE_BINARY, const_cast<char* const*>(args.data()));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
  }

  ~RunningProgram() {
    CloseInput();
    if (output_ >= 0) close(output_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  [[nodiscard]] bool Started() const { return pid_ > 0 && input_ >= 0 && output_ >= 0; }

  void Type(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t put = write(input_, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      ASSERT_GT(put, 0) << "the program stopped reading";
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }

  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // Collects output until `expected` more bytes have arrived, the output
  // ends or the program has kept silent for too long; returns what came.
  std::string Await(std::size_t expected) {
    std::string got;
    const auto deadline = Clock::now() + kPatience;
    while (got.size() < expected) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      pollfd ready{output_, POLLIN, 0};
      const int polled = poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) break;
      char block[4096];
      const ssize_t n = read(output_, block, std::min(sizeof block, expected - got.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got.append(block, static_cast<std::size_t>(n));
    }
    return got;
  }

  // True when the output has ended, the program has exited within the time
  // limit and its exit code is `code`.
  bool ExitsWith(int code) {
    if (!Await(1).empty()) return false;  // more output than expected
    const auto deadline = Clock::now() + kPatience;
    int status = 0;
    for (;;) {
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) break;
      if (done < 0 || Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  bool reaped_ = false;
};

struct Exchange {
  const char* typed;
  std::string answer;  // everything written in reply, the next prompt included
};

std::string Answer(std::string_view echo, std::string_view result) {
  return "f(x) = " + std::string(echo) + "\r\nf'(x) = " + std::string(result) + "\r\n" +
         std::string(kPrompt);
}

TEST(PipeDialogue, EachPromptArrivesBeforeTheNextLineIsTyped) {
  const Exchange kExchanges[] = {
      {"x*x\r\n", Answer("x*x", "x+x")},
      // A line ended by CR alone is answered without waiting to see whether
      // a LF follows; the LF that then comes belongs to that CR.
      {"x+5\r", Answer("x+5", "1")},
      {"\n7\n", Answer("7", "0")},
      // A line and the start of the next: the answer to the first must not
      // wait for the rest of the second.
      {"7\nx*", Answer("7", "0")},
      {"sin(x)\r\n", Answer("x*sin(x)", "sin(x)+x*cos(x)")},
      {"\r\n", "ERROR\r\n" + std::string(kPrompt)},
      {"end\r\n", "f(x) = end\r\nf'(x) = 0\r\n"},
  };
  RunningProgram program;
  ASSERT_TRUE(program.Started());
  ASSERT_EQ(program.Await(kPrompt.size()), kPrompt);
  for (const Exchange& exchange : kExchanges) {
    SCOPED_TRACE(exchange.typed);
    program.Type(exchange.typed);
    ASSERT_EQ(program.Await(exchange.answer.size()), exchange.answer);
  }
  EXPECT_TRUE(program.ExitsWith(0));
}

TEST(PipeDialogue, EndOfInputEndsTheDialogue) {
  RunningProgram program;
  ASSERT_TRUE(program.Started());
  ASSERT_EQ(program.Await(kPrompt.size()), kPrompt);
  program.Type("x\r\n");
  ASSERT_EQ(program.Await(Answer("x", "1").size()), Answer("x", "1"));
  program.CloseInput();
  ASSERT_EQ(program.Await(2), "\r\n");
  EXPECT_TRUE(program.ExitsWith(0));
}

// Batch mode answers each line before the next one is written too, on one
// thread or on several: a script may drive it line by line.
TEST(PipeDialogue, BatchModeAnswersEachLineBeforeTheNext) {
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"-b"}, std::vector<const char*>{"-j", "3", "-b"}}) {
    SCOPED_TRACE(args.size() == 1 ? "one thread" : "three threads");
    RunningProgram program(args);
    ASSERT_TRUE(program.Started());
    for (const auto& [typed, answer] : {std::pair{"x^2\n", "2*x\n"},
                                        {"sin(x)\r\n", "cos(x)\n"},
                                        {"exp(x)\n", "\n"},
                                        {"x*x\n", "x+x\n"}}) {
      program.Type(typed);
      ASSERT_EQ(program.Await(std::string_view(answer).size()), answer) << typed;
    }
    program.CloseInput();
    EXPECT_TRUE(program.ExitsWith(1));
  }
}

}  // namespace
