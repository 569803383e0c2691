#include "rules/function_table.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace derive {

// clang-format off
constexpr std::array<FunctionRule, kFunctionCount> kFunctionRules = {{
    // name         derivative when D is "1"                   derivative for any other D
    {"arccosech", "-1/(abs{A}*sqrt({S}^2+1))",                  "-{D}/(abs{A}*sqrt({S}^2+1))"},
    {"arccotanh", "-1/({S}^2-1)",                               "-{D}/({S}^2-1)", true},
    {"arccosec",  "-1/(abs{A}*sqrt({S}^2-1))",                  "-{D}/(abs{A}*sqrt({S}^2-1))"},
    {"arccotan",  "-1/(1+{S}^2)",                               "-{D}/(1+{S}^2)"},
    {"arcsinh",   "1/(sqrt({S}^2+1))",                          "{D}/(sqrt({S}^2+1))"},
    {"arccosh",   "1/(sqrt({S}^2-1))",                          "{D}/(sqrt({S}^2-1))"},
    {"arctanh",   "1/(1-{S}^2)",                                "{D}/(1-{S}^2)"},
    {"arcsech",   "-1/(abs{A}*sqrt(1-{S}^2))",                  "-{D}/(abs{A}*sqrt(1-{S}^2))"},
    {"arctan",    "1/(1+{S}^2)",                                "{D}/(1+{S}^2)"},
    {"arcsin",    "1/(sqrt(1-{S}^2))",                          "{D}/(sqrt(1-{S}^2))"},
    {"arccos",    "-1/(sqrt(1-{S}^2))",                         "-{D}/(sqrt(1-{S}^2))"},
    {"arcsec",    "1/(abs{A}*sqrt({S}^2-1))",                   "{D}/(abs{A}*sqrt({S}^2-1))"},
    {"cosech",    "-4*cosh{A}/((2*sinh{A})^2)",                 "-4*cosh{A}*{D}/((2*sinh{A})^2)"},
    {"cotanh",    "-4/((e^{S}-e^(-{S}))^2)",                    "-4*{D}/((e^{S}-e^(-{S}))^2)"},
    {"cotan",     "-1/(sin{A}^2)",                              "-{D}/(sin{A}^2)"},
    {"cosec",     "-cosec{A}*cotan{A}",                         "-cosec{A}*cotan{A}*{D}"},
    {"sinh",      "cosh{A}",                                    "cosh{A}*{D}"},
    {"cosh",      "sinh{A}",                                    "sinh{A}*{D}"},
    {"tanh",      "1/(cosh{A}^2)",                              "{D}/(cosh{A}^2)"},
    {"sech",      "(-2*(e^{S}-e^(-1*{S})))/((e^{S}+e^(-1*{S}))^2)",
                  "{D}*(-2*(e^{S}-e^(-1*{S})))/((e^{S}+e^(-1*{S}))^2)"},
    {"sqrt",      "1/(2*sqrt{A})",                              "{D}/(2*sqrt{A})"},
    {"sec",       "sec{A}*tan{A}",                              "(sec{A}*tan{A})*{D}"},
    {"abs",       "abs{A}/{S}",                                 "{D}*abs{A}/{S}"},
    {"sin",       "cos{A}",                                     "cos{A}*{D}"},
    {"cos",       "-sin{A}",                                    "-sin{A}*{D}"},
    {"tan",       "1/(cos{A}^2)",                               "{D}/(cos{A}^2)"},
    {"ln",        "1/{S}",                                      "(1/{S})*{D}"},
}};
// clang-format on

namespace {

// The inverse functions are "arc" and the name of a function: a name is
// found by whether it begins with "arc" and by its next letter, among at
// most six candidates, in table order. The names without "arc" are at most
// eight letters long, so each candidate is compared as one word with the
// first eight characters of the factor, all candidates at once: which of
// them matches varies from factor to factor, and a branch on each would
// often go the wrong way.
constexpr std::string_view kArc = "arc";
constexpr std::size_t kLetters = 26;
constexpr std::size_t kMostPerBucket = 8;
constexpr std::size_t kWordBytes = 8;

// Up to eight characters as a word, the first in the lowest byte and the
// rest zero: a name longer than the text it is compared with then differs
// in a byte that holds a letter.
constexpr std::uint64_t WordOf(std::string_view chars) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < chars.size() && i < kWordBytes; ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(chars[i])} << (8 * i);
  }
  return word;
}

constexpr std::uint64_t MaskOf(std::size_t length) {
  return length >= kWordBytes ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
}

template <typename Word>
Word Load(const char* from) {
  Word word = 0;
  std::memcpy(&word, from, sizeof word);
  return word;
}

// WordOf for a text at run time: by loads that may overlap each other but
// read nothing past the text, where the byte order allows.
std::uint64_t HeadWord(std::string_view text) {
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

struct Bucket {
  // The places past `count` are left empty; their bits are masked off.
  std::uint8_t count = 0;
  std::array<std::uint64_t, kMostPerBucket> words{};
  std::array<std::uint64_t, kMostPerBucket> masks{};
  std::array<std::uint8_t, kMostPerBucket> rows{};
};

constexpr std::size_t BucketOf(bool arc, char letter) {
  return (arc ? kLetters : 0) + static_cast<std::size_t>(letter - 'a');
}

constexpr std::array<Bucket, 2 * kLetters> kBuckets = [] {
  std::array<Bucket, 2 * kLetters> buckets{};
  for (std::size_t i = 0; i < kFunctionRules.size(); ++i) {
    const std::string_view name = kFunctionRules[i].name;
    const bool arc = name.starts_with(kArc);
    const std::string_view rest = name.substr(arc ? kArc.size() : 0);
    Bucket& bucket = buckets[BucketOf(arc, rest.front())];
    bucket.words[bucket.count] = WordOf(rest);
    bucket.masks[bucket.count] = MaskOf(rest.size());
    bucket.rows[bucket.count++] = static_cast<std::uint8_t>(i);
  }
  return buckets;
}();

}  // namespace

const FunctionRule* FindFunction(std::string_view factor) {
  const std::uint64_t head = HeadWord(factor);
  const bool arc = (head & MaskOf(kArc.size())) == WordOf(kArc);
  const std::uint64_t rest = arc ? HeadWord(factor.substr(kArc.size())) : head;
  const auto letter = static_cast<char>(rest & 0xFF);
  if (letter < 'a' || letter > 'z') return nullptr;
  const Bucket& bucket = kBuckets[BucketOf(arc, letter)];
  unsigned matches = 0;
  for (std::size_t i = 0; i < kMostPerBucket; ++i) {
    matches |= ((rest & bucket.masks[i]) == bucket.words[i] ? 1U : 0U) << i;
  }
  matches &= (1U << bucket.count) - 1;
  if (matches == 0) return nullptr;
  return &kFunctionRules[bucket.rows[std::countr_zero(matches)]];
}

}  // namespace derive
