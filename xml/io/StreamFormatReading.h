#pragma once
// Reading steps shared by the library's stream formats (the symbol table's and the binary
// form's): cardinals and counted runs of bytes. Internal to xml/text.
#include <cstdint>

#include "xml/debug/Errors.h"
#include "xml/io/Streams.h"

namespace xml::detail {

// A stream that ends early reads as the error a short ReadBuffer raises.
[[noreturn]] inline void RaiseTruncated() {
  throw EReadError("Stream read error");
}

// Raises the truncation error unless S has ACount more bytes, so that a hostile count in the
// data never becomes an allocation.
inline void RequireBytes(TStream& S, int64_t ACount) {
  if (ACount > 0 && ACount > static_cast<int64_t>(S.Size()) - S.Position()) RaiseTruncated();
}

// The groups of a cardinal: 7 bits a byte, least significant first, until a byte with the top
// bit clear. AFifthByteCheck sees the fifth byte (bits 28 and up) before it is used and may
// raise; an end of stream raises the truncation error.
template <class TFifthByteCheck>
uint32_t ReadCardinalGroups(TStream& S, TFifthByteCheck AFifthByteCheck) {
  uint32_t Result = 0;
  for (int Shift = 0;; Shift += 7) {
    uint8_t Byte = 0;
    S.ReadBuffer(&Byte, 1);
    if (Shift == 28) AFifthByteCheck(Byte);
    Result |= static_cast<uint32_t>(Byte & 0x7F) << Shift;
    if ((Byte & 0x80) == 0) return Result;
  }
}

}  // namespace xml::detail
