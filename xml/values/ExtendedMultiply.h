#pragma once
// Multiplication at the 80-bit extended precision of an x87 unit, done in integers.
//
// The float text scales a double by ten or by one tenth, each time multiplying at extended
// precision and storing the product as a double. Doing that with long double would tie the
// digits to the compiler and the platform: long double is a plain double on some, and the
// precision an x87 unit rounds to is a setting of the process. Integers give the same bits
// everywhere.
#include <cstdint>

namespace xml {

// A factor in the extended format: Significand × 2^Exponent, the significand's top bit set.
struct TExtendedFactor {
  uint64_t Significand;
  int32_t Exponent;
};

inline constexpr TExtendedFactor cExtendedTen = {0xA000000000000000u, -60};
// One tenth rounded to 64 significant bits: 0.1 and a trace more.
inline constexpr TExtendedFactor cExtendedOneTenth = {0xCCCCCCCCCCCCCCCDu, -67};

// AValue × AFactor rounded to 64 significant bits, then to a double (each to nearest, ties to
// even), as an x87 multiplication at extended precision followed by a store would give it.
// AValue must be finite; a product beyond the double range becomes an infinity.
double xmlMultiplyExtended(double AValue, TExtendedFactor AFactor);

}  // namespace xml
