#include "xml/values/ExtendedMultiply.h"

#include <bit>
#include <cmath>

namespace xml {

namespace {

struct TUInt128 {
  uint64_t Hi, Lo;
};

// The full product of two 64-bit numbers, from 32-bit halves (no 128-bit type on every target).
TUInt128 Multiply64(uint64_t A, uint64_t B) {
  const uint64_t A0 = A & 0xFFFFFFFFu, A1 = A >> 32;
  const uint64_t B0 = B & 0xFFFFFFFFu, B1 = B >> 32;
  const uint64_t P00 = A0 * B0, P01 = A0 * B1, P10 = A1 * B0, P11 = A1 * B1;
  const uint64_t Middle = (P00 >> 32) + (P01 & 0xFFFFFFFFu) + (P10 & 0xFFFFFFFFu);
  return {P11 + (P01 >> 32) + (P10 >> 32) + (Middle >> 32), (P00 & 0xFFFFFFFFu) | (Middle << 32)};
}

// Whether dropping ARemainder (out of 2^Shift) rounds AQuotient up: above half, or at half with
// an odd quotient.
bool RoundsUp(uint64_t AQuotient, uint64_t ARemainder, uint64_t AHalf) {
  return ARemainder > AHalf || (ARemainder == AHalf && (AQuotient & 1) != 0);
}

// A / 2^Shift rounded to nearest, ties to even, for any Shift >= 0.
uint64_t RoundShift(uint64_t A, int32_t Shift) {
  if (Shift == 0) return A;
  if (Shift > 64) return 0;  // below half of the least step
  const uint64_t Quotient = Shift == 64 ? 0 : A >> Shift;
  const uint64_t Remainder = Shift == 64 ? A : A & ((uint64_t{1} << Shift) - 1);
  return Quotient + (RoundsUp(Quotient, Remainder, uint64_t{1} << (Shift - 1)) ? 1 : 0);
}

}  // namespace

double xmlMultiplyExtended(double AValue, TExtendedFactor AFactor) {
  const uint64_t Bits = std::bit_cast<uint64_t>(AValue);
  const bool Negative = (Bits >> 63) != 0;
  const int32_t BiasedExponent = static_cast<int32_t>((Bits >> 52) & 0x7FF);
  uint64_t Mantissa = Bits & ((uint64_t{1} << 52) - 1);
  int32_t Exponent = -1074;  // subnormal
  if (BiasedExponent != 0) {
    Mantissa |= uint64_t{1} << 52;
    Exponent = BiasedExponent - 1075;
  }
  if (Mantissa == 0) return AValue;

  // The exact product, then rounded to 64 significant bits.
  const TUInt128 Product = Multiply64(Mantissa, AFactor.Significand);
  Exponent += AFactor.Exponent;
  uint64_t Significand = Product.Lo;
  if (Product.Hi != 0) {
    const int32_t Shift = std::bit_width(Product.Hi);  // 1 to 53: the factor's top bit is set
    Significand = (Product.Hi << (64 - Shift)) | (Product.Lo >> Shift);
    const uint64_t Remainder = Product.Lo & ((uint64_t{1} << Shift) - 1);
    Exponent += Shift;
    if (RoundsUp(Significand, Remainder, uint64_t{1} << (Shift - 1)) && ++Significand == 0) {
      Significand = uint64_t{1} << 63;  // carried out to 2^64
      Exponent += 1;
    }
  }

  // Then to 53 bits, or fewer where the result falls among the subnormal doubles.
  const int32_t Width = std::bit_width(Significand);
  const int32_t TopExponent = Exponent + Width - 1;
  int32_t Drop = Width - 53;
  if (TopExponent < -1022) Drop += -1022 - TopExponent;
  double Result;
  if (Drop <= 0) {
    Result = std::ldexp(static_cast<double>(Significand), Exponent);
  } else {
    Result = std::ldexp(static_cast<double>(RoundShift(Significand, Drop)), Exponent + Drop);
  }
  return Negative ? -Result : Result;
}

}  // namespace xml
