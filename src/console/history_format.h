#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace derive::console {

// The history file as libedit writes it: the line "_HiStOrY_V2_", then one
// line per entry, oldest first, each encoded so that it holds no line end.
// What derive writes libedit reads, and the other way round.
inline constexpr std::string_view kHistoryCookie = "_HiStOrY_V2_\n";

// A history file is never written past this size: the oldest entries are
// left out instead. Nor is more than this read of one.
inline constexpr std::size_t kMostHistoryBytes = std::size_t{1} << 20;

// Whether `text`, a file's start, is that of a history. An empty file is
// an empty history: replacing it loses nothing.
[[nodiscard]] bool StartsAsHistory(std::string_view text);

// The entries of the lines in `text`, the lines of a history file after
// its first. A line that does not decode is left out, and so is a last
// line without its line end, which a failed write has cut.
[[nodiscard]] std::vector<std::string> DecodeHistoryLines(std::string_view text);

// The whole file for `entries`, oldest first: as many of the newest as fit
// in `mostBytes` (the first line included).
[[nodiscard]] std::string EncodeHistory(const std::vector<std::string>& entries,
                                        std::size_t mostBytes = kMostHistoryBytes);

}  // namespace derive::console
