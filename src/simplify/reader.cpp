#include "reader.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "catalog/characters.h"
#include "catalog/function_names.h"
#include "small_vector.h"

namespace derive::simplify {

namespace {

Expr Negated(Arena& arena, Expr e) {
  const std::array<Expr, 2> factors{MinusOne(), e};
  return MakeProduct(arena, factors);
}

class Reader {
 public:
  Reader(Arena& arena, std::string_view text) : arena_(arena), text_(text) {}

  MaybeExpr ReadAll() {
    const Expr e = ReadSum();
    if (e == nullptr || pos_ != text_.size()) return std::nullopt;
    return e;
  }

 private:
  // Every Read function gives null where the text is no such expression.

  [[nodiscard]] char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }

  // [sign] term {sign term}. A sum of one term, the commonest, is read
  // without a list of terms.
  Expr ReadSum() {
    const Expr first = ReadSignedTerm();
    if (first == nullptr || !IsSign(Peek())) return first;
    return ReadMoreTerms(first);
  }

  Expr ReadSignedTerm() {
    const bool negative = Peek() == '-';
    if (IsSign(Peek())) ++pos_;
    const Expr term = ReadTerm();
    if (term == nullptr || !negative) return term;
    return Negated(arena_, term);
  }

  // The terms after the first; out of line, so that its list costs only
  // the sums that have one.
  [[gnu::noinline]] Expr ReadMoreTerms(Expr first) {
    SmallVector<Expr, 8> terms(arena_);
    terms.push_back(first);
    do {
      const Expr term = ReadSignedTerm();
      if (term == nullptr) return nullptr;
      terms.push_back(term);
    } while (IsSign(Peek()));
    return MakeSum(arena_, terms);
  }

  // factor {('*' | '/') factor}; a quotient is a product with a reciprocal.
  Expr ReadTerm() {
    const Expr first = ReadFactor();
    if (first == nullptr || (Peek() != '*' && Peek() != '/')) return first;
    return ReadMoreFactors(first);
  }

  [[gnu::noinline]] Expr ReadMoreFactors(Expr first) {
    SmallVector<Expr, 8> factors(arena_);
    factors.push_back(first);
    while (Peek() == '*' || Peek() == '/') {
      const bool divide = Peek() == '/';
      ++pos_;
      const Expr next = ReadFactor();
      if (next == nullptr) return nullptr;
      factors.push_back(divide ? MakePower(arena_, next, MinusOne()) : next);
    }
    return MakeProduct(arena_, factors);
  }

  // A factor may carry its own sign ("x*-2", "x^-2").
  Expr ReadFactor() {
    if (IsSign(Peek())) {
      const bool negative = Peek() == '-';
      ++pos_;
      const Expr factor = ReadFactor();
      if (factor == nullptr || !negative) return factor;
      return Negated(arena_, factor);
    }
    const Expr base = ReadPrimary();
    if (base == nullptr || !Take('^')) return base;
    const Expr exponent = ReadFactor();
    if (exponent == nullptr) return nullptr;
    return MakePower(arena_, base, exponent);
  }

  Expr ReadPrimary() {
    const char c = Peek();
    const std::size_t start = pos_;
    if (c == '(') {
      ++pos_;
      const Expr inner = ReadSum();
      if (inner == nullptr || !Take(')')) return nullptr;
      return Shared(start, inner);
    }
    if (IsDigit(c) || c == '.') return ReadNumber();
    if (c == 'x') {
      ++pos_;
      return Variable();
    }
    if (!IsLetter(c)) return nullptr;
    const std::size_t row =
        MayNameFunction() ? catalog::FindFunctionRow(text_.substr(pos_)) : catalog::kFunctionCount;
    if (row != catalog::kFunctionCount) {
      const std::string_view name = catalog::kFunctions[row].name;
      pos_ += name.size();
      const Expr argument = ReadPrimary();
      if (argument == nullptr) return nullptr;
      return Shared(start, MakeFunction(arena_, name, argument));
    }
    while (IsLetter(Peek()) && Peek() != 'x') ++pos_;
    return MakeSymbol(arena_, text_.substr(start, pos_ - start));
  }

  // Whether a character may continue a number: a digit, a point or an 'E'.
  static bool IsNumberCharacter(char c) { return IsDigit(c) || c == '.' || c == 'E'; }

  // Whether a function's name may begin here: every name has two small
  // letters at least, and a constant such as e is mostly followed by none.
  [[nodiscard]] bool MayNameFunction() const {
    return pos_ + 1 < text_.size() && text_[pos_ + 1] >= 'a' && text_[pos_ + 1] <= 'z';
  }

  // digits [. digits] [E [sign] digits]; one too large to hold exactly
  // (past every bound of the big numbers, or any in a build without them)
  // is kept as written.
  Expr ReadNumber() {
    const std::size_t start = pos_;
    // One digit alone, the commonest number, is its value.
    if (!IsNumberCharacter(pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0') && IsDigit(Peek())) {
      ++pos_;
      return MakeNumber(arena_, Rational(text_[start] - '0'));
    }
    while (IsDigit(Peek()) || Peek() == '.') ++pos_;
    if (Peek() == 'E') {
      std::size_t after = pos_ + 1;
      if (after < text_.size() && IsSign(text_[after])) ++after;
      if (after < text_.size() && IsDigit(text_[after])) {
        pos_ = after;
        while (IsDigit(Peek())) ++pos_;
      }
    }
    const std::string_view written = text_.substr(start, pos_ - start);
    if (written.find('.') != written.rfind('.') || written == ".") return nullptr;
    if (const std::optional<Rational> value = Rational::FromDecimal(written, arena_)) {
      return MakeNumber(arena_, *value, written);
    }
    return MakeSymbol(arena_, written);
  }

  // The node read first for the text from start to here, when the same
  // text was read before: a part the engine writes twice (the chain rule
  // repeats the inner function) is then simplified and printed once.
  Expr Shared(std::size_t start, Expr node) {
    const std::string_view part = text_.substr(start, pos_ - start);
    std::size_t& last = lastOfKind_[part.size() % kLengthKinds];
    for (std::size_t i = last; i != kNoPart; i = read_[i].before) {
      const Part& read = read_[i];
      if (read.text.size() == part.size() &&
          std::memcmp(read.text.data(), part.data(), part.size()) == 0) {
        return read.node;
      }
    }
    read_.push_back({part, node, last});
    last = read_.size() - 1;
    return node;
  }

  // The parts read so far are chained by their lengths' remainders, so
  // that a part is compared only with those that may be as long.
  static constexpr std::size_t kLengthKinds = 8;
  static constexpr std::size_t kNoPart = SIZE_MAX;

  struct Part {
    std::string_view text;
    Expr node;
    std::size_t before;  // the part read last before it of its kind, or kNoPart
  };

  Arena& arena_;
  std::string_view text_;
  std::size_t pos_ = 0;
  SmallVector<Part, 16> read_{arena_};
  std::array<std::size_t, kLengthKinds> lastOfKind_ = MakeNoParts();

  static constexpr std::array<std::size_t, kLengthKinds> MakeNoParts() {
    std::array<std::size_t, kLengthKinds> none{};
    none.fill(kNoPart);
    return none;
  }
};

}  // namespace

MaybeExpr Read(Arena& arena, std::string_view text) { return Reader(arena, text).ReadAll(); }

}  // namespace derive::simplify
