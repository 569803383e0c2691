#pragma once

#include <string>
#include <string_view>

namespace derive::console {

// Makes `path` a file of mode 0600 that holds `bytes`, all at once: they are
// written to a new file in the same directory, every write checked, synced
// to the disk and closed, and that file is then renamed over `path`. Until
// the rename, whatever was at `path` stays as it was, and a failure leaves
// it so (the new file is removed). Of two replacements at the same time one
// wins whole. Returns 0, or the errno of the step that failed.
[[nodiscard]] int ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace derive::console
