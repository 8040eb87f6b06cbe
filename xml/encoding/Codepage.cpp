// Conversions between single-byte code pages and UTF-8. ASCII is copied here; only bytes and
// characters outside it look at the code page's table, which is fetched on the first of them.
#include <cstring>

#include "xml/encoding/CodepageTable.h"
#include "xml/encoding/Encodings.h"
#include "xml/unicode/AsciiScan.h"
#include "xml/unicode/Utf8Scan.h"
#include "xml/unicode/Utf8Writing.h"

namespace xml {
namespace {

using namespace detail;

size_t CodepageToUtf8(const char* Source, char* Dest, int32_t Codepage, bool& LastWasCR,
                      size_t Count) {
  const auto* Src = reinterpret_cast<const uint8_t*>(Source);
  const TCodepageTable* Table = nullptr;
  char* const Start = Dest;
  size_t I = 0;
  while (I < Count) {
    if (!LastWasCR) {
      I = CopyPlainAsciiWords(Src, I, Count, Dest);
      if (I == Count) break;
    }
    const uint8_t Byte = Src[I++];
    if (Byte < 0x80) {
      Dest = PutAsciiNormalised(Dest, Byte, LastWasCR);
      continue;
    }
    if (!Table) Table = &CodepageTable(Codepage);
    const char16_t Unit = Table->Decode[Byte];
    // Some pages (EBCDIC) put ASCII letters on high bytes; those still pass the line-end rule.
    if (Unit < 0x80) {
      Dest = PutAsciiNormalised(Dest, static_cast<uint8_t>(Unit), LastWasCR);
    } else {
      LastWasCR = false;
      Dest = PutNonAsciiUnit(Dest, Unit);
    }
  }
  return static_cast<size_t>(Dest - Start);
}

size_t Utf8ToCodepage(const char* Source, char* Dest, int32_t Codepage, bool& DefaultUsed,
                      size_t Count) {
  const auto* Src = reinterpret_cast<const uint8_t*>(Source);
  const TCodepageTable* Table = nullptr;
  char* const Start = Dest;
  DefaultUsed = false;
  size_t I = 0;
  while (I < Count) {
    while (Count - I >= 8) {
      if (!AllAsciiBytes(LoadWord(Src + I))) break;
      std::memcpy(Dest, Src + I, 8);
      Dest += 8;
      I += 8;
    }
    if (I == Count) break;
    if (Src[I] < 0x80) {
      *Dest++ = static_cast<char>(Src[I++]);
      continue;
    }
    // Characters beyond the Basic Multilingual Plane have no place in a single-byte page, and
    // an ill-formed piece is no character at all; both get the default. (A surrogate in its
    // 3-byte form is one character that no page holds.)
    const TUtf8Char Char = ScanUtf8(Src + I, Count - I, /*AllowSurrogates=*/true);
    uint8_t Byte = 0;
    if (Char.Kind == TUtf8Char::ucWellFormed && Char.Code <= 0xFFFF) {
      if (!Table) Table = &CodepageTable(Codepage);
      Byte = Table->Encode[Char.Code];
    }
    if (Byte == 0) {
      Byte = static_cast<uint8_t>(cDefaultChar);
      DefaultUsed = true;
    }
    *Dest++ = static_cast<char>(Byte);
    I += Char.Length;
  }
  return static_cast<size_t>(Dest - Start);
}

}  // namespace

int32_t xmlCodepageToUtf8Buffer(const char* Source, char* Dest, int32_t Codepage, bool& LastWasCR,
                                int32_t Count) {
  if (Count <= 0) return 0;
  return static_cast<int32_t>(
      CodepageToUtf8(Source, Dest, Codepage, LastWasCR, static_cast<size_t>(Count)));
}

int32_t xmlUtf8ToCodepageBuffer(const char* Source, char* Dest, int32_t Codepage, bool& DefaultUsed,
                                int32_t Count) {
  if (Count <= 0) {
    DefaultUsed = false;
    return 0;
  }
  return static_cast<int32_t>(
      Utf8ToCodepage(Source, Dest, Codepage, DefaultUsed, static_cast<size_t>(Count)));
}

Utf8String xmlCodepageToUtf8(std::string_view S, int32_t Codepage) {
  if (S.empty()) return {};
  Utf8String Result(WorstCaseSize(S.size(), 3), '\0');
  bool LastWasCR = false;
  CutTo(Result, CodepageToUtf8(S.data(), Result.data(), Codepage, LastWasCR, S.size()));
  return Result;
}

AnsiString xmlUtf8ToCodepage(std::string_view S, int32_t Codepage) {
  if (S.empty()) return {};
  AnsiString Result(WorstCaseSize(S.size(), 1), '\0');
  bool DefaultUsed = false;
  CutTo(Result, Utf8ToCodepage(S.data(), Result.data(), Codepage, DefaultUsed, S.size()));
  return Result;
}

Utf8String xmlAnsiToUtf8(std::string_view S) {
  const int32_t Codepage = xmlSystemCodepage();
  // Through UTF-16 for the line ends, which the code-page path normalises too.
  if (Codepage == cCodepageUtf8) return xmlUtf16ToUtf8(xmlUtf8ToUtf16(S));
  return xmlCodepageToUtf8(S, Codepage);
}

AnsiString xmlUtf8ToAnsi(std::string_view S) {
  const int32_t Codepage = xmlSystemCodepage();
  if (Codepage == cCodepageUtf8) return AnsiString(S);
  return xmlUtf8ToCodepage(S, Codepage);
}

}  // namespace xml
