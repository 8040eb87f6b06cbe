#pragma once
// Small steps shared by the converters that produce UTF-8. Internal to the encoding routines.
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace xml::detail {

// One ASCII character through the line-end rule: CR becomes LF, an LF right after a CR is
// dropped, everything else passes. Returns the new end of the output.
inline char* PutAsciiNormalised(char* Dest, uint8_t C, bool& LastWasCR) {
  if (C == '\r') {
    *Dest++ = '\n';
    LastWasCR = true;
  } else if (C == '\n' && LastWasCR) {
    LastWasCR = false;
  } else {
    *Dest++ = static_cast<char>(C);
    LastWasCR = false;
  }
  return Dest;
}

// A unit from 0x80 up as a 2- or 3-byte sequence (a lone surrogate included).
inline char* PutNonAsciiUnit(char* Dest, char16_t Unit) {
  if (Unit < 0x800) {
    *Dest++ = static_cast<char>(0xC0 | (Unit >> 6));
  } else {
    *Dest++ = static_cast<char>(0xE0 | (Unit >> 12));
    *Dest++ = static_cast<char>(0x80 | ((Unit >> 6) & 0x3F));
  }
  *Dest++ = static_cast<char>(0x80 | (Unit & 0x3F));
  return Dest;
}

// The worst-case size a string wrapper reserves, refused like any other oversized string
// instead of wrapping around on a 32-bit build.
inline size_t WorstCaseSize(size_t Count, size_t PerUnit) {
  if (Count > std::numeric_limits<size_t>::max() / 4 / PerUnit)
    throw std::length_error("text too long to convert");
  return Count * PerUnit;
}

// Cuts a wrapper's result to what was written; gives back the memory when most of the
// worst-case reserve went unused, since results are often kept for a long time.
template <typename TString>
void CutTo(TString& Result, size_t Length) {
  Result.resize(Length);
  if (Result.capacity() > 2 * Length + 64) Result.shrink_to_fit();
}

}  // namespace xml::detail
