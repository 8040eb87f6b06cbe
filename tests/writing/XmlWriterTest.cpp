/*
 * Tests a writer that converts UTF-8 pieces into a target encoding or code page and gathers the
 * converted bytes into chunks of a fixed size before they reach a destination stream. Each test
 * puts a writer over an in-memory stream, sets the encoding (and, for seAnsi, the code page) and
 * writes pieces. Write returns the number of converted bytes, and Flush, or the end of the
 * writer's scope, passes on the partly filled chunk. Messages go to the owner given at
 * construction, here a TMessageLog, or are dropped when it is null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/MessageLog.h"
#include "xml/io/Streams.h"
#include "xml/writing/XmlWriter.h"

namespace xml {
namespace {

// Takes the whole stream, whatever its position, so the result is everything written so far.
std::string Content(TFastMemStream& S) {
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
}

// The warning sent when a character has no form in the code page and is written as "?".
const char* const cDefaultCharWarning = "default char used for codepage substitution";

TEST(XmlWriter, ConvertsEachPieceToTheTargetEncoding) {
  // Result is the count of converted bytes Write returns, not the input length: "\xC3\xA9" into
  // code page 1252 is the one byte 0xE9, so 1. An unsupported encoding writes nothing, returns 0
  // and sends one wsFail message.
  struct TCase {
    TStringEncoding Encoding;
    int32_t CodePage;
    std::string Input;
    std::string Expected;
    int32_t Result;
    std::vector<TExpectedMessage> Messages;
  };
  // UTF-16 D83D DE00; in little-endian each unit's low byte comes first, giving 3D D8 00 DE.
  const std::string Grin = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16
  const TCase Cases[] = {
      {seUTF8, 0, "<a/>", "<a/>", 4, {}},
      {seUTF8, 0, "\xC3\xA9\r\n", "\xC3\xA9\r\n", 4, {}},
      {seUTF16LE, 0, "<a/>", std::string("<\0a\0/\0>\0", 8), 8, {}},
      {seUTF16BE, 0, "<a/>", std::string("\0<\0a\0/\0>", 8), 8, {}},
      {seUTF16LE, 0, "\xC3\xA9", std::string("\xE9\0", 2), 2, {}},
      {seUTF16BE, 0, "\xE2\x82\xAC", "\x20\xAC", 2, {}},
      {seUTF16LE, 0, Grin, std::string("\x3D\xD8\x00\xDE", 4), 4, {}},
      {seUTF16BE, 0, Grin, std::string("\xD8\x3D\xDE\x00", 4), 4, {}},
      {seAnsi, 1252, "\xC3\xA9", "\xE9", 1, {}},
      {seAnsi,
       1252,
       "\xE2\x82\xAC"
       "x",
       "\x80x",
       2,
       {}},
      {seAnsi,
       1252,
       "a\xCE\xA9"
       "b",
       "a?b",
       3,
       {{wsWarn, cDefaultCharWarning}}},
      // The warning comes once per piece, also when later characters convert cleanly.
      {seAnsi, 1252, "\xCE\xA9\xCE\xA9\xC3\xA9", "??\xE9", 3, {{wsWarn, cDefaultCharWarning}}},
      {seAnsi, 1251, "\xD0\x96", "\xC6", 1, {}},
      // Code page 0 and 65001 are read as UTF-8, so they are written as UTF-8 too.
      {seAnsi, 65001, "\xC3\xA9", "\xC3\xA9", 2, {}},
      {seAnsi, 0, "\xC3\xA9", "\xC3\xA9", 2, {}},
      {seUTF32LE, 0, "<a/>", "", 0, {{wsFail, "unsupported encoding (utf-32)"}}},
      {seUTF32BE, 0, "<a/>", "", 0, {{wsFail, "unsupported encoding (utf-32BE)"}}},
      {seUCS4_2143, 0, "<a/>", "", 0, {{wsFail, "unsupported encoding (ucs4_2143)"}}},
      {seUCS4_3412, 0, "<a/>", "", 0, {{wsFail, "unsupported encoding (ucs4_3412)"}}},
      {seEBCDIC, 0, "<a/>", "", 0, {{wsFail, "unsupported encoding (ebcdic)"}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(cStringEncodingCharsets[C.Encoding]);
    SCOPED_TRACE(C.Input);
    TMessageLog Log;
    TFastMemStream Dest(0);
    TXmlWriter Writer(&Log, Dest, 256);
    Writer.SetEncoding(C.Encoding);
    Writer.SetCodePage(C.CodePage);
    EXPECT_EQ(Writer.Write(C.Input.data(), static_cast<int32_t>(C.Input.size())), C.Result);
    // Without Flush every case here would stay pending, since none fills the 256-byte chunk.
    Writer.Flush();
    EXPECT_EQ(Content(Dest), C.Expected);
    // ASSERT, not EXPECT, so the loop below never indexes past either list.
    ASSERT_EQ(Log.Messages.size(), C.Messages.size());
    for (size_t I = 0; I < C.Messages.size(); ++I) {
      // The writer names itself as the sender.
      EXPECT_EQ(Log.Messages[I].Sender, &Writer);
      EXPECT_EQ(Log.Messages[I].Style, C.Messages[I].Style);
      EXPECT_EQ(Log.Messages[I].Text, C.Messages[I].Text);
    }
  }
}

TEST(XmlWriter, WarnsOncePerPieceThatNeededTheDefaultChar) {
  TMessageLog Log;
  TFastMemStream Dest(0);
  TXmlWriter Writer(&Log, Dest, 256);
  Writer.SetCodePage(1252);
  // The first and third pieces need the default char and the middle one does not; the third has
  // two Ω yet brings only one warning, so two in all.
  for (const std::string Piece : {"\xCE\xA9", "ok", "x\xCE\xA9y\xCE\xA9"})
    Writer.Write(Piece.data(), static_cast<int32_t>(Piece.size()));
  Writer.Flush();
  EXPECT_EQ(Content(Dest), "?okx?y?");
  EXPECT_EQ(Log.Messages.size(), 2u);
}

TEST(XmlWriter, GathersConvertedBytesIntoChunks) {
  // UTF-8 passes through: three full chunks leave at once, the rest when the writer goes.
  TFastMemStream Dest(0);
  {
    TXmlWriter Writer(nullptr, Dest, 256);
    Writer.SetEncoding(seUTF8);
    const std::string Text(1000, 'x');
    EXPECT_EQ(Writer.Write(Text.data(), 1000), 1000);
    // 1000 bytes fill three 256-byte chunks (768); the other 232 wait until the writer goes out of
    // scope.
    EXPECT_EQ(Dest.Size(), 768);
  }
  EXPECT_EQ(Dest.Size(), 1000);

  // Chunks count converted bytes, not input bytes: 200 characters are 400 bytes of UTF-16.
  TFastMemStream Wide(0);
  {
    TXmlWriter Writer(nullptr, Wide, 256);
    Writer.SetEncoding(seUTF16LE);
    const std::string Text(200, 'y');
    EXPECT_EQ(Writer.Write(Text.data(), 200), 400);
    EXPECT_EQ(Wide.Size(), 256);
    // One full chunk of 256 leaves; 400 - 256 = 144 stay in the writer.
    EXPECT_EQ(Writer.Pending(), 144);
  }
  // The last four bytes are the final two characters, so the pending 144 reached the stream when
  // the writer went.
  EXPECT_EQ(Content(Wide).substr(396), std::string("y\0y\0", 4));
  EXPECT_EQ(Wide.Size(), 400);
}

TEST(XmlWriter, ByteOrderMarkUnderUtf8ThenTextInTheDocumentEncoding) {
  const struct {
    TStringEncoding Encoding;
    std::string Mark;
    std::string Expected;
  } Cases[] = {
      {seUTF16LE, "\xFF\xFE", std::string("\xFF\xFE<\0a\0/\0>\0", 10)},
      {seUTF16BE, "\xFE\xFF", std::string("\xFE\xFF\0<\0a\0/\0>", 10)},
  };
  for (const auto& C : Cases) {
    TFastMemStream Dest(0);
    {
      TXmlWriter Writer(nullptr, Dest, 256);
      // Under UTF-8 the mark's bytes pass through as they are; only text written after the switch
      // is converted to UTF-16.
      Writer.SetEncoding(seUTF8);
      Writer.Write(C.Mark.data(), 2);
      Writer.SetEncoding(C.Encoding);
      Writer.Write("<a/>", 4);
    }
    EXPECT_EQ(Content(Dest), C.Expected);
  }
}

TEST(XmlWriter, MessagesWithoutOwnerAreDropped) {
  TFastMemStream Dest(0);
  TXmlWriter Writer(nullptr, Dest, 16);
  Writer.SetEncoding(seEBCDIC);
  // With no owner, the refusal and the later substitution still return 0 and 1 but report nothing.
  EXPECT_EQ(Writer.Write("<a/>", 4), 0);
  Writer.SetEncoding(seAnsi);
  Writer.SetCodePage(1252);
  EXPECT_EQ(Writer.Write("\xCE\xA9", 2), 1);
  Writer.Flush();
  EXPECT_EQ(Content(Dest), "?");
}

TEST(XmlWriter, NothingToWriteForEmptyOrNegativeCounts) {
  TMessageLog Log;
  TFastMemStream Dest(0);
  TXmlWriter Writer(&Log, Dest, 4);
  // seUTF32LE refuses any real piece, yet empty and negative counts give 0 with no message, so
  // they return before the encoding is judged.
  for (TStringEncoding E : {seAnsi, seUTF8, seUTF16LE, seUTF32LE}) {
    Writer.SetEncoding(E);
    EXPECT_EQ(Writer.Write("abc", 0), 0);
    EXPECT_EQ(Writer.Write("abc", -5), 0);
  }
  Writer.Flush();
  EXPECT_EQ(Dest.Size(), 0);
  EXPECT_TRUE(Log.Messages.empty());
}

TEST(XmlWriter, ALargePieceAfterSmallOnesConvertsWhole) {
  // The conversion buffer grows to the largest piece; a growth must not lose or mix bytes.
  TFastMemStream Dest(0);
  TXmlWriter Writer(nullptr, Dest, 256);
  Writer.SetEncoding(seUTF16BE);
  std::string Expected;
  std::string Large;
  // 5000 "é" make 10000 input bytes and 10000 bytes of UTF-16BE, far beyond the first piece.
  for (int I = 0; I < 5000; ++I) Large += "\xC3\xA9";
  for (const std::string& Piece : {std::string("ab"), Large, std::string("c")}) {
    Writer.Write(Piece.data(), static_cast<int32_t>(Piece.size()));
  }
  Writer.Flush();
  Expected = std::string("\0a\0b", 4);
  for (int I = 0; I < 5000; ++I) Expected += std::string("\0\xE9", 2);
  Expected += std::string("\0c", 2);
  EXPECT_EQ(Content(Dest), Expected);
}

TEST(XmlWriter, PositionCountsTheConvertedBytesAccepted) {
  // Progress reports of a save read the writer's position; it follows the output, pending
  // bytes included, and a refused piece adds nothing.
  TFastMemStream Dest(0);
  TXmlWriter Writer(nullptr, Dest, 256);
  EXPECT_EQ(Writer.Position(), 0);
  Writer.SetEncoding(seUTF8);
  Writer.Write("\xFF\xFE", 2);
  Writer.SetEncoding(seUTF16LE);
  Writer.Write("<a/>", 4);
  // 2 mark bytes plus 4 characters of 2 bytes each: 10.
  EXPECT_EQ(Writer.Position(), 10);
  Writer.SetEncoding(seUTF32LE);
  Writer.Write("<a/>", 4);
  Writer.SetEncoding(seAnsi);
  Writer.SetCodePage(1252);
  Writer.Write("\xC3\xA9", 2);
  // The refused UTF-32 piece adds 0 and "é" in code page 1252 adds 1: 11.
  EXPECT_EQ(Writer.Position(), 11);
  EXPECT_EQ(Writer.Size(), 11);
  EXPECT_EQ(Dest.Size(), 0);  // all of it still pending in the chunk
  Writer.Flush();
  EXPECT_EQ(Dest.Size(), 11);
  // Flush moves the bytes to the stream without changing the position.
  EXPECT_EQ(Writer.Position(), 11);
}

}  // namespace
}  // namespace xml
