#pragma once
// Word-at-a-time tests that let the converters move runs of plain ASCII eight bytes (or four
// UTF-16 units) at once instead of deciding byte by byte. Internal to the encoding routines.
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
