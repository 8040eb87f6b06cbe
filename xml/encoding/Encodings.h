#pragma once
// Encodings of the library's text. Everything inside is UTF-8; these routines meet the other
// encodings at the edges (UTF-16 strings, UTF-16 files, single-byte code pages), normalise line
// ends on the way in, and know the byte-order marks and charset names a document may announce.
// The encodings themselves, one record each, are in EncodingTable.h; the UTF-8 and UTF-16
// routines every encoding builds on are in xml/unicode/Utf.h, which this header includes.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "xml/base/Types.h"
#include "xml/encoding/EncodingTable.h"
#include "xml/unicode/Utf.h"

namespace xml {

// Tried top to bottom, first match wins: shorter marks are prefixes of longer ones, so the
// order is part of the meaning.
inline constexpr std::array<TBomInfo, 15> cBomInfo = {{
    {{0x3C, 0x3F, 0x78, 0x6D}, 4, seAnsi, false},
    {{0xEF, 0xBB, 0xBF, 0x00}, 3, seUTF8, true},
    {{0x00, 0x00, 0xFE, 0xFF}, 4, seUTF32BE, true},
    {{0xFF, 0xFE, 0x00, 0x00}, 4, seUTF32LE, true},
    {{0x00, 0x00, 0xFF, 0xFE}, 4, seUCS4_2143, true},
    {{0xFE, 0xFF, 0x00, 0x00}, 4, seUCS4_3412, true},
    {{0xFE, 0xFF, 0x00, 0x00}, 2, seUTF16BE, true},
    {{0xFF, 0xFE, 0x00, 0x00}, 2, seUTF16LE, true},
    {{0x00, 0x00, 0x00, 0x3C}, 4, seUTF32BE, false},
    {{0x3C, 0x00, 0x00, 0x00}, 4, seUTF32LE, false},
    {{0x00, 0x00, 0x3C, 0x00}, 4, seUCS4_2143, false},
    {{0x00, 0x3C, 0x00, 0x00}, 4, seUCS4_3412, false},
    {{0x00, 0x3C, 0x00, 0x3F}, 4, seUTF16BE, false},
    {{0x3C, 0x00, 0x3F, 0x00}, 4, seUTF16LE, false},
    {{0x4C, 0x6F, 0xA7, 0x94}, 4, seEBCDIC, false},
}};

// A charset name as used in encoding declarations and the Windows code page it stands for.
struct TCodepageInfo {
  std::string_view Name;
  int32_t Codepage;
};

// Ordered by code page. Name lookups take the first match, which settles the few duplicate names.
extern const std::span<const TCodepageInfo> cCodepageInfo;

// The first row of cCodepageInfo with ACodepage; null when none has it.
const TCodepageInfo* xmlFindCodepage(int32_t ACodepage);

// What a code page gets in place of a character it cannot hold.
inline constexpr char cDefaultChar = '?';

// --- Code-page buffer routines -----------------------------------------------------------------
// As the UTF routines of xml/unicode/Utf.h: the caller supplies a destination of the worst-case
// size given, the result is the number of units written, and LastWasCR carries the line-end state.

// A single-byte code page to UTF-8, line ends normalised. Worst case 3 bytes per source byte.
// Bytes below 0x80 are taken as ASCII; a byte the platform cannot convert becomes U+FFFD.
int32_t xmlCodepageToUtf8Buffer(const char* Source, char* Dest, int32_t Codepage, bool& LastWasCR,
                                int32_t Count);

// UTF-8 to a single-byte code page, one byte per character. A character the code page cannot
// hold (also any character outside the Basic Multilingual Plane) and each maximal subpart of an
// ill-formed sequence (as for xmlUtf8ToUtf16Buffer) becomes cDefaultChar. DefaultUsed tells
// whether that happened anywhere in this call.
int32_t xmlUtf8ToCodepageBuffer(const char* Source, char* Dest, int32_t Codepage, bool& DefaultUsed,
                                int32_t Count);

// --- Code-page string routines -----------------------------------------------------------------

Utf8String xmlCodepageToUtf8(std::string_view S, int32_t Codepage);  // line ends normalised
AnsiString xmlUtf8ToCodepage(std::string_view S, int32_t Codepage);

// The system code page: Windows' ANSI code page; 65001 (UTF-8) on POSIX systems, which keep
// their text in UTF-8.
int32_t xmlSystemCodepage();
// Text of the system code page to UTF-8 (line ends normalised) and back.
Utf8String xmlAnsiToUtf8(std::string_view S);
AnsiString xmlUtf8ToAnsi(std::string_view S);

// --- Lookups ----------------------------------------------------------------------------------
// Whether two charset names are the same name: ASCII letters compared without regard to case.
bool xmlSameCharsetName(std::string_view A, std::string_view B);

// The code page of the first cCodepageInfo row named AName (ASCII letters compared without
// regard to case), else of the common names the table lacks ("UTF-16LE" and "UTF-16BE");
// ADefault when none is (also for an empty name).
int32_t xmlCharsetToCodepage(std::string_view AName, int32_t ADefault);

// The encoding a declaration's charset name selects: the readable encoding whose row carries the
// name's code page (utf-16 is little-endian, unicodeFFFE big-endian), UTF-8 for an unknown or
// empty name, and seAnsi for any other listed code page.
TStringEncoding xmlCharsetToStringEncoding(std::string_view AName);

}  // namespace xml
