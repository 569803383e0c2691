/*
 * Picks the path of the history file from two environment values and creates the directories above
 * it. An empty path means that neither value was usable.
 */
#include "history_file.h"

#include <sys/stat.h>

#include <cerrno>

namespace derive::console {

namespace {

constexpr const char* kUnderStateHome = "/derive/history";
constexpr const char* kUnderHome = "/.local/state/derive/history";

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string HistoryPath(const char* xdgStateHome, const char* home) {
  if (IsAbsolute(xdgStateHome)) return std::string(xdgStateHome) + kUnderStateHome;
  if (home != nullptr && home[0] != '\0') return std::string(home) + kUnderHome;
  return {};
}

bool MakeParentDirectories(const std::string& path) {
  // Starts at 1 to skip the root slash and works downwards, because mkdir makes one level at a
  // time. "/a/b/history" makes "/a", then "/a/b", but not the file.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string directory = path.substr(0, slash);
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace derive::console
