#pragma once
// Text at the edge of the Windows API (Windows builds only): the wide-character API takes UTF-16,
// the library speaks UTF-8, and the system's error texts end up in the library's messages.
#include <cstdint>
#include <string>

#include "xml/base/Types.h"

namespace xml {

// UTF-8 to UTF-16 for a wide API call. False when AText is not well-formed UTF-8 or holds a NUL,
// which a file name must not: the system would silently see a different, shorter name.
bool xmlUtf8ToSystemWide(const Utf8String& AText, std::u16string& AWide);

// UTF-16 from the system to UTF-8; an unpaired surrogate becomes U+FFFD.
Utf8String xmlSystemWideToUtf8(const std::u16string& AWide);

// The system's own text for an error code, in UTF-8, without the line end the system appends.
Utf8String xmlSysErrorMessage(uint32_t ACode);

}  // namespace xml
