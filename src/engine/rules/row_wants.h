#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "derive/expr_string.h"

namespace derive {

// What a row of a rule's table of shortcuts asks of one of its texts. The
// texts are compared exactly: "1.0" and "(1)" are neither 1 nor anything
// but themselves.
enum class Want : unsigned char { kAny, kZero, kOne };

[[nodiscard]] constexpr bool Accepts(Want want, Want kind) {
  return want == Want::kAny || want == kind;
}

// What a text is to the wants: kZero for "0", kOne for "1", else kAny.
// Told without a branch: which texts are "0" or "1" varies from call to
// call.
[[nodiscard]] inline Want KindOf(const ExprString& text) {
  const char c = text.First();
  const unsigned single = text.Length() == 1 ? 1U : 0U;
  const unsigned zero = c == '0' ? 1U : 0U;
  const unsigned one = c == '1' ? 1U : 0U;
  return static_cast<Want>(single * (zero * static_cast<unsigned>(Want::kZero) +
                                     one * static_cast<unsigned>(Want::kOne)));
}

[[nodiscard]] inline bool Holds(Want want, const ExprString& text) {
  switch (want) {
    case Want::kZero:
      return text == "0";
    case Want::kOne:
      return text == "1";
    case Want::kAny:
      break;
  }
  return true;
}

// The first row of a table of shortcuts whose wants all hold, for every
// combination of the kinds of its texts, worked out when the program is
// compiled: a row is then chosen by one look-up instead of a comparison
// per want. `wantsOf` gives a row's wants in the order of the texts.
inline constexpr std::size_t kKinds = 3;

template <std::size_t kTexts>
[[nodiscard]] constexpr std::size_t KindCombinations() {
  std::size_t count = 1;
  for (std::size_t i = 0; i < kTexts; ++i) count *= kKinds;
  return count;
}

template <std::size_t kTexts>
[[nodiscard]] inline std::size_t CombinationOf(const std::array<const ExprString*, kTexts>& texts) {
  std::size_t combination = 0;
  for (const ExprString* text : texts) {
    combination = combination * kKinds + static_cast<std::size_t>(KindOf(*text));
  }
  return combination;
}

template <std::size_t kTexts, typename Row, std::size_t kRows, typename WantsOf>
[[nodiscard]] consteval std::array<std::uint8_t, KindCombinations<kTexts>()> FirstRows(
    const std::array<Row, kRows>& rows, WantsOf wantsOf) {
  std::array<std::uint8_t, KindCombinations<kTexts>()> first{};
  for (std::size_t combination = 0; combination < first.size(); ++combination) {
    std::array<Want, kTexts> kinds{};
    std::size_t rest = combination;
    for (std::size_t i = kTexts; i-- > 0;) {
      kinds[i] = static_cast<Want>(rest % kKinds);
      rest /= kKinds;
    }
    first[combination] = static_cast<std::uint8_t>(kRows - 1);
    for (std::size_t r = 0; r < kRows; ++r) {
      const std::array<Want, kTexts> wants = wantsOf(rows[r]);
      bool all = true;
      for (std::size_t i = 0; i < kTexts; ++i) all = all && Accepts(wants[i], kinds[i]);
      if (all) {
        first[combination] = static_cast<std::uint8_t>(r);
        break;
      }
    }
  }
  return first;
}

}  // namespace derive
