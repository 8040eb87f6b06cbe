// Code pages of more than one byte per character (shift_jis, gb2312, big5, euc-kr, gb18030 and
// the like), read and written through the platform a character at a time. ASCII is copied here;
// these pages all keep it as it is.
#include <algorithm>
#include <cstring>

#include "xml/encoding/EncodingPlatform.h"
#include "xml/encoding/Encodings.h"
#include "xml/unicode/Utf8Scan.h"
#include "xml/unicode/Utf8Writing.h"

namespace xml {
namespace {

using namespace detail;

TDecodeResult DecodeMultiByte(const char* Raw, size_t Count, char* Dest, int32_t Codepage,
                              bool& LastWasCR, bool More) {
  TDecodeResult Result{0, 0};
  char* Out = Dest;
  size_t I = 0;
  while (I < Count) {
    const auto Byte = static_cast<uint8_t>(Raw[I]);
    if (Byte < 0x80) {
      Out = PutAsciiNormalised(Out, Byte, LastWasCR);
      ++I;
      continue;
    }
    const TMultiByteChar Char = PlatformDecodeMultiByteChar(Codepage, Raw + I, Count - I);
    if (Char.Kind == TMultiByteChar::mcCut && More) break;  // the next piece completes it
    if (Char.Kind == TMultiByteChar::mcChar) {
      Out += xmlUtf16ToUtf8Buffer(Char.Units, Out, Char.UnitCount, LastWasCR);
      I += Char.Length;
      continue;
    }
    // A byte that starts no character, or a start the end of the source cuts off, is one
    // replacement character; the byte after an invalid one is read again on its own.
    LastWasCR = false;
    if (Result.Replaced++ == 0) Result.FirstReplacement = static_cast<size_t>(Out - Dest);
    std::memcpy(Out, cReplacementUtf8, 3);
    Out += 3;
    I += Char.Kind == TMultiByteChar::mcCut ? Char.Length : 1;
  }
  Result.Taken = I;
  Result.Written = static_cast<size_t>(Out - Dest);
  return Result;
}

size_t MultiByteCharLength(const char* Raw, size_t Available, int32_t Codepage) {
  if (Available == 0) return 0;
  if (static_cast<uint8_t>(Raw[0]) < 0x80) return 1;
  const TMultiByteChar Char = PlatformDecodeMultiByteChar(Codepage, Raw, Available);
  return Char.Kind == TMultiByteChar::mcInvalid ? 1 : Char.Length;
}

std::string_view EncodeMultiByte(std::string_view Utf8, int32_t Codepage, TCodecBuffer& Room,
                                 bool& DefaultUsed) {
  DefaultUsed = false;
  // A character takes at most 4 bytes and at least 2 of UTF-8 when it is not ASCII.
  char* const Start = Room.Bytes(2 * Utf8.size());
  char* Out = Start;
  const auto* Src = reinterpret_cast<const uint8_t*>(Utf8.data());
  size_t I = 0;
  while (I < Utf8.size()) {
    if (Src[I] < 0x80) {
      *Out++ = static_cast<char>(Src[I++]);
      continue;
    }
    const TUtf8Char Char = ScanUtf8(Src + I, Utf8.size() - I, /*AllowSurrogates=*/true);
    I += Char.Length;
    size_t Written = 0;
    if (Char.Kind == TUtf8Char::ucWellFormed) {
      char16_t Units[2] = {static_cast<char16_t>(Char.Code), 0};
      size_t UnitCount = 1;
      if (Char.Code >= 0x10000) {
        Units[0] = static_cast<char16_t>(0xD800 + ((Char.Code - 0x10000) >> 10));
        Units[1] = static_cast<char16_t>(0xDC00 + (Char.Code & 0x3FF));
        UnitCount = 2;
      }
      Written = PlatformEncodeMultiByteChar(Codepage, Units, UnitCount, Out);
    }
    if (Written == 0) {
      *Out++ = cDefaultChar;
      DefaultUsed = true;
    }
    Out += Written;
  }
  return std::string_view(Start, static_cast<size_t>(Out - Start));
}

}  // namespace

// The fields in TCodec's order (see Codecs.cpp). A character cut by the piece's end (at most 3
// of its bytes) waits for the next piece.
constexpr TCodec cMultiByteCodec = {
    1, 3, 3, true, DecodeMultiByte, MultiByteCharLength, EncodeMultiByte, true};

}  // namespace xml
