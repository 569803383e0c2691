#pragma once

#include <string>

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

}  // namespace derive::console
