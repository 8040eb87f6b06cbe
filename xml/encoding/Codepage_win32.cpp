// Code-page conversion through the system's multi-byte conversion.
#include <windows.h>

#include <algorithm>

#include "xml/encoding/EncodingPlatform.h"

namespace xml::detail {

bool PlatformDecodeCodepage(int32_t Codepage, char16_t (&Units)[256]) {
  bool AnyConverted = false;
  for (int B = 0; B < 256; ++B) {
    const char In = static_cast<char>(B);
    wchar_t Out[4] = {};
    // No flags, as elsewhere in the library: a byte the page leaves undefined comes back as
    // the page's default character rather than as an error. A lone lead byte of a double-byte
    // page, or a byte that yields more than one unit, becomes U+FFFD.
    const int Written = MultiByteToWideChar(static_cast<UINT>(Codepage), 0, &In, 1, Out, 4);
    if (Written == 1) {
      Units[B] = static_cast<char16_t>(Out[0]);
      AnyConverted = true;
    } else {
      Units[B] = 0xFFFD;
    }
  }
  // A code page the system does not know fails for every byte, NUL included.
  return AnyConverted;
}

bool PlatformHasMultiByteCodepage(int32_t Codepage) {
  CPINFO Info{};
  return GetCPInfo(static_cast<UINT>(Codepage), &Info) && Info.MaxCharSize > 1;
}

TMultiByteChar PlatformDecodeMultiByteChar(int32_t Codepage, const char* Raw, size_t Available) {
  // The shortest start that converts is the character: the pages are prefix-free. Invalid
  // bytes are refused rather than guessed at, so that they can be reported.
  const size_t Longest = std::min<size_t>(Available, 4);
  for (size_t Length = 1; Length <= Longest; ++Length) {
    wchar_t Out[4] = {};
    const int Written = MultiByteToWideChar(static_cast<UINT>(Codepage), MB_ERR_INVALID_CHARS, Raw,
                                            static_cast<int>(Length), Out, 4);
    if (Written == 1) return {TMultiByteChar::mcChar, uint8_t(Length), 1, {char16_t(Out[0]), 0}};
    if (Written == 2)
      return {TMultiByteChar::mcChar, uint8_t(Length), 2, {char16_t(Out[0]), char16_t(Out[1])}};
  }
  // Nothing converts: a start the end cuts off, or bytes that are no character at all.
  return Available < 4 ? TMultiByteChar{TMultiByteChar::mcCut, uint8_t(Available), 0, {}}
                       : TMultiByteChar{TMultiByteChar::mcInvalid, 1, 0, {}};
}

size_t PlatformEncodeMultiByteChar(int32_t Codepage, const char16_t* Units, size_t Count,
                                   char* Out) {
  if (Count == 0 || Count > 2) return 0;
  wchar_t In[2] = {wchar_t(Units[0]), Count > 1 ? wchar_t(Units[1]) : wchar_t(0)};
  char Bytes[8];
  // GB18030 holds every character and takes neither flags nor a default; the others refuse
  // "best fit" guesses, and a character without bytes of its own is reported, not replaced.
  const bool Complete = Codepage == 54936;
  BOOL UsedDefault = FALSE;
  const int Written = WideCharToMultiByte(
      static_cast<UINT>(Codepage), Complete ? 0 : WC_NO_BEST_FIT_CHARS, In, static_cast<int>(Count),
      Bytes, sizeof Bytes, nullptr, Complete ? nullptr : &UsedDefault);
  if (Written <= 0 || Written > 4 || UsedDefault) return 0;
  std::copy(Bytes, Bytes + Written, Out);
  return static_cast<size_t>(Written);
}

}  // namespace xml::detail
