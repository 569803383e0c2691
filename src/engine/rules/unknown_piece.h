#pragma once

#include <string_view>

#include "derive/expr_string.h"

namespace derive {

// The first piece of the current derivation that no rule knew. Only a
// report: no rule reads it, so no derivative text depends on it.
class UnknownPiece {
 public:
  void Clear() {
    found_ = false;
    piece_.Clear();
  }
  // Keeps the first piece noted; later ones are left out.
  void Note(std::string_view piece) {
    if (found_) return;
    found_ = true;
    (void)piece_.Assign(piece);
  }
  // A function name that ran into the piece ("sin" + "n(x)") is part of
  // what the user wrote wrong, so the whole factor stands for it.
  void Widen(std::string_view factor) { (void)piece_.Assign(factor); }

  [[nodiscard]] bool Found() const { return found_; }
  [[nodiscard]] const ExprString& Piece() const { return piece_; }

 private:
  bool found_ = false;
  ExprString piece_;
};

}  // namespace derive
