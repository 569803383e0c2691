#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "derive/expr_string.h"

namespace derive {

// The engine's entry points (library target derive::engine; CMake users
// write find_package(derive) and link derive::engine).
//
// Both differentiate `expression` with respect to x and give the derivative
// as infix text, for example "x*sin(x)" -> "sin(x)+x*cos(x)", "x*x" -> "x+x".
//
// In: an expression of at most 255 characters (an ExprString holds no more),
// in the console's expression language. It is read only: the engine
// normalises signs and spaces on its own copy, and the caller's text stays
// as it was. Out: the derivative, at most 255 characters, simplified no
// further than by leaving out factors of 1, dropping zero terms and folding
// sign pairs.
//
// A derivation fails, with the empty text, when the expression is the empty
// text, when it ran short of its stack or scratch-text budget (deeply nested
// input), or when a text of the derivation would pass 255 characters; a cut
// or partial derivative is never returned. A malformed expression is not a
// failure: it yields whatever the rules produce, possibly the empty text (a
// name outside the 27 functions, such as "foo(x)", has no rule). A failed
// call leaves nothing behind: the next call starts clean.
//
// An Engine owns everything a derivation works with: its failure state,
// its stack budget and its pool of scratch texts (1 MiB, taken once when
// the engine is made). One engine runs one derivation at a time; engines
// share nothing, so threads that each use their own engine may derive at
// the same time. The free functions DeriveExpression and Derive make an
// engine for the one call: a program that derives many expressions keeps
// an Engine and calls its Derive. None of them may be called from a signal
// handler.

// Why a derivation failed.
enum class FailureCause : std::uint8_t {
  kNone,
  kEmptyInput,   // the expression was the empty text
  kLength,       // a text of the derivation would pass 255 characters
  kStackBudget,  // nested too deeply for the engine's stack budget
  kScratchPool,  // nested too deeply for the engine's pool of scratch texts
};

// What one derivation gives, with the reasons behind it.
struct Derivation {
  ExprString text;  // the derivative; empty when failed
  bool failed = false;
  FailureCause cause = FailureCause::kNone;
  // A piece of the expression had no rule (a name outside the 27 functions,
  // a number written against x). The text then lacks that piece's
  // derivative and means nothing as a whole ("sinn(x)" gives "cosn(x)*").
  bool noRule = false;
  // The first such piece, as the engine saw it: signs and spaces
  // normalised, and the whole factor when a function name ran into it
  // ("sinn(x)", not "n(x)").
  ExprString unknownPiece;
};

struct EngineState;
class DerivationObserver;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(Engine&&) noexcept;
  Engine& operator=(Engine&&) noexcept;

  // The derivative and why it is what it is. No allocation.
  Derivation Derive(const ExprString& expression);
  // The same for any text; one longer than 255 characters is not cut but
  // fails with kLength.
  Derivation Derive(std::string_view expression);
  // The same, telling `observer` of every piece and rule (derive/observer.h).
  Derivation Derive(std::string_view expression, DerivationObserver& observer);

 private:
  std::unique_ptr<EngineState> state_;
};

// The derivative and why it is what it is, by an engine made for the call.
// Gives exactly the text that DeriveExpression gives.
Derivation Derive(const ExprString& expression);

// The derivative alone, by an engine made for the call; `failed` is written
// on every call.
ExprString DeriveExpression(const ExprString& expression, bool& failed);

}  // namespace derive
