#pragma once

// What name comparison needs from the operating system, implemented once per platform
// (CompareText_*.cpp). Internal to the library.

#include <cstdint>
#include <string_view>

namespace xml::detail {

// Orders two UTF-16 strings ordinally after folding each unit to upper case: negative, zero or
// positive. Both platforms must agree on ASCII and Latin-1.
int32_t PlatformCompareTextIgnoreCase(std::u16string_view A, std::u16string_view B);

}  // namespace xml::detail
