#include "reader.h"

#include <array>

#include "rules/function_table.h"
#include "small_vector.h"
#include "text/characters.h"

namespace derive::simplify {

namespace {

Expr Negated(Arena& arena, Expr e) {
  const std::array<Expr, 2> factors{MinusOne(), e};
  return MakeProduct(arena, factors);
}

class Reader {
 public:
  Reader(Arena& arena, std::string_view text) : arena_(arena), text_(text) {}

  std::optional<Expr> ReadAll() {
    std::optional<Expr> e = ReadSum();
    if (!e || pos_ != text_.size()) return std::nullopt;
    return e;
  }

 private:
  [[nodiscard]] char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }

  // [sign] term {sign term}
  std::optional<Expr> ReadSum() {
    SmallVector<Expr, 8> terms(arena_);
    do {
      const bool negative = Peek() == '-';
      if (IsSign(Peek())) ++pos_;
      std::optional<Expr> term = ReadTerm();
      if (!term) return std::nullopt;
      terms.push_back(negative ? Negated(arena_, *term) : *term);
    } while (IsSign(Peek()));
    return terms.size() == 1 ? terms.front() : MakeSum(arena_, terms);
  }

  // factor {('*' | '/') factor}; a quotient is a product with a reciprocal.
  std::optional<Expr> ReadTerm() {
    std::optional<Expr> first = ReadFactor();
    if (!first) return std::nullopt;
    SmallVector<Expr, 8> factors(arena_);
    factors.push_back(*first);
    while (Peek() == '*' || Peek() == '/') {
      const bool divide = Peek() == '/';
      ++pos_;
      std::optional<Expr> next = ReadFactor();
      if (!next) return std::nullopt;
      factors.push_back(divide ? MakePower(arena_, *next, MinusOne()) : *next);
    }
    return factors.size() == 1 ? factors.front() : MakeProduct(arena_, factors);
  }

  // A factor may carry its own sign ("x*-2", "x^-2").
  std::optional<Expr> ReadFactor() {
    if (IsSign(Peek())) {
      const bool negative = Peek() == '-';
      ++pos_;
      std::optional<Expr> factor = ReadFactor();
      if (!factor) return std::nullopt;
      return negative ? Negated(arena_, *factor) : *factor;
    }
    std::optional<Expr> base = ReadPrimary();
    if (!base || !Take('^')) return base;
    std::optional<Expr> exponent = ReadFactor();
    if (!exponent) return std::nullopt;
    return MakePower(arena_, *base, *exponent);
  }

  std::optional<Expr> ReadPrimary() {
    const char c = Peek();
    const std::size_t start = pos_;
    if (c == '(') {
      ++pos_;
      std::optional<Expr> inner = ReadSum();
      if (!inner || !Take(')')) return std::nullopt;
      return Shared(start, *inner);
    }
    if (IsDigit(c) || c == '.') return ReadNumber();
    if (c == 'x') {
      ++pos_;
      return MakeSymbol(arena_, "x");
    }
    if (!IsLetter(c)) return std::nullopt;
    if (const FunctionRule* rule = FindFunction(text_.substr(pos_))) {
      pos_ += rule->name.size();
      std::optional<Expr> argument = ReadPrimary();
      if (!argument) return std::nullopt;
      return Shared(start, MakeFunction(arena_, rule->name, *argument));
    }
    while (IsLetter(Peek()) && Peek() != 'x') ++pos_;
    return MakeSymbol(arena_, text_.substr(start, pos_ - start));
  }

  // digits [. digits] [E [sign] digits]; one too large to hold exactly is
  // kept as written.
  std::optional<Expr> ReadNumber() {
    const std::size_t start = pos_;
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
    if (written.find('.') != written.rfind('.') || written == ".") return std::nullopt;
    if (const std::optional<Rational> value = Rational::FromDecimal(written)) {
      return MakeNumber(arena_, *value);
    }
    return MakeSymbol(arena_, written);
  }

  // The node read first for the text from start to here, when the same
  // text was read before: a part the engine writes twice (the chain rule
  // repeats the inner function) is then simplified and printed once.
  Expr Shared(std::size_t start, Expr node) {
    const std::string_view part = text_.substr(start, pos_ - start);
    for (const Part& read : read_) {
      if (read.text == part) return read.node;
    }
    read_.push_back({part, node});
    return node;
  }

  struct Part {
    std::string_view text;
    Expr node;
  };

  Arena& arena_;
  std::string_view text_;
  std::size_t pos_ = 0;
  SmallVector<Part, 16> read_{arena_};
};

}  // namespace

std::optional<Expr> Read(Arena& arena, std::string_view text) {
  return Reader(arena, text).ReadAll();
}

}  // namespace derive::simplify
