#pragma once
// Per-code-page conversion tables, built from the platform's conversion on first use and kept
// for the life of the process, so converting a byte or a character is one table lookup.
// Internal to the encoding routines.
#include <cstdint>

namespace xml::detail {

struct TCodepageTable {
  // The platform converts the page as one of more than one byte per character; the tables
  // below then hold what its bytes are on their own (documents are read and written through
  // the multi-byte codec instead).
  bool MultiByte;
  // Byte value to UTF-16 unit; U+FFFD for bytes the code page does not define.
  char16_t Decode[256];
  // UTF-16 unit to byte value; 0 where the code page has no byte for the unit. Filled for units
  // from 0x80 up only, since the converters copy ASCII themselves.
  uint8_t Encode[65536];
};

// The table of a code page. A byte the page leaves undefined decodes to a character of its own
// that encodes back to it (0x80-0x9F to the C1 control of that number, as Windows reads them in
// windows-1252; 0xA0-0xFF to U+F700 plus the byte, a private-use character), so such bytes
// survive a load and a save. A code page the platform cannot convert gets a shared table in
// which every byte from 0x80 up decodes to U+FFFD and no character encodes. Thread-safe.
const TCodepageTable& CodepageTable(int32_t Codepage);

}  // namespace xml::detail
