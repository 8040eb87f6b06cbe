#pragma once
// Text types of the library: every name and value is UTF-8; UTF-16 appears only at the edges.
#include <cstdint>
#include <string>

namespace xml {

using Utf8String = std::string;
using UnicodeString = std::u16string;
using AnsiString = std::string;  // text in the system code page

}  // namespace xml
