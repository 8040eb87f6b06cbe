#pragma once
// What the code-page routines need from the operating system, implemented once per platform
// (Codepage_*.cpp). Internal to the library.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xml::detail {

// Fills Units with the UTF-16 unit each byte value decodes to, taken on its own, in the code
// page; U+FFFD where the platform gives no single unit. False when the platform does not know
// the code page at all (Units is then undefined).
bool PlatformDecodeCodepage(int32_t Codepage, char16_t (&Units)[256]);

// Code pages of more than one byte per character (shift_jis, gb2312, big5, euc-kr, gb18030 and
// the like), converted a character at a time.
//
// Whether the platform converts ACodepage as a multi-byte page.
bool PlatformHasMultiByteCodepage(int32_t Codepage);

// One character of a multi-byte page read from Raw (Available bytes, at least 1).
struct TMultiByteChar {
  enum TKind : uint8_t {
    mcChar,     // Length bytes that decode to UnitCount units
    mcCut,      // the Available bytes may be the start of a character the end cuts off
    mcInvalid,  // the byte at Raw starts no character
  };
  TKind Kind;
  uint8_t Length;
  uint8_t UnitCount;
  char16_t Units[2];
};
TMultiByteChar PlatformDecodeMultiByteChar(int32_t Codepage, const char* Raw, size_t Available);

// The bytes of one character (1 or 2 units) in the page, written to Out (room for 4 bytes): their
// count, or 0 when the page has no bytes for the character.
size_t PlatformEncodeMultiByteChar(int32_t Codepage, const char16_t* Units, size_t Count,
                                   char* Out);

}  // namespace xml::detail
