#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "byte_stream.h"
#include "diagnostics.h"

namespace derive::console {

// Whether the dialogue should edit its lines: both ends are terminals, the
// terminal can do it (TERM set, and not "dumb"), and --no-edit was not given.
[[nodiscard]] bool WantsLineEditing(bool allowedByOptions);

// The dialogue's lines typed at a terminal with libedit: the cursor keys,
// Home and End, the Emacs keys (Ctrl-A, E, K, U, W), history with up and
// down and Ctrl-R, Ctrl-L to clear the screen, Tab to complete a function's
// name. It draws the prompt itself. Ctrl-C abandons the line being typed
// and draws a fresh prompt; Ctrl-Z stops the program, and once continued
// the prompt and the line are drawn again. Ctrl-D on an empty line ends the
// input, and so does a stop signal (SIGTERM, SIGHUP), the line being typed
// dropped. Each line is handed out with a LF.
//
// The history is loaded from `historyPath` when the editor opens and saved
// there when it closes (see history_file.h): a file there that is not a
// history is named to `diagnostics` at once and left untouched, and a
// history that cannot be saved is reported; neither costs anything else.
class LineEditor final : public ByteSource {
 public:
  // Null when libedit cannot run on standard input and output.
  static std::unique_ptr<LineEditor> Open(const char* prompt, std::string historyPath,
                                          Diagnostics& diagnostics);
  ~LineEditor() override;
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  std::size_t Read(std::span<char> buffer) override;
  [[nodiscard]] int Error() const override { return error_; }

 private:
  struct Session;
  LineEditor(std::unique_ptr<Session> session, std::string historyPath, Diagnostics& diagnostics);

  // Reads the next line into pending_; false at the end of the input.
  bool NextLine();
  void SaveHistory();

  std::unique_ptr<Session> session_;
  std::string historyPath_;
  Diagnostics& diagnostics_;
  std::string pending_;
  std::size_t taken_ = 0;
  int error_ = 0;
};

}  // namespace derive::console
