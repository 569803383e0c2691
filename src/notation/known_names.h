#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalog/functions.h"

namespace derive::notation {

// What a name of the common notation stands for.
enum class Meaning : std::uint8_t {
  kFunction,     // a function of the catalog, by its name or an alias of it
  kExponential,  // exp(u), which derive writes as a power of e
  kPi,           // the constant pi
};

struct KnownName {
  std::string_view typed;
  Meaning meaning = Meaning::kFunction;
  const catalog::Function* function = nullptr;  // the catalog row of a kFunction
};

namespace detail {

// The names that are no catalog function, one row each.
inline constexpr std::array kOwnNames = std::to_array<KnownName>({
    {.typed = "exp", .meaning = Meaning::kExponential},
    {.typed = "pi", .meaning = Meaning::kPi},
});

// Calls `visit` with each space-separated word of `words`.
template <typename Visit>
constexpr void ForEachWord(std::string_view words, Visit visit) {
  while (!words.empty()) {
    const std::size_t space = words.find(' ');
    const std::string_view word = words.substr(0, space);
    if (!word.empty()) visit(word);
    if (space == std::string_view::npos) return;
    words.remove_prefix(space + 1);
  }
}

consteval std::size_t AliasCount() {
  std::size_t count = 0;
  for (const catalog::Function& function : catalog::kFunctions) {
    ForEachWord(function.aliases, [&](std::string_view /*alias*/) { ++count; });
  }
  return count;
}

inline constexpr std::size_t kKnownNameCount =
    catalog::kFunctionCount + AliasCount() + kOwnNames.size();

consteval std::array<KnownName, kKnownNameCount> MakeKnownNames() {
  std::array<KnownName, kKnownNameCount> names{};
  std::size_t next = 0;
  for (const catalog::Function& function : catalog::kFunctions) {
    names[next++] = {.typed = function.name, .meaning = Meaning::kFunction, .function = &function};
    ForEachWord(function.aliases, [&](std::string_view alias) {
      names[next++] = {.typed = alias, .meaning = Meaning::kFunction, .function = &function};
    });
  }
  for (const KnownName& own : kOwnNames) names[next++] = own;
  return names;
}

}  // namespace detail

// Every name the common notation reads: the catalog's names, their
// aliases, exp and pi; the table follows the catalog's rows.
inline constexpr std::array<KnownName, detail::kKnownNameCount> kKnownNames =
    detail::MakeKnownNames();

namespace detail {
consteval bool NamesAreDistinctLowerCaseWords() {
  for (std::size_t i = 0; i < kKnownNames.size(); ++i) {
    if (kKnownNames[i].typed.empty()) return false;
    for (const char c : kKnownNames[i].typed) {
      if (c < 'a' || c > 'z') return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (kKnownNames[i].typed == kKnownNames[j].typed) return false;
    }
  }
  return true;
}
}  // namespace detail

static_assert(detail::NamesAreDistinctLowerCaseWords(),
              "notation: a known name is empty, not lower case, or given twice");

// The known name that `letters` is, or null.
[[nodiscard]] const KnownName* KnownNameCalled(std::string_view letters);
// The longest known name that `letters` begins with, or null.
[[nodiscard]] const KnownName* LongestKnownNameAt(std::string_view letters);
// Whether `letters` is the name of the constant pi.
[[nodiscard]] bool IsPi(std::string_view letters);
// The catalog function whose name `letters` begins with, the longest, as
// the engine finds it; or null.
[[nodiscard]] const catalog::Function* LeadingFunction(std::string_view letters);

}  // namespace derive::notation
