// Conversions between UTF-16 and UTF-8, and the UTF-8 copy that normalises line ends.
#include <algorithm>
#include <cstring>

#include "xml/unicode/AsciiScan.h"
#include "xml/unicode/Utf.h"
#include "xml/unicode/Utf8Scan.h"
#include "xml/unicode/Utf8Writing.h"

namespace xml {
namespace {

using namespace detail;

bool IsHighSurrogate(char16_t U) {
  return U >= 0xD800 && U <= 0xDBFF;
}
bool IsLowSurrogate(char16_t U) {
  return U >= 0xDC00 && U <= 0xDFFF;
}
bool IsContinuation(uint8_t B) {
  return (B & 0xC0) == 0x80;
}

size_t Utf16ToUtf8(const char16_t* Source, char* Dest, size_t Count, bool& LastWasCR) {
  char* const Start = Dest;
  size_t I = 0;
  while (I < Count) {
    // Runs of ASCII without CR move four units at a time. An LF right after a CR must be
    // dropped, so the fast path waits until that state is clear.
    if (!LastWasCR) {
      while (Count - I >= 4) {
        const uint64_t Word = LoadWord(Source + I);
        if (!AllAsciiUnits(Word) || AnyUnitEquals(Word, u'\r')) break;
        for (int K = 0; K < 4; ++K) Dest[K] = static_cast<char>(Source[I + K]);
        Dest += 4;
        I += 4;
      }
      if (I == Count) break;
    }
    const char16_t Unit = Source[I++];
    if (Unit < 0x80) {
      Dest = PutAsciiNormalised(Dest, static_cast<uint8_t>(Unit), LastWasCR);
      continue;
    }
    LastWasCR = false;
    if (IsHighSurrogate(Unit) && I < Count && IsLowSurrogate(Source[I])) {
      // A pair is one character and UTF-8 writes it as one 4-byte sequence.
      const uint32_t Code = 0x10000 + ((uint32_t(Unit) - 0xD800) << 10) + (Source[I++] - 0xDC00);
      *Dest++ = static_cast<char>(0xF0 | (Code >> 18));
      *Dest++ = static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
      *Dest++ = static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      *Dest++ = static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      Dest = PutNonAsciiUnit(Dest, Unit);
    }
  }
  return static_cast<size_t>(Dest - Start);
}

size_t Utf8ToUtf16(const char* Source, char16_t* Dest, size_t Count) {
  const auto* Src = reinterpret_cast<const uint8_t*>(Source);
  char16_t* const Start = Dest;
  size_t I = 0;
  while (I < Count) {
    while (Count - I >= 8) {
      if (!AllAsciiBytes(LoadWord(Src + I))) break;
      for (int K = 0; K < 8; ++K) Dest[K] = Src[I + K];
      Dest += 8;
      I += 8;
    }
    if (I == Count) break;
    // Surrogates in their 3-byte form are the library's own way to keep a lone surrogate of
    // UTF-16 text; two of them that make a pair come out as that pair.
    const TUtf8Char Char = ScanUtf8(Src + I, Count - I, /*AllowSurrogates=*/true);
    I += Char.Length;
    if (Char.Kind != TUtf8Char::ucWellFormed) {
      *Dest++ = cReplacementUnit;
    } else if (Char.Code >= 0x10000) {
      *Dest++ = static_cast<char16_t>(0xD800 + ((Char.Code - 0x10000) >> 10));
      *Dest++ = static_cast<char16_t>(0xDC00 + (Char.Code & 0x3FF));
    } else {
      *Dest++ = static_cast<char16_t>(Char.Code);
    }
  }
  return static_cast<size_t>(Dest - Start);
}

size_t CopyUtf8(const char* Source, char* Dest, size_t Count, bool& LastWasCR) {
  char* const Start = Dest;
  size_t I = 0;
  while (I < Count) {
    if (!LastWasCR) {
      while (Count - I >= 8) {
        const uint64_t Word = LoadWord(Source + I);
        if (AnyByteEquals(Word, '\r')) break;
        std::memcpy(Dest, Source + I, 8);
        Dest += 8;
        I += 8;
      }
      if (I == Count) break;
    }
    // Applied to every byte: the bytes of a multi-byte sequence are never CR or LF.
    Dest = PutAsciiNormalised(Dest, static_cast<uint8_t>(Source[I++]), LastWasCR);
  }
  return static_cast<size_t>(Dest - Start);
}

}  // namespace

int32_t xmlUtf16ToUtf8Buffer(const char16_t* Source, char* Dest, int32_t Count, bool& LastWasCR) {
  if (Count <= 0) return 0;
  return static_cast<int32_t>(Utf16ToUtf8(Source, Dest, static_cast<size_t>(Count), LastWasCR));
}

int32_t xmlUtf8ToUtf16Buffer(const char* Source, char16_t* Dest, int32_t Count) {
  if (Count <= 0) return 0;
  return static_cast<int32_t>(Utf8ToUtf16(Source, Dest, static_cast<size_t>(Count)));
}

int32_t xmlCopyUtf8Buffer(const char* Source, char* Dest, int32_t Count, bool& LastWasCR) {
  if (Count <= 0) return 0;
  return static_cast<int32_t>(CopyUtf8(Source, Dest, static_cast<size_t>(Count), LastWasCR));
}

int32_t xmlUtf8SequenceLength(const char* P) {
  // A NUL-terminated text ends in a byte that is no continuation byte, so the checks below stop
  // at it at the latest.
  return xmlUtf8SequenceLength(P, 4);
}

int32_t xmlUtf8SequenceLength(const char* P, int32_t Count) {
  if (Count <= 0) return 1;
  const auto* Bytes = reinterpret_cast<const uint8_t*>(P);
  const uint8_t Lead = Bytes[0];
  int32_t Length;
  if (Lead < 0xC0)
    return 1;
  else if ((Lead & 0xE0) == 0xC0)
    Length = 2;
  else if ((Lead & 0xF0) == 0xE0)
    Length = 3;
  else if ((Lead & 0xF8) == 0xF0)
    Length = 4;
  else
    return 1;
  // Checked in order, so a short text stops at its first non-continuation byte.
  for (int32_t K = 1; K < Length; ++K)
    if (K >= Count || !IsContinuation(Bytes[K])) return 1;
  return Length;
}

Utf8String xmlUtf16ToUtf8(std::u16string_view S) {
  if (S.empty()) return {};
  Utf8String Result(WorstCaseSize(S.size(), 3), '\0');
  bool LastWasCR = false;
  CutTo(Result, Utf16ToUtf8(S.data(), Result.data(), S.size(), LastWasCR));
  return Result;
}

UnicodeString xmlUtf8ToUtf16(std::string_view S) {
  if (S.empty()) return {};
  UnicodeString Result(WorstCaseSize(S.size(), 1), u'\0');
  CutTo(Result, Utf8ToUtf16(S.data(), Result.data(), S.size()));
  return Result;
}

Utf8String xmlApplyEolStyle(std::string_view S, TEolStyle AStyle) {
  const std::string_view LineEnd = xmlEolString(AStyle);
  const size_t LineFeeds = static_cast<size_t>(std::count(S.begin(), S.end(), '\n'));
  if (LineFeeds == 0 || LineEnd == "\n") return Utf8String(S);
  Utf8String Result;
  Result.reserve(S.size() + LineFeeds * (LineEnd.size() - 1));
  for (const char C : S) {
    if (C == '\n')
      Result += LineEnd;
    else
      Result += C;
  }
  return Result;
}

}  // namespace xml
