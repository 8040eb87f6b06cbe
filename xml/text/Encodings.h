#pragma once
// Encodings of the library's text. Everything inside is UTF-8; these routines meet the other
// encodings at the edges (UTF-16 strings, UTF-16 files, single-byte code pages), normalise line
// ends on the way in, and know the byte-order marks and charset names a document may announce.
// The encodings themselves, one record each, are in EncodingTable.h.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "xml/text/EncodingTable.h"
#include "xml/text/Types.h"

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

// The first row of cCodepageInfo with ACodepage; nil when none has it.
const TCodepageInfo* xmlFindCodepage(int32_t ACodepage);

// What a code page gets in place of a character it cannot hold.
inline constexpr char cDefaultChar = '?';

// How line ends are written; text inside the library always uses LF alone.
enum TEolStyle : uint8_t { esLF, esCRLF, esCR };

// The line end of AStyle; LF for a value outside the enumeration.
constexpr std::string_view xmlEolString(TEolStyle AStyle) {
  switch (AStyle) {
    case esCRLF:
      return "\r\n";
    case esCR:
      return "\r";
    default:
      return "\n";
  }
}

// --- Buffer routines --------------------------------------------------------------------------
// The caller supplies a destination of the worst-case size given for each routine; the result is
// the number of units written. Nothing is allocated. A count of zero or less converts nothing.
//
// LastWasCR carries the line-end state across calls over one text: CR LF and a lone CR both
// become LF, also when the CR ends one piece and the LF starts the next. Start a text with false.

// UTF-16 (host order) to UTF-8, line ends normalised. Worst case 3 bytes per source unit.
// A surrogate pair becomes one 4-byte sequence; a lone surrogate is written as 3 bytes. A caller
// converting in pieces should not end a piece between the two halves of a pair, or the pair
// comes out as two 3-byte sequences (which xmlUtf8ToUtf16Buffer still reads back correctly).
int32_t xmlUtf16ToUtf8Buffer(const char16_t* Source, char* Dest, int32_t Count, bool& LastWasCR);

// UTF-8 to UTF-16 (host order). Worst case 1 unit per source byte. What is no well-formed
// sequence becomes U+FFFD, one for each maximal subpart (a stray byte, or the start of a
// sequence up to the byte that breaks it, also when the end of the source cuts it off): the byte
// that breaks a sequence is read again on its own, and overlong forms never pass for an ASCII
// character such as '<'. 4-byte sequences become surrogate pairs; 3-byte forms of surrogates
// (the library's form of a lone surrogate, and the halves of a pair as older writers wrote them)
// become those units.
int32_t xmlUtf8ToUtf16Buffer(const char* Source, char16_t* Dest, int32_t Count);

// A single-byte code page to UTF-8, line ends normalised. Worst case 3 bytes per source byte.
// Bytes below 0x80 are taken as ASCII; a byte the platform cannot convert becomes U+FFFD.
int32_t xmlCodepageToUtf8Buffer(const char* Source, char* Dest, int32_t Codepage, bool& LastWasCR,
                                int32_t Count);

// UTF-8 to UTF-8, line ends normalised byte by byte. Worst case 1 byte per source byte.
int32_t xmlCopyUtf8Buffer(const char* Source, char* Dest, int32_t Count, bool& LastWasCR);

// UTF-8 to a single-byte code page, one byte per character. A character the code page cannot
// hold (also any character outside the Basic Multilingual Plane) and each maximal subpart of an
// ill-formed sequence (as for xmlUtf8ToUtf16Buffer) becomes cDefaultChar. DefaultUsed tells
// whether that happened anywhere in this call.
int32_t xmlUtf8ToCodepageBuffer(const char* Source, char* Dest, int32_t Codepage, bool& DefaultUsed,
                                int32_t Count);

// Length of the UTF-8 sequence starting at P: 2, 3 or 4 when the lead byte and its continuation
// bytes agree, else 1. The first form reads up to 3 bytes past P and suits NUL-terminated text
// (a NUL is never a continuation byte); the second never reads more than Count bytes.
int32_t xmlUtf8SequenceLength(const char* P);
int32_t xmlUtf8SequenceLength(const char* P, int32_t Count);

// --- String routines ----------------------------------------------------------------------------
Utf8String xmlUtf16ToUtf8(std::u16string_view S);  // line ends normalised
UnicodeString xmlUtf8ToUtf16(std::string_view S);
Utf8String xmlCodepageToUtf8(std::string_view S, int32_t Codepage);  // line ends normalised
AnsiString xmlUtf8ToCodepage(std::string_view S, int32_t Codepage);

// The system code page: Windows' ANSI code page; 65001 (UTF-8) on POSIX systems, which keep
// their text in UTF-8.
int32_t xmlSystemCodepage();
// Text of the system code page to UTF-8 (line ends normalised) and back.
Utf8String xmlAnsiToUtf8(std::string_view S);
AnsiString xmlUtf8ToAnsi(std::string_view S);

// Turns the LF line ends of S into those of AStyle.
Utf8String xmlApplyEolStyle(std::string_view S, TEolStyle AStyle);

// Orders two UTF-8 names without regard to case: negative, zero or positive. Both sides are
// folded to upper case unit by unit and compared ordinally, so "_" sorts after "a" (0x5F > 0x41).
int32_t xmlUtf8CompareText(std::string_view A, std::string_view B);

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
