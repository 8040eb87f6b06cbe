// The codecs of the encoding table, on their own: every encoding that can be both read and
// written gives back the text it wrote, whole or cut into pieces anywhere.
#include <gtest/gtest.h>

#include <string>

#include "xml/encoding/Encodings.h"

namespace xml {
namespace {

// Decodes ARaw in pieces of APiece bytes, carrying what the codec holds back to the next piece.
std::string DecodeInPieces(const TCodec& ACodec, const std::string& ARaw, int32_t ACodepage,
                           size_t APiece) {
  std::string Text;
  std::string Pending;
  bool LastWasCR = false;
  for (size_t Start = 0; Start < ARaw.size(); Start += APiece) {
    Pending += ARaw.substr(Start, APiece);
    const bool More = Start + APiece < ARaw.size();
    std::string Dest(Pending.size() / ACodec.UnitBytes * ACodec.MaxUtf8PerUnit, '\0');
    const TDecodeResult Result =
        ACodec.Decode(Pending.data(), Pending.size(), Dest.data(), ACodepage, LastWasCR, More);
    EXPECT_LE(Pending.size() - Result.Taken, ACodec.HeldBack);
    Text.append(Dest.data(), Result.Written);
    Pending.erase(0, Result.Taken);
  }
  EXPECT_EQ(Pending, "");
  return Text;
}

TEST(Codecs, EveryReadableAndWritableEncodingGivesBackWhatItWrote) {
  // é, the euro sign and a CR LF, which reads back as LF. A single-byte page stands for seAnsi.
  const std::string Text = "<a b=\"\xC3\xA9\">\xE2\x82\xAC x\r\n</a>";
  const std::string Read = "<a b=\"\xC3\xA9\">\xE2\x82\xAC x\n</a>";
  int Checked = 0;
  for (const TEncodingInfo& Row : cEncodings) {
    if (!Row.CanRead() || !Row.CanWrite()) continue;
    SCOPED_TRACE(Row.Charset);
    const int32_t Codepage = Row.Encoding == seAnsi ? 1252 : Row.Codepage;
    const TCodec* Codec = xmlCodecFor(Row.Encoding, Codepage);
    ASSERT_EQ(Codec, Row.Codec);
    TCodecBuffer Room;
    bool DefaultUsed = true;
    const std::string Raw(Codec->Encode(Text, Codepage, Room, DefaultUsed));
    EXPECT_FALSE(DefaultUsed);
    for (size_t Piece : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, Raw.size()})
      EXPECT_EQ(DecodeInPieces(*Codec, Raw, Codepage, Piece), Read) << Piece;
    ++Checked;
  }
  EXPECT_EQ(Checked, 4);
}

TEST(Codecs, AnsiWithoutARealCodePageIsUtf8) {
  EXPECT_EQ(xmlCodecFor(seAnsi, 0), &cUtf8Codec);
  EXPECT_EQ(xmlCodecFor(seAnsi, 65001), &cUtf8Codec);
  EXPECT_EQ(xmlCodecFor(seAnsi, 1252), &cCodepageCodec);
  EXPECT_EQ(xmlCodecFor(seUTF32LE, 12000), nullptr);
  EXPECT_EQ(xmlCodecFor(static_cast<TStringEncoding>(200), 0), nullptr);
  EXPECT_EQ(xmlEncodingName(static_cast<TStringEncoding>(200)), "encoding 200");
}

}  // namespace
}  // namespace xml
