// Batch mode on one job and on eight through the built program: the same
// output, diagnostics and exit status for every combination of the options
// that shape an answer, over the benchmark corpus; and over enough lines to
// fill several of the windows the pool answers while the next are read,
// from a file and from a pipe.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The first `count` corpus lines, cycled through until there are `count`.
fs::path CorpusFile(const std::string& name, std::size_t count) {
  std::vector<std::string> corpus;
  std::ifstream source(DERIVE_CORPUS_FILE);
  for (std::string line; std::getline(source, line);) corpus.push_back(line);
  fs::create_directories(JOBS_TEST_DIR);
  const fs::path path = fs::path(JOBS_TEST_DIR) / name;
  std::ofstream file(path, std::ios::binary);
  for (std::size_t i = 0; i < count && !corpus.empty(); ++i)
    file << corpus[i % corpus.size()] << '\n';
  return path;
}

struct Run {
  std::string output;
  std::string diagnostics;
  int status = -1;
};

// The program on `input` (a file operand, or standard input through a pipe).
Run RunProgram(const fs::path& input, bool piped, const std::string& options, int jobs) {
  // Each test's runs of its own: CTest runs the tests side by side.
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const fs::path stem = fs::path(JOBS_TEST_DIR) / (test + "-run-" + std::to_string(jobs));
  std::string command;
  if (piped) command.append("cat \"").append(input.string()).append("\" | ");
  command.append("\"").append(DERIVE_BINARY).append("\" -b -j ").append(std::to_string(jobs));
  command.append(" ").append(options);
  if (!piped) command.append(" \"").append(input.string()).append("\"");
  command.append(" > \"").append(stem.string()).append(".out\" 2> \"");
  command.append(stem.string()).append(".err\"");
  const int status = std::system(command.c_str());
  Run run{ReadFile(stem.string() + ".out"), ReadFile(stem.string() + ".err"), -1};
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

void ExpectSameOnEightJobs(const fs::path& input, bool piped, const std::string& options) {
  const Run one = RunProgram(input, piped, options, 1);
  const Run eight = RunProgram(input, piped, options, 8);
  EXPECT_FALSE(one.output.empty()) << options;
  EXPECT_EQ(eight.output, one.output) << options;
  EXPECT_EQ(eight.diagnostics, one.diagnostics) << options;
  EXPECT_EQ(eight.status, one.status) << options;
  EXPECT_LE(one.status, 1) << options;
}

// Every option that changes what a line's answer holds.
const std::vector<std::string> kOptions = {"-s", "--latex", "-n 2", "--at 0.7", "--steps", "-c"};

TEST(JobsDifferential, EveryCombinationOfOptionsOnTheCorpus) {
  const fs::path input = CorpusFile("corpus-300.txt", 300);
  for (unsigned chosen = 0; chosen < (1U << kOptions.size()); ++chosen) {
    std::string options;
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
      if ((chosen & (1U << i)) != 0) options += kOptions[i] + " ";
    }
    ExpectSameOnEightJobs(input, false, options);
  }
}

// Past two windows of 4096 lines, so that windows are read, answered and
// written at once.
TEST(JobsDifferential, ManyWindowsFromAFileAndAPipe) {
  const fs::path input = CorpusFile("corpus-10000.txt", 10000);
  for (const bool piped : {false, true}) {
    for (const std::string options : {"", "-s --at 0.7", "--steps -c"}) {
      ExpectSameOnEightJobs(input, piped, options);
    }
  }
}

}  // namespace
