#pragma once
// Word-at-a-time tests that let the converters move runs of plain ASCII eight bytes (or four
// UTF-16 units) at once instead of deciding byte by byte. Internal to the library.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xml::detail {

inline uint64_t LoadWord(const void* P) {
  uint64_t W;
  std::memcpy(&W, P, sizeof W);  // unaligned and aliasing-safe; compiles to one load
  return W;
}

inline constexpr uint64_t kEachByte = 0x0101010101010101ULL;
inline constexpr uint64_t kByteHighBits = 0x8080808080808080ULL;
inline constexpr uint64_t kEachUnit = 0x0001000100010001ULL;
inline constexpr uint64_t kUnitHighBits = 0x8000800080008000ULL;
inline constexpr uint64_t kUnitNonAscii = 0xFF80FF80FF80FF80ULL;

// True when some byte of W is zero. The classic bit trick: exact about whether one exists.
inline bool AnyZeroByte(uint64_t W) {
  return ((W - kEachByte) & ~W & kByteHighBits) != 0;
}
inline bool AnyByteEquals(uint64_t W, uint8_t B) {
  return AnyZeroByte(W ^ (kEachByte * B));
}
// The index of the first byte (in memory order) of the word at P that equals B, or 8 when none
// does. The lowest marked byte of the bit trick is exact; on big-endian machines the bytes are
// compared one by one.
inline unsigned FirstByteEqual(const void* P, uint8_t B) {
  const uint64_t W = LoadWord(P) ^ (kEachByte * B);
  const uint64_t Marks = (W - kEachByte) & ~W & kByteHighBits;
  if constexpr (std::endian::native == std::endian::little) {
    return Marks == 0 ? 8 : static_cast<unsigned>(std::countr_zero(Marks)) / 8;
  } else {
    const auto* Bytes = static_cast<const uint8_t*>(P);
    unsigned I = 0;
    while (I < 8 && Bytes[I] != B) ++I;
    return I;
  }
}
inline bool AllAsciiBytes(uint64_t W) {
  return (W & kByteHighBits) == 0;
}

// Copies the ASCII without CR that starts at Src + I to Dest, eight bytes at a time, as far as
// it reaches before Count, and also the ASCII start of the word that ends it; returns the index
// after the copy. Dest advances along. The converters finish the rest byte by byte.
// With DestHasSpareWord the caller guarantees room for a whole word at Dest wherever a whole word
// of input is left, so the start of the last word is stored with the word.
template <bool DestHasSpareWord = false>
size_t CopyPlainAsciiWords(const uint8_t* Src, size_t I, size_t Count, char*& Dest) {
#if defined(__SSE2__)
  if constexpr (DestHasSpareWord) {
    // Sixteen bytes at a time where the vector unit allows; room for them is as for a word.
    const __m128i CarriageReturn = _mm_set1_epi8('\r');
    while (Count - I >= 16) {
      const __m128i Block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + I));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Dest), Block);
      const auto Stops = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(Block, _mm_cmpeq_epi8(Block, CarriageReturn))));
      if (Stops == 0) {
        Dest += 16;
        I += 16;
        continue;
      }
      const auto Plain = static_cast<size_t>(std::countr_zero(Stops));
      Dest += Plain;
      return I + Plain;
    }
  }
#endif
  while (Count - I >= 8) {
    const uint64_t Word = LoadWord(Src + I);
    const uint64_t CarriageReturns = Word ^ (kEachByte * '\r');
    // High bit of each byte that is not plain: non-ASCII, or CR. Borrows make the CR test
    // unreliable above the lowest CR only, so the lowest marked byte is exact.
    const uint64_t Stops =
        (Word & kByteHighBits) | ((CarriageReturns - kEachByte) & ~CarriageReturns & kByteHighBits);
    if (Stops == 0 || DestHasSpareWord) std::memcpy(Dest, Src + I, 8);
    if (Stops == 0) {
      Dest += 8;
      I += 8;
      continue;
    }
    if constexpr (std::endian::native == std::endian::little) {
      const auto Plain = static_cast<size_t>(std::countr_zero(Stops) / 8);
      if constexpr (!DestHasSpareWord)
        for (size_t K = 0; K < Plain; ++K) Dest[K] = static_cast<char>(Src[I + K]);
      Dest += Plain;
      I += Plain;
    }
    break;
  }
  return I;
}

inline bool AnyZeroUnit(uint64_t W) {
  return ((W - kEachUnit) & ~W & kUnitHighBits) != 0;
}
inline bool AnyUnitEquals(uint64_t W, uint16_t U) {
  return AnyZeroUnit(W ^ (kEachUnit * U));
}
inline bool AllAsciiUnits(uint64_t W) {
  return (W & kUnitNonAscii) == 0;
}

}  // namespace xml::detail
