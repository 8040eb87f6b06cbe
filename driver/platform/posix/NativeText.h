#pragma once
// File names, user names and arguments on POSIX are bytes, by convention UTF-8; the driver works
// in UTF-16. These conversions are exact both ways: a byte that is no part of well-formed UTF-8
// becomes a lone surrogate (U+DC80 to U+DCFF) that turns back into the same byte, so such a name
// still names the same file, and the driver can tell that it is no text. Line ends are left as
// they are.
#include <string>
#include <string_view>

namespace taskhelper {

std::u16string NativeToUtf16(std::string_view ABytes);
std::string Utf16ToNative(std::u16string_view AText);

}  // namespace taskhelper
