#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace derive::console {

// Where the dialogue's history lives across sessions:
// $XDG_STATE_HOME/derive/history, or ~/.local/state/derive/history when
// XDG_STATE_HOME is unset, empty or not an absolute path (the base
// directory convention ignores relative ones). Empty when there is no home
// either. The arguments are the variables' values, null when unset.
std::string HistoryPath(const char* xdgStateHome, const char* home);

// Makes the directories above `path` that are missing, private to the
// user (0700). False, with errno set, when one cannot be made.
bool MakeParentDirectories(const std::string& path);

// Why the file at a history path is neither read nor replaced: something
// other than a history is there (`other` says what: "a symbolic link",
// "not a regular file", "not a history file"), or it cannot be read
// (`error`). Such a file is left untouched.
struct HistoryTrouble {
  std::string_view other;
  int error = 0;

  [[nodiscard]] bool Any() const { return !other.empty() || error != 0; }
};

struct LoadedHistory {
  std::vector<std::string> entries;  // oldest first
  HistoryTrouble trouble;
};

// The entries of the history file at `path`; none, and no trouble, when
// there is no file yet. Only a regular file is opened, not the target of
// a symbolic link, so reading never waits on a FIFO or a device; of a file
// past kMostHistoryBytes only the newest entries within that size are read.
[[nodiscard]] LoadedHistory LoadHistoryFile(const std::string& path);

// Replaces the history file at `path` with `entries` as one whole (see
// ReplaceFile), the newest that fit in kMostHistoryBytes; makes the missing
// directories first. Nothing is replaced, and the trouble is returned,
// when what is at `path` now is not a history, or when a step fails.
[[nodiscard]] HistoryTrouble SaveHistoryFile(const std::string& path,
                                             const std::vector<std::string>& entries);

}  // namespace derive::console
