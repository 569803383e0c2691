#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace derive {

namespace detail {
// Not constexpr: a list with more names under one initial than a bucket
// holds fails to compile here.
inline void MoreNamesShareAnInitialThanABucketHolds() {}
}  // namespace detail

// Finds the longest of a list of names that a text begins with. The inverse
// functions are "arc" and the name of a function: a name is found by whether
// it begins with "arc" and by its next letter, among at most eight
// candidates, in list order (longer names first). Each candidate's first
// eight letters are compared as one word with those of the text, all
// candidates at once: which of them matches varies from text to text, and a
// branch on each would often go the wrong way. Only a name longer than a
// word is compared further, and only when its first word matched.
template <std::size_t N>
class NameFinder {
 public:
  static constexpr std::size_t kMostPerBucket = 8;
  static constexpr std::size_t kNotFound = N;

  consteval explicit NameFinder(const std::array<std::string_view, N>& names) : names_(names) {
    for (std::size_t i = 0; i < N; ++i) {
      const std::string_view rest = Rest(names[i]);
      Bucket& bucket = buckets_[BucketOf(names[i] != rest, rest.front())];
      if (bucket.count == kMostPerBucket) detail::MoreNamesShareAnInitialThanABucketHolds();
      bucket.words[bucket.count] = WordOf(rest);
      bucket.masks[bucket.count] = MaskOf(rest.size());
      if (rest.size() > kWordBytes) bucket.longer |= 1U << bucket.count;
      bucket.rows[bucket.count++] = static_cast<std::uint8_t>(i);
    }
  }

  // The place in the list of the longest name the text begins with, or
  // kNotFound.
  [[nodiscard]] std::size_t Find(std::string_view text) const {
    const std::uint64_t head = HeadWord(text);
    const bool arc = (head & MaskOf(kArc.size())) == WordOf(kArc);
    const std::string_view restOfText = arc ? text.substr(kArc.size()) : text;
    const std::uint64_t rest = arc ? HeadWord(restOfText) : head;
    const auto letter = static_cast<char>(rest & 0xFF);
    if (letter < 'a' || letter > 'z') return kNotFound;
    const Bucket& bucket = buckets_[BucketOf(arc, letter)];
    unsigned matches = 0;
    for (std::size_t i = 0; i < kMostPerBucket; ++i) {
      matches |= ((rest & bucket.masks[i]) == bucket.words[i] ? 1U : 0U) << i;
    }
    matches &= (1U << bucket.count) - 1;
    // A longer name whose first word matched is dropped unless the rest of
    // it follows in the text too.
    for (unsigned longer = matches & bucket.longer; longer != 0; longer &= longer - 1) {
      const unsigned candidate = std::countr_zero(longer);
      const std::string_view tail = Rest(names_[bucket.rows[candidate]]).substr(kWordBytes);
      if (!restOfText.substr(kWordBytes).starts_with(tail)) matches &= ~(1U << candidate);
    }
    if (matches == 0) return kNotFound;
    return bucket.rows[std::countr_zero(matches)];
  }

 private:
  static constexpr std::string_view kArc = "arc";
  static constexpr std::size_t kLetters = 26;
  static constexpr std::size_t kWordBytes = 8;

  struct Bucket {
    // The places past `count` are left empty; their bits are masked off.
    std::uint8_t count = 0;
    std::uint8_t longer = 0;  // the places whose name goes on past a word
    std::array<std::uint64_t, kMostPerBucket> words{};
    std::array<std::uint64_t, kMostPerBucket> masks{};
    std::array<std::uint8_t, kMostPerBucket> rows{};
  };

  // A name past its "arc", if it has one (and something after it).
  static constexpr std::string_view Rest(std::string_view name) {
    return name.size() > kArc.size() && name.starts_with(kArc) ? name.substr(kArc.size()) : name;
  }

  static constexpr std::size_t BucketOf(bool arc, char letter) {
    return (arc ? kLetters : 0) + static_cast<std::size_t>(letter - 'a');
  }

  // Up to eight characters as a word, the first in the lowest byte and the
  // rest zero: a name longer than the text it is compared with then differs
  // in a byte that holds a letter.
  static constexpr std::uint64_t WordOf(std::string_view chars) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < chars.size() && i < kWordBytes; ++i) {
      word |= std::uint64_t{static_cast<unsigned char>(chars[i])} << (8 * i);
    }
    return word;
  }

  static constexpr std::uint64_t MaskOf(std::size_t length) {
    return length >= kWordBytes ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
  }

  template <typename Word>
  static Word Load(const char* from) {
    Word word = 0;
    std::memcpy(&word, from, sizeof word);
    return word;
  }

  // WordOf for a text at run time: by loads that may overlap each other but
  // read nothing past the text, where the byte order allows.
  static std::uint64_t HeadWord(std::string_view text) {
    if constexpr (std::endian::native != std::endian::little) {
      return WordOf(text);
    } else {
      const std::size_t n = text.size();
      const char* const from = text.data();
      if (n >= kWordBytes) return Load<std::uint64_t>(from);
      if (n >= 4) {
        const std::uint64_t tail = Load<std::uint32_t>(from + n - 4);
        return Load<std::uint32_t>(from) | (tail << (8 * (n - 4)));
      }
      return WordOf(text);
    }
  }

  std::array<std::string_view, N> names_;
  std::array<Bucket, 2 * kLetters> buckets_{};
};

}  // namespace derive
