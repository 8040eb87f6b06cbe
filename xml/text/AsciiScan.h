#pragma once
// Word-at-a-time tests that let the converters move runs of plain ASCII eight bytes (or four
// UTF-16 units) at once instead of deciding byte by byte. Internal to the encoding routines.
#include <cstddef>
#include <cstdint>
#include <cstring>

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
inline bool AllAsciiBytes(uint64_t W) {
  return (W & kByteHighBits) == 0;
}

// Copies the ASCII without CR that starts at Src + I to Dest, eight bytes at a time, as far as
// whole words of it reach before Count; returns the index after it. Dest advances along. The
// converters finish the rest byte by byte.
inline size_t CopyPlainAsciiWords(const uint8_t* Src, size_t I, size_t Count, char*& Dest) {
  while (Count - I >= 8) {
    const uint64_t Word = LoadWord(Src + I);
    if (!AllAsciiBytes(Word) || AnyByteEquals(Word, '\r')) break;
    std::memcpy(Dest, Src + I, 8);
    Dest += 8;
    I += 8;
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
