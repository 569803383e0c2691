#include "rules/decrement_exponent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "text/text_utils.h"

namespace derive {

namespace {

// The range of the engine's real type: a 40-bit significand with exponents
// from -128 to 127.
const double kLargestReal = std::ldexp(1.0 - std::ldexp(1.0, -40), 127);
const double kSmallestReal = std::ldexp(1.0, -128);

constexpr int kDecimals = 4;
constexpr int kSignificantDigits = 11;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TakeDigits(std::string_view& rest) {
  std::size_t n = 0;
  while (n < rest.size() && IsDigit(rest[n])) ++n;
  const std::string_view digits = rest.substr(0, n);
  rest.remove_prefix(n);
  return digits;
}

bool TakeChar(std::string_view& rest, char c) {
  if (rest.empty() || rest.front() != c) return false;
  rest.remove_prefix(1);
  return true;
}

// The value of (integer digits).(fraction digits) times ten to the power
// `exponent`, or nothing when its magnitude is beyond the real type.
std::optional<double> ValueOf(std::string_view integer, std::string_view fraction, long exponent) {
  std::string digits(integer);
  digits.append(fraction);
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return 0.0;
  // The decimal magnitude of the leading digit decides the range at once,
  // so that huge exponents are never handed to the conversion.
  const long magnitude =
      static_cast<long>(integer.size()) - static_cast<long>(firstNonZero) - 1 + exponent;
  if (magnitude > 39) return std::nullopt;
  if (magnitude < -40) return 0.0;
  // digits read as a whole number, scaled by the exponent less the decimals
  const std::string text = digits.substr(firstNonZero) + "e" +
                           std::to_string(exponent - static_cast<long>(fraction.size()));
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value > kLargestReal) return std::nullopt;
  if (value < kSmallestReal) return 0.0;
  return value;
}

// Writes |r| with four decimals and at most eleven significant digits,
// rounding half up at the last digit written; digits past the eleventh
// significant one are zeros. The notation's field of 13 characters only
// adds spaces, which tidying removes again, so none are written.
std::string FixedPoint(double r) {
  // The exact decimal expansion of the double: every such value that a
  // decrement can produce has fewer than 120 decimals.
  char buffer[512];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(r), std::chars_format::fixed, 120);
  std::string digits(buffer, error == std::errc() ? end : buffer);
  const std::size_t point = digits.find('.');
  std::string integer = digits.substr(0, point);
  std::string decimals = digits.substr(point + 1);
  std::string all = integer + decimals;  // the point stands after integer.size() digits

  const std::size_t firstSignificant = all.find_first_not_of('0');
  std::size_t last = integer.size() + kDecimals;  // one past the last digit written
  if (firstSignificant != std::string::npos && firstSignificant < last &&
      last - firstSignificant > kSignificantDigits) {
    last = firstSignificant + kSignificantDigits;
  }
  const bool roundUp = last < all.size() && all[last] >= '5';
  for (std::size_t i = last; i < all.size(); ++i) all[i] = '0';
  if (roundUp) {
    std::size_t i = last;
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    if (i == 0) {
      all.insert(all.begin(), '1');
      integer.insert(integer.begin(), '0');
    } else {
      ++all[i - 1];
    }
  }
  std::string written = all.substr(0, integer.size());
  const std::size_t integerStart = written.find_first_not_of('0');
  written = integerStart == std::string::npos ? "0" : written.substr(integerStart);
  written += '.';
  written += all.substr(integer.size(), kDecimals);
  return (r < 0 ? "-" : "") + written;
}

}  // namespace

std::optional<double> ReadNumber(const ExprString& text) {
  std::string_view rest = text.View();
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const bool negative = TakeChar(rest, '-');
  if (!negative) (void)TakeChar(rest, '+');
  const std::string_view integer = TakeDigits(rest);
  const bool point = TakeChar(rest, '.');
  const std::string_view fraction = point ? TakeDigits(rest) : std::string_view();
  if (integer.empty() && !point) return std::nullopt;
  long exponent = 0;
  if (TakeChar(rest, 'E') || TakeChar(rest, 'e')) {
    const bool exponentNegative = TakeChar(rest, '-');
    if (!exponentNegative) (void)TakeChar(rest, '+');
    const std::string_view exponentDigits = TakeDigits(rest);
    if (exponentDigits.empty()) return std::nullopt;
    for (const char c : exponentDigits) {
      exponent = std::min(exponent * 10 + (c - '0'), 100000L);  // saturates far beyond the range
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (!rest.empty()) return std::nullopt;
  const std::optional<double> magnitude = ValueOf(integer, fraction, exponent);
  if (!magnitude) return std::nullopt;
  return negative ? -*magnitude : *magnitude;
}

void DecrementExponent(ExprString& s) {
  const std::optional<double> value = ReadNumber(s);
  if (!value) {
    AppendText(s, "-1");
    return;
  }
  const double r = *value;
  if (r == 1.0) {
    SetText(s, "0");
  } else if (r == 0.0) {
    SetText(s, "c");
  } else if (r == 2.0) {
    s.Clear();
  } else {
    SetText(s, FixedPoint(r - 1.0));
  }
  TidyNumber(s);
}

}  // namespace derive
