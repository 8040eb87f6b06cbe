// The codecs of the encoding table: UTF-8 (the library's own form), single-byte code pages, and
// UTF-16 in either byte order.
#include <algorithm>
#include <bit>
#include <cstring>

#include "xml/encoding/Encodings.h"
#include "xml/unicode/AsciiScan.h"
#include "xml/unicode/Utf8Scan.h"
#include "xml/unicode/Utf8Writing.h"

namespace xml {
namespace {

using namespace detail;

size_t OneByte(const char* /*Raw*/, size_t /*Available*/, int32_t /*Codepage*/) {
  return 1;
}

// --- UTF-8 ---

// The length of the well-formed two- or three-byte sequence at P whose bytes after the lead may
// take every continuation value (all but the leads E0 and ED), or 0. The characters of most
// scripts are such sequences; ScanUtf8 decides every other case.
size_t CommonSequenceLength(const uint8_t* P, size_t Available) {
  const auto Continues = [](uint8_t B) { return (B & 0xC0) == 0x80; };
  const uint8_t Lead = P[0];
  if (Lead >= 0xC2 && Lead <= 0xDF) return Available >= 2 && Continues(P[1]) ? 2 : 0;
  if (Lead >= 0xE1 && Lead <= 0xEF && Lead != 0xED)
    return Available >= 3 && Continues(P[1]) && Continues(P[2]) ? 3 : 0;
  return 0;
}

// The text is checked as it is copied: what is no character becomes U+FFFD, so that the tree
// holds only well-formed text and no later conversion has to guess.
TDecodeResult DecodeUtf8(const char* Raw, size_t Count, char* Dest, int32_t /*Codepage*/,
                         bool& LastWasCR, bool More) {
  const auto* Src = reinterpret_cast<const uint8_t*>(Raw);
  TDecodeResult Result{0, 0};
  char* Out = Dest;
  size_t I = 0;
  while (I < Count) {
    if (!LastWasCR) {
      // Dest has room for three bytes per byte of input and at most three per byte were
      // written before I, so a whole word fits wherever eight bytes of input are left.
      I = CopyPlainAsciiWords<true>(Src, I, Count, Out);
      if (I == Count) break;
    }
    if (Src[I] < 0x80) {
      Out = PutAsciiNormalised(Out, Src[I++], LastWasCR);
      continue;
    }
    if (const size_t Length = CommonSequenceLength(Src + I, Count - I)) {
      LastWasCR = false;
      Out[0] = static_cast<char>(Src[I]);
      Out[1] = static_cast<char>(Src[I + 1]);
      if (Length == 3) Out[2] = static_cast<char>(Src[I + 2]);
      Out += Length;
      I += Length;
      continue;
    }
    const TUtf8Char Char = ScanUtf8(Src + I, Count - I);
    if (Char.Kind == TUtf8Char::ucCut && More) break;  // the next piece completes it
    LastWasCR = false;
    if (Char.Kind == TUtf8Char::ucWellFormed) {
      // One to four bytes: stored one by one rather than through a call.
      for (uint8_t K = 0; K < Char.Length; ++K) *Out++ = static_cast<char>(Src[I + K]);
    } else {
      if (Result.Replaced++ == 0) Result.FirstReplacement = static_cast<size_t>(Out - Dest);
      std::memcpy(Out, cReplacementUtf8, 3);
      Out += 3;
    }
    I += Char.Length;
  }
  Result.Taken = I;
  Result.Written = static_cast<size_t>(Out - Dest);
  return Result;
}

// An ASCII byte, a well-formed sequence or a maximal subpart of an ill-formed one.
size_t Utf8CharLength(const char* Raw, size_t Available, int32_t /*Codepage*/) {
  if (Available == 0) return 0;
  return ScanUtf8(reinterpret_cast<const uint8_t*>(Raw), Available).Length;
}

std::string_view EncodeUtf8(std::string_view Utf8, int32_t /*Codepage*/, TCodecBuffer& /*Room*/,
                            bool& DefaultUsed) {
  DefaultUsed = false;
  return Utf8;  // the library's own form: passed on as it is
}

// --- single-byte code pages ---

TDecodeResult DecodeCodepage(const char* Raw, size_t Count, char* Dest, int32_t Codepage,
                             bool& LastWasCR, bool /*More*/) {
  return {Count, static_cast<size_t>(xmlCodepageToUtf8Buffer(Raw, Dest, Codepage, LastWasCR,
                                                             static_cast<int32_t>(Count)))};
}

std::string_view EncodeCodepage(std::string_view Utf8, int32_t Codepage, TCodecBuffer& Room,
                                bool& DefaultUsed) {
  // One byte per character, so the input's size always suffices.
  char* Bytes = Room.Bytes(Utf8.size());
  const int32_t Written = xmlUtf8ToCodepageBuffer(Utf8.data(), Bytes, Codepage, DefaultUsed,
                                                  static_cast<int32_t>(Utf8.size()));
  return std::string_view(Bytes, static_cast<size_t>(Written));
}

// --- UTF-16 ---

bool IsHighSurrogate(char16_t U) {
  return U >= 0xD800 && U <= 0xDBFF;
}
bool IsLowSurrogate(char16_t U) {
  return U >= 0xDC00 && U <= 0xDFFF;
}

template <bool BigEndian>
char16_t UnitAt(const char* P) {
  const auto* B = reinterpret_cast<const uint8_t*>(P);
  return BigEndian ? static_cast<char16_t>((B[0] << 8) | B[1])
                   : static_cast<char16_t>(B[0] | (B[1] << 8));
}

template <bool BigEndian>
TDecodeResult DecodeUtf16(const char* Raw, size_t Count, char* Dest, int32_t /*Codepage*/,
                          bool& LastWasCR, bool More) {
  size_t Units = Count / 2;
  // The first half of a pair waits for its second half in the next piece, so the pair becomes
  // one character. At the end of the source it is decoded alone, and a cut unit (an odd byte
  // count) is dropped.
  if (More && Units > 0 && IsHighSurrogate(UnitAt<BigEndian>(Raw + 2 * (Units - 1)))) --Units;
  const size_t Taken = More ? 2 * Units : Count;
  // The units go through a small buffer in host order, a stretch at a time; a stretch never
  // ends between the halves of a pair that the piece holds whole.
  constexpr size_t cStretch = 1024;
  char16_t Stretch[cStretch];
  char* Out = Dest;
  for (size_t Done = 0; Done < Units;) {
    size_t N = std::min(cStretch, Units - Done);
    for (size_t I = 0; I < N; ++I) Stretch[I] = UnitAt<BigEndian>(Raw + 2 * (Done + I));
    if (Done + N < Units && IsHighSurrogate(Stretch[N - 1])) --N;
    Out += xmlUtf16ToUtf8Buffer(Stretch, Out, static_cast<int32_t>(N), LastWasCR);
    Done += N;
  }
  return {Taken, static_cast<size_t>(Out - Dest)};
}

// A unit, or both halves of a pair.
template <bool BigEndian>
size_t Utf16CharLength(const char* Raw, size_t Available, int32_t /*Codepage*/) {
  if (Available < 2) return Available;
  if (Available >= 4 && IsHighSurrogate(UnitAt<BigEndian>(Raw)) &&
      IsLowSurrogate(UnitAt<BigEndian>(Raw + 2)))
    return 4;
  return 2;
}

template <bool BigEndian>
std::string_view EncodeUtf16(std::string_view Utf8, int32_t /*Codepage*/, TCodecBuffer& Room,
                             bool& DefaultUsed) {
  DefaultUsed = false;
  char16_t* Units = Room.Units(Utf8.size());  // at most one unit per input byte
  const auto Count = static_cast<size_t>(
      xmlUtf8ToUtf16Buffer(Utf8.data(), Units, static_cast<int32_t>(Utf8.size())));
  constexpr std::endian Wanted = BigEndian ? std::endian::big : std::endian::little;
  if constexpr (Wanted != std::endian::native)
    for (size_t I = 0; I < Count; ++I)
      Units[I] = static_cast<char16_t>((Units[I] >> 8) | (Units[I] << 8));
  return std::string_view(reinterpret_cast<const char*>(Units), 2 * Count);
}

}  // namespace

// The fields in TCodec's order: UnitBytes, MaxUtf8PerUnit, HeldBack, UsesCodepage, Decode,
// CharLength, Encode, Substitutes. UTF-8 holds back a sequence cut by the piece's end (a lone
// byte that is no character grows to U+FFFD); UTF-16 holds back a unit cut by the piece's end
// and the first half of a pair before it.
constexpr TCodec cUtf8Codec = {1, 3, 3, false, DecodeUtf8, Utf8CharLength, EncodeUtf8, false};
constexpr TCodec cCodepageCodec = {1, 3, 0, true, DecodeCodepage, OneByte, EncodeCodepage, true};
constexpr TCodec cUtf16BECodec = {
    2, 3, 3, false, DecodeUtf16<true>, Utf16CharLength<true>, EncodeUtf16<true>, false};
constexpr TCodec cUtf16LECodec = {
    2, 3, 3, false, DecodeUtf16<false>, Utf16CharLength<false>, EncodeUtf16<false>, false};

// The parser's raw buffer keeps room for what any codec holds back.
static_assert(std::ranges::all_of(cEncodings, [](const TEncodingInfo& Row) {
  return !Row.Codec || Row.Codec->HeldBack <= cMaxHeldBack;
}));

}  // namespace xml
