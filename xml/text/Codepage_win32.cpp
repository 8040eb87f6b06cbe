// Code-page decoding through the system's multi-byte conversion, one byte at a time.
#include <windows.h>

#include "xml/text/EncodingPlatform.h"

namespace xml::detail {

bool PlatformDecodeCodepage(int32_t Codepage, char16_t (&Units)[256]) {
  bool AnyConverted = false;
  for (int B = 0; B < 256; ++B) {
    const char In = static_cast<char>(B);
    wchar_t Out[4] = {};
    // No flags, as elsewhere in the library: a byte the page leaves undefined comes back as
    // the page's default character rather than as an error. A lone lead byte of a double-byte
    // page, or a byte that yields more than one unit, becomes U+FFFD.
    const int Written = MultiByteToWideChar(static_cast<UINT>(Codepage), 0, &In, 1, Out, 4);
    if (Written == 1) {
      Units[B] = static_cast<char16_t>(Out[0]);
      AnyConverted = true;
    } else {
      Units[B] = 0xFFFD;
    }
  }
  // A code page the system does not know fails for every byte, NUL included.
  return AnyConverted;
}

}  // namespace xml::detail
