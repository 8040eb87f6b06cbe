#pragma once

// Conversions between UTF-8, the library's own form of text, and UTF-16, with line ends
// normalised to LF on the way in; the length of a UTF-8 sequence; the case-insensitive order of
// names. Code pages and the byte-order marks are in xml/encoding/Encodings.h.

#include <cstdint>
#include <string_view>

#include "xml/base/Types.h"

namespace xml {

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

// UTF-8 to UTF-8, line ends normalised byte by byte. Worst case 1 byte per source byte.
int32_t xmlCopyUtf8Buffer(const char* Source, char* Dest, int32_t Count, bool& LastWasCR);

// Length of the UTF-8 sequence starting at P: 2, 3 or 4 when the lead byte and its continuation
// bytes agree, else 1. The first form reads up to 3 bytes past P and suits NUL-terminated text
// (a NUL is never a continuation byte); the second never reads more than Count bytes.
int32_t xmlUtf8SequenceLength(const char* P);
int32_t xmlUtf8SequenceLength(const char* P, int32_t Count);

// --- String routines ----------------------------------------------------------------------------

Utf8String xmlUtf16ToUtf8(std::u16string_view S);  // line ends normalised
UnicodeString xmlUtf8ToUtf16(std::string_view S);

// Turns the LF line ends of S into those of AStyle.
Utf8String xmlApplyEolStyle(std::string_view S, TEolStyle AStyle);

// Orders two UTF-8 names without regard to case: negative, zero or positive. Both sides are
// folded to upper case unit by unit and compared ordinally, so "_" sorts after "a" (0x5F > 0x41).
int32_t xmlUtf8CompareText(std::string_view A, std::string_view B);

}  // namespace xml
