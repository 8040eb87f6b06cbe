/*
 * Reads counted strings and bounded cardinals, checking counts against the bytes left before
 * allocating.
 */
#include "xml/io/ValueStreams.h"

#include "xml/io/StreamFormatReading.h"

namespace xml {

Utf8String xmlStreamReadString(TStream& S, int32_t Count) {
  if (Count <= 0) return {};
  detail::RequireBytes(S, Count);
  Utf8String Result(static_cast<size_t>(Count), '\0');
  S.ReadBuffer(Result.data(), Count);
  return Result;
}

uint32_t xmlReadCardinal(TStream& S) {
  return detail::ReadCardinalGroups(S, [](uint8_t Byte) {
    // Bits 28 and up may only be zero.
    if (Byte != 0) throw Exception("invalid cardinal reader");
  });
}

}  // namespace xml
