#pragma once
// The two services the encoding routines need from the operating system, implemented once per
// platform (Codepage_*.cpp, CompareText_*.cpp). Internal to the library.
#include <cstdint>
#include <string_view>

namespace xml::detail {

// Fills Units with the UTF-16 unit each byte value decodes to, taken on its own, in the code
// page; U+FFFD where the platform gives no single unit. False when the platform does not know
// the code page at all (Units is then undefined).
bool PlatformDecodeCodepage(int32_t Codepage, char16_t (&Units)[256]);

// Orders two UTF-16 strings ordinally after folding each unit to upper case: negative, zero or
// positive. Both platforms must agree on ASCII and Latin-1.
int32_t PlatformCompareTextIgnoreCase(std::u16string_view A, std::u16string_view B);

}  // namespace xml::detail
