#include "rules/decrement_exponent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "catalog/characters.h"
#include "chars/real_chars.h"
#include "text/text_utils.h"

namespace derive {

namespace {

// The range of the engine's real type: a 40-bit significand with exponents
// from -128 to 127.
const double kLargestReal = std::ldexp(1.0 - std::ldexp(1.0, -40), 127);
const double kSmallestReal = std::ldexp(1.0, -128);

constexpr int kDecimals = 4;
// The digits of the whole numbers that are decremented as integers.
constexpr std::size_t kMostWholeDigits = 9;
constexpr int kSignificantDigits = 11;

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
  // digits, the mantissa read as a whole number, then "e" and the exponent
  // less the decimals: at most 255 digits and a few for the exponent
  char text[ExprString::kCapacity + 32];
  std::size_t length = 0;
  for (const std::string_view part : {integer, fraction}) {
    for (const char c : part) {
      if (length == 0 && c == '0') continue;  // leading zeros
      text[length++] = c;
    }
  }
  if (length == 0) return 0.0;
  // Most exponents are small whole numbers, exact in a double as they are
  // read digit by digit (below 2^53 every step is exact).
  if (fraction.empty() && exponent == 0 && length <= 15) {
    double whole = 0.0;
    for (std::size_t i = 0; i < length; ++i) whole = whole * 10.0 + (text[i] - '0');
    return whole;
  }
  // The decimal magnitude of the leading digit decides the range at once,
  // so that huge exponents are never handed to the conversion.
  const long magnitude =
      exponent - static_cast<long>(fraction.size()) + static_cast<long>(length) - 1;
  if (magnitude > 39) return std::nullopt;
  if (magnitude < -40) return 0.0;
  text[length++] = 'e';
  const long scale = exponent - static_cast<long>(fraction.size());
  const auto [end, error] = std::to_chars(text + length, text + sizeof text, scale);
  if (error != std::errc()) return std::nullopt;
  double value = 0.0;
  const auto [parsed, parseError] = chars::FromChars(text, end, value);
  if (parseError != std::errc() || parsed != end) return std::nullopt;
  if (value > kLargestReal) return std::nullopt;
  if (value < kSmallestReal) return 0.0;
  return value;
}

// Writes r with four decimals and at most eleven significant digits,
// rounding half up at the last digit written; digits past the eleventh
// significant one are zeros. The notation's field of 13 characters only
// adds spaces, which tidying removes again, so none are written.
[[gnu::noinline]] void WriteFixedPoint(Budget& budget, double r, ExprString& out) {
  char buffer[256];
  char* written = buffer;
  if (r < 0) *written++ = '-';
  const double magnitude = std::fabs(r);
  // Whole numbers of up to eleven digits are written exactly as they are.
  if (magnitude < 1e11 && magnitude == std::floor(magnitude)) {
    const auto [end, error] =
        std::to_chars(written, buffer + sizeof buffer, static_cast<long long>(magnitude));
    SetText(budget, out,
            {buffer, static_cast<std::size_t>((error == std::errc() ? end : written) - buffer)});
    return;
  }
  // Otherwise from the exact decimal expansion of the double: its fraction
  // has one digit per fractional bit.
  const int exactDecimals = std::clamp(52 - std::ilogb(magnitude), kDecimals + 1, 120);
  char expansion[200];
  const auto [end, error] =
      chars::ToCharsFixed(expansion, expansion + sizeof expansion, magnitude, exactDecimals);
  if (error != std::errc()) {
    out.Clear();
    return;
  }
  // digits: the integer digits then the decimals, with room for a carry
  char digits[200];
  std::size_t count = 1;
  digits[0] = '0';
  std::size_t integerDigits = 1;
  for (const char* c = expansion; c != end; ++c) {
    if (*c == '.') {
      integerDigits = count;
    } else {
      digits[count++] = *c;
    }
  }
  std::size_t firstSignificant = 0;
  while (firstSignificant < count && digits[firstSignificant] == '0') ++firstSignificant;
  std::size_t last = integerDigits + kDecimals;  // one past the last digit written
  if (firstSignificant < last && last - firstSignificant > kSignificantDigits) {
    last = firstSignificant + kSignificantDigits;
  }
  const bool roundUp = last < count && digits[last] >= '5';
  for (std::size_t i = last; i < count; ++i) digits[i] = '0';
  if (roundUp) {
    std::size_t i = last;
    while (digits[i - 1] == '9') digits[--i] = '0';  // the leading '0' stops the carry
    ++digits[i - 1];
  }
  std::size_t from = 0;
  while (from + 1 < integerDigits && digits[from] == '0') ++from;
  for (std::size_t i = from; i < integerDigits; ++i) *written++ = digits[i];
  *written++ = '.';
  for (std::size_t i = integerDigits; i < integerDigits + kDecimals; ++i) *written++ = digits[i];
  SetText(budget, out, {buffer, static_cast<std::size_t>(written - buffer)});
}

}  // namespace

[[gnu::noinline]] std::optional<double> ReadNumber(const ExprString& text) {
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

namespace {

// Out of line: its buffer would cost every decrement a stack canary.
[[gnu::noinline]] void WriteWholeNumber(Budget& budget, long value, ExprString& s) {
  char buffer[kMostWholeDigits] = {};  // set: GCC cannot tell that to_chars wrote what is copied
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  SetText(budget, s, {buffer, static_cast<std::size_t>(end - buffer)});
}

// The commonest exponents are small whole numbers such as "2" or "3". Read
// and written as integers they give what the general path gives: a whole
// number is exact in the real type, and it is written as its digits.
std::optional<Decremented> DecrementWholeNumber(Budget& budget, ExprString& s) {
  const std::string_view digits = s.View();
  if (digits.empty() || digits.size() > kMostWholeDigits) return std::nullopt;
  long value = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  s.Clear();
  if (value == 1) return Decremented::kFromOne;
  if (value == 0) return Decremented::kFromZero;
  if (value == 2) return Decremented::kFromTwo;
  if (value <= 10) {  // one digit, the commonest by far
    (void)s.Append(static_cast<char>('0' + (value - 1)));
    return Decremented::kWritten;
  }
  WriteWholeNumber(budget, value - 1, s);
  return Decremented::kWritten;
}

}  // namespace

[[gnu::noinline]] Decremented DecrementExponent(Budget& budget, ExprString& s) {
  if (const std::optional<Decremented> whole = DecrementWholeNumber(budget, s)) return *whole;
  const std::optional<double> value = ReadNumber(s);
  if (!value) {
    AppendText(budget, s, "-1");
    return Decremented::kWritten;
  }
  const double r = *value;
  s.Clear();
  if (r == 1.0) return Decremented::kFromOne;
  if (r == 0.0) return Decremented::kFromZero;
  if (r == 2.0) return Decremented::kFromTwo;
  WriteFixedPoint(budget, r - 1.0, s);
  TidyNumber(s);
  // Within four decimals of 1, n-1 is written as 0.
  if (s == "0") {
    s.Clear();
    return Decremented::kFromOne;
  }
  // Only a number that cannot be written leaves no text; it counts as 2, as
  // it always has.
  return s.Empty() ? Decremented::kFromTwo : Decremented::kWritten;
}

}  // namespace derive
