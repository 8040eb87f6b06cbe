#pragma once
// Reading one character of UTF-8 the way every converter of the library does, so that they all
// agree on what is a character and what is not. Internal to the encoding routines.
//
// A well-formed sequence is one of the forms Unicode allows: no overlong forms, nothing beyond
// U+10FFFF, no lead bytes 80-C1 or F5-FF. Anything else is taken apart into maximal subparts
// (the longest start of a well-formed sequence, or a single byte), each of which stands for one
// replacement character: a stray byte never takes the byte after it along, and no bytes invent
// a character they do not spell.
#include <cstddef>
#include <cstdint>

namespace xml::detail {

struct TUtf8Char {
  enum TKind : uint8_t {
    ucWellFormed,
    ucIllFormed,  // Length bytes that stand for one replacement character
    ucCut,        // the start of a well-formed sequence that the end of the text cuts off
  };
  uint32_t Code;  // the character, for ucWellFormed
  uint8_t Length;
  TKind Kind;
};

// The character at P, of which Count bytes (at least 1) are available. With AllowSurrogates the
// 3-byte forms of U+D800..U+DFFF count as well-formed: the library writes a lone surrogate of
// UTF-16 text that way, and older writers wrote the halves of a pair so.
inline TUtf8Char ScanUtf8(const uint8_t* P, size_t Count, bool AllowSurrogates = false) {
  const uint8_t Lead = P[0];
  if (Lead < 0x80) return {Lead, 1, TUtf8Char::ucWellFormed};
  uint8_t Length;
  uint8_t Low = 0x80;  // the range of the second byte; the others are always 80..BF
  uint8_t High = 0xBF;
  uint32_t Code;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
    Code = Lead & 0x1F;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Code = Lead & 0x0F;
    if (Lead == 0xE0) Low = 0xA0;
    if (Lead == 0xED && !AllowSurrogates) High = 0x9F;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Code = Lead & 0x07;
    if (Lead == 0xF0) Low = 0x90;
    if (Lead == 0xF4) High = 0x8F;
  } else {
    return {0, 1, TUtf8Char::ucIllFormed};
  }
  for (uint8_t I = 1; I < Length; ++I) {
    if (I == Count) return {0, I, TUtf8Char::ucCut};
    const uint8_t Next = P[I];
    if (Next < Low || Next > High) return {0, I, TUtf8Char::ucIllFormed};
    Code = (Code << 6) | (Next & 0x3F);
    Low = 0x80;
    High = 0xBF;
  }
  return {Code, Length, TUtf8Char::ucWellFormed};
}

// U+FFFD, what stands in for bytes that are no character.
inline constexpr char cReplacementUtf8[] = "\xEF\xBF\xBD";
inline constexpr char16_t cReplacementUnit = 0xFFFD;

}  // namespace xml::detail
