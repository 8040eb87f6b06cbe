#pragma once
// The encodings a document may be read or written in: one record per encoding, with everything
// the parser, the writer, saving, the document's encoding setters and the tools need to know of
// it (its charset name, code page, byte-order mark and codec), and one codec per kind of
// encoding that converts its bytes to and from the library's UTF-8.
//
// Adding an encoding: a TStringEncoding value and a row of cEncodings; if it is new in kind, a
// codec beside the others in Codecs.cpp. A single-byte code page is no encoding of its own: it is
// read and written by the seAnsi row with its number and needs only a row of cCodepageInfo
// (Encodings.h); the platform converts it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "xml/base/Types.h"

namespace xml {

enum TStringEncoding : uint8_t {
  seAnsi,  // 8-bit text in a code page that is carried separately
  seUTF8,
  seUTF16BE,
  seUTF16LE,
  seUTF32BE,  // seUTF32BE..seEBCDIC are recognised at the start of a stream but not decoded
  seUTF32LE,
  seUCS4_2143,
  seUCS4_3412,
  seEBCDIC,
};

// One recognisable start of a stream: a byte-order mark (skipped) or the first characters of
// "<?xml" in some encoding (kept as text). Only the first Len bytes of BOM count.
struct TBomInfo {
  std::array<uint8_t, 4> BOM;
  int32_t Len;
  TStringEncoding Encoding;
  bool HasBOM;
};

// Room an encoder converts into: it grows to the largest piece and is kept for the next one, so
// once the largest piece has passed nothing is allocated. Aligned for UTF-16 units.
class TCodecBuffer {
 public:
  char16_t* Units(size_t ACount) {
    if (ACount > FCapacity) {
      FUnits = std::make_unique_for_overwrite<char16_t[]>(ACount);
      FCapacity = ACount;
    }
    return FUnits.get();
  }
  // Whole units, so a byte count of any parity fits.
  char* Bytes(size_t ACount) { return reinterpret_cast<char*>(Units(ACount / 2 + 1)); }

 private:
  std::unique_ptr<char16_t[]> FUnits;
  size_t FCapacity = 0;
};

// What a decoder did with a piece of raw bytes.
struct TDecodeResult {
  size_t Taken;    // raw bytes used; the rest waits for the next piece
  size_t Written;  // UTF-8 bytes produced
  // Pieces of raw bytes that were no character and became U+FFFD, and where in the output the
  // first of them went.
  size_t Replaced = 0;
  size_t FirstReplacement = 0;
};

// The conversions of one kind of encoding. Codepage matters only where UsesCodepage says so.
struct TCodec {
  uint8_t UnitBytes;       // raw bytes of one code unit
  uint8_t MaxUtf8PerUnit;  // UTF-8 bytes one code unit may decode to
  uint8_t HeldBack;        // raw bytes at the end of a piece that may wait for the next piece
  bool UsesCodepage;
  // Raw to UTF-8 with line ends normalised (LastWasCR carries the state from piece to piece).
  // Dest has room for Count / UnitBytes * MaxUtf8PerUnit bytes. With More (the source goes on),
  // up to HeldBack bytes that only the next piece completes are not taken. Bytes that are no
  // character become U+FFFD and are counted in the result.
  TDecodeResult (*Decode)(const char* Raw, size_t Count, char* Dest, int32_t Codepage,
                          bool& LastWasCR, bool More);
  // Raw bytes of the character that starts at Raw (1 to Available), as Decode steps over it: the
  // steps in which a position in the decoded text is found again in the raw bytes.
  size_t (*CharLength)(const char* Raw, size_t Available, int32_t Codepage);
  // UTF-8 to raw bytes, in Room or, where nothing changes, as Utf8 itself. Utf8 ends on a
  // character boundary. DefaultUsed tells whether a character had to be replaced.
  std::string_view (*Encode)(std::string_view Utf8, int32_t Codepage, TCodecBuffer& Room,
                             bool& DefaultUsed);
  // Encode may replace characters (and then reports it once per call).
  bool Substitutes;
};

extern const TCodec cUtf8Codec;
extern const TCodec cCodepageCodec;   // single-byte code pages through the platform
extern const TCodec cMultiByteCodec;  // code pages of more bytes per character, likewise
extern const TCodec cUtf16BECodec;
extern const TCodec cUtf16LECodec;

// One encoding the library knows.
struct TEncodingInfo {
  TStringEncoding Encoding;
  std::string_view Charset;  // as written into a declaration and used in messages
  int32_t Codepage;          // 0 where no single code page applies
  std::string_view Bom;      // the mark a saved file starts with; empty for none
  const TCodec* Codec;       // null: recognised at the start of a stream, neither read nor written

  bool CanRead() const { return Codec && Codec->Decode; }
  bool CanWrite() const { return Codec && Codec->Encode; }
  // The start of a saved file: Bom, or no mark at all.
  TBomInfo FileBom() const {
    TBomInfo Result{{0, 0, 0, 0}, 0, Encoding, !Bom.empty()};
    for (; Result.Len < static_cast<int32_t>(Result.BOM.size()) &&
           Result.Len < static_cast<int32_t>(Bom.size());
         ++Result.Len)
      Result.BOM[static_cast<size_t>(Result.Len)] =
          static_cast<uint8_t>(Bom[static_cast<size_t>(Result.Len)]);
    return Result;
  }
};

// The code pages of the Unicode encodings. UTF-8's is also what a charset name the table does
// not know reads as, and what code page 0 means.
inline constexpr int32_t cCodepageUtf8 = 65001;
inline constexpr int32_t cCodepageUtf16LE = 1200;
inline constexpr int32_t cCodepageUtf16BE = 1201;
inline constexpr int32_t cCodepageUtf32LE = 12000;
inline constexpr int32_t cCodepageUtf32BE = 12001;

// Indexed by TStringEncoding.
inline constexpr auto cEncodings = std::to_array<TEncodingInfo>({
    {seAnsi, "ansi", 0, "", &cCodepageCodec},
    {seUTF8, "utf-8", cCodepageUtf8, "", &cUtf8Codec},
    {seUTF16BE, "unicodeFFFE", cCodepageUtf16BE, "\xFE\xFF", &cUtf16BECodec},
    {seUTF16LE, "utf-16", cCodepageUtf16LE, "\xFF\xFE", &cUtf16LECodec},
    {seUTF32BE, "utf-32BE", cCodepageUtf32BE, "", nullptr},
    {seUTF32LE, "utf-32", cCodepageUtf32LE, "", nullptr},
    {seUCS4_2143, "ucs4_2143", 0, "", nullptr},
    {seUCS4_3412, "ucs4_3412", 0, "", nullptr},
    {seEBCDIC, "ebcdic", 0, "", nullptr},
});

constexpr bool EncodingsInEnumerationOrder() {
  for (size_t I = 0; I < cEncodings.size(); ++I)
    if (cEncodings[I].Encoding != I) return false;
  return true;
}
static_assert(EncodingsInEnumerationOrder());

// The most raw bytes any codec holds back at the end of a piece.
inline constexpr size_t cMaxHeldBack = 3;

// The charset name and the code page of each encoding, by TStringEncoding.
inline constexpr auto cStringEncodingCharsets = [] {
  std::array<std::string_view, cEncodings.size()> Names{};
  for (size_t I = 0; I < cEncodings.size(); ++I) Names[I] = cEncodings[I].Charset;
  return Names;
}();
inline constexpr auto cStringEncodingCodepages = [] {
  std::array<int32_t, cEncodings.size()> Codepages{};
  for (size_t I = 0; I < cEncodings.size(); ++I) Codepages[I] = cEncodings[I].Codepage;
  return Codepages;
}();

// The row of AEncoding; null for a value outside the enumeration.
inline const TEncodingInfo* xmlFindEncoding(TStringEncoding AEncoding) {
  return AEncoding < cEncodings.size() ? &cEncodings[AEncoding] : nullptr;
}

// The charset name of AEncoding, or "encoding N" for a value outside the enumeration.
Utf8String xmlEncodingName(TStringEncoding AEncoding);
// The same, for seAnsi the name of ACodepage in the charset table ("utf-8" for 0 and 65001,
// "CP" and the number for a page the table does not list).
Utf8String xmlEncodingName(TStringEncoding AEncoding, int32_t ACodepage);

// The codec that reads and writes AEncoding with ACodepage; null when there is none. seAnsi with
// code page 0 or 65001 is UTF-8: a declaration that names no code page the table knows reads so.
// A code page of more than one byte per character has a codec only where the platform converts
// it, and one with shift states (the ISO-2022 forms, HZ, UTF-7, ISCII) none: its state would
// have to survive from piece to piece.
const TCodec* xmlCodecFor(TStringEncoding AEncoding, int32_t ACodepage);

// The encoding whose row carries ACodepage, seAnsi when none does (a plain code page).
TStringEncoding xmlCodepageToStringEncoding(int32_t ACodepage);

}  // namespace xml
