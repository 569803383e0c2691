#pragma once

#include <flint/fmpz.h>

#include <cstdint>
#include <optional>

// 64-bit numbers to FLINT's integers and back. FLINT's words are the
// machine's: 64 bits natively, where a number is one word, and 32 in
// WebAssembly, where it is two.

namespace derive::simplify {

static_assert(FLINT_BITS == 64 || FLINT_BITS == 32);
inline constexpr unsigned kFlintWordBits = FLINT_BITS;

inline void SetInt64(fmpz* f, std::int64_t value) {
  if constexpr (kFlintWordBits == 64) {
    fmpz_set_si(f, static_cast<slong>(value));
  } else {
    const auto word = static_cast<std::uint64_t>(value);
    fmpz_set_signed_uiui(f, static_cast<ulong>(word >> kFlintWordBits), static_cast<ulong>(word));
  }
}

// The integer, where it fits 64 bits.
inline std::optional<std::int64_t> Int64Of(const fmpz* f) {
  if constexpr (kFlintWordBits == 64) {
    if (fmpz_fits_si(f) == 0) return std::nullopt;
    return static_cast<std::int64_t>(fmpz_get_si(f));
  } else {
    // f modulo 2^64, which is f when setting it back gives f again.
    ulong high = 0;
    ulong low = 0;
    fmpz_get_signed_uiui(&high, &low, f);
    const auto value = static_cast<std::int64_t>((std::uint64_t{high} << kFlintWordBits) | low);
    fmpz_t back;
    fmpz_init(back);
    SetInt64(back, value);
    const bool same = fmpz_equal(back, f) != 0;
    fmpz_clear(back);
    if (!same) return std::nullopt;
    return value;
  }
}

}  // namespace derive::simplify
