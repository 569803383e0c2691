#include "rules/function_table.h"

#include <cstdint>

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
// most six candidates, in table order.
constexpr std::string_view kArc = "arc";
constexpr std::size_t kLetters = 26;
constexpr std::size_t kMostPerBucket = 8;

struct Bucket {
  std::uint8_t count = 0;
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
    Bucket& bucket = buckets[BucketOf(arc, name[arc ? kArc.size() : 0])];
    bucket.rows[bucket.count++] = static_cast<std::uint8_t>(i);
  }
  return buckets;
}();

// Names are a few letters long: a plain loop is cheaper than a call into
// the library.
bool BeginsWith(std::string_view text, std::string_view name) {
  if (text.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (text[i] != name[i]) return false;
  }
  return true;
}

}  // namespace

const FunctionRule* FindFunction(std::string_view factor) {
  const bool arc = BeginsWith(factor, kArc);
  const std::string_view rest = arc ? factor.substr(kArc.size()) : factor;
  if (rest.empty() || rest.front() < 'a' || rest.front() > 'z') return nullptr;
  const Bucket& bucket = kBuckets[BucketOf(arc, rest.front())];
  for (std::size_t i = 0; i < bucket.count; ++i) {
    const FunctionRule& rule = kFunctionRules[bucket.rows[i]];
    if (BeginsWith(factor, rule.name)) return &rule;
  }
  return nullptr;
}

}  // namespace derive
