#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reading/ParserSource.h"
#include "xml/encoding/Encodings.h"

namespace xml {
namespace {

// Markup without a mark or a declaration is UTF-8 by XML's rule: a note, not a warning.
constexpr const char* cReadAsUtf8 = "no byte-order mark or declaration: read as UTF-8";

// Piece sizes that put a chunk border at every byte, every second byte, at odd places, or
// nowhere at all.
const std::vector<std::vector<int32_t>> cPieceSizes = {{1}, {2}, {3}, {5, 1, 4}, {7}, {}};

std::string Utf16(std::u16string_view Units, bool ABigEndian) {
  std::string Bytes;
  for (char16_t U : Units) {
    const char Hi = static_cast<char>(U >> 8);
    const char Lo = static_cast<char>(U & 0xFF);
    Bytes += ABigEndian ? std::string{Hi, Lo} : std::string{Lo, Hi};
  }
  return Bytes;
}

TEST(XmlParserDecoding, RecognisesTheEncodingFromTheFirstBytes) {
  struct TCase {
    std::string Input;
    TStringEncoding Encoding;
    int32_t BomLen;  // 0: no row matched
    bool HasBOM;
    std::string Text;
    std::vector<TExpectedMessage> Messages;
  };
  const std::string Nuls(8, '\0');
  const TCase Cases[] = {
      // Row 7, not row 3: the third and fourth bytes are no zeros.
      {std::string("\xFF\xFE<\0?\0x\0", 8),
       seUTF16LE,
       2,
       true,
       "<?x",
       {{wsInfo, "BOM with encoding utf-16"}}},
      {std::string("\xFE\xFF\0<\0?\0x", 8),
       seUTF16BE,
       2,
       true,
       "<?x",
       {{wsInfo, "BOM with encoding unicodeFFFE"}}},
      {"\xEF\xBB\xBF<a/>", seUTF8, 3, true, "<a/>", {{wsInfo, "BOM with encoding utf-8"}}},
      {"<?xml v", seAnsi, 4, false, "<?xml v", {}},
      {std::string("<\0?\0x\0", 6), seUTF16LE, 4, false, "<?x", {}},
      {std::string("\0<\0?\0x", 6), seUTF16BE, 4, false, "<?x", {}},
      {"<root>", seUTF8, 0, false, "<root>", {{wsInfo, cReadAsUtf8}}},
      {Nuls, seUTF8, 0, false, Nuls, {{wsWarn, "unknown encoding"}}},
      // Shorter than the longest row, and still a whole document.
      {"<a/>", seUTF8, 0, false, "<a/>", {{wsInfo, cReadAsUtf8}}},
      {"\xFF\xFE", seUTF16LE, 2, true, "", {{wsInfo, "BOM with encoding utf-16"}}},
      {"", seAnsi, 0, false, "", {{wsWarn, "stream terminated prematurely at pos 0"}}},
      {std::string("\0\0\xFE\xFF\0\0\0<", 8),
       seUTF32BE,
       4,
       true,
       "",
       {{wsFail, "unsupported encoding (utf-32BE)"}}},
      {std::string("\xFF\xFE\0\0<\0\0\0", 8),
       seUTF32LE,
       4,
       true,
       "",
       {{wsFail, "unsupported encoding (utf-32)"}}},
      {std::string("\0\0\xFF\xFE\0\0<\0", 8),
       seUCS4_2143,
       4,
       true,
       "",
       {{wsFail, "unsupported encoding (ucs4_2143)"}}},
      // Row 5 comes before the two-byte mark of row 6.
      {std::string("\xFE\xFF\0\0\0<\0\0", 8),
       seUCS4_3412,
       4,
       true,
       "",
       {{wsFail, "unsupported encoding (ucs4_3412)"}}},
      {std::string("<\0\0\0?\0\0\0", 8),
       seUTF32LE,
       4,
       false,
       "",
       {{wsFail, "unsupported encoding (utf-32)"}}},
      {"\x4C\x6F\xA7\x94\x93", seEBCDIC, 4, false, "", {{wsFail, "unsupported encoding (ebcdic)"}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Input));
    TParserFixture F(C.Input, {}, TParserFixture::stDetect);
    EXPECT_EQ(F.Parser.Encoding(), C.Encoding);
    EXPECT_EQ(F.Parser.BomInfo().Len, C.BomLen);
    EXPECT_EQ(F.Parser.BomInfo().HasBOM, C.HasBOM);
    EXPECT_EQ(F.Parser.BomInfo().Encoding, C.BomLen > 0 ? C.Encoding : seAnsi);
    EXPECT_EQ(F.ReadRest(), C.Text);
    EXPECT_EQ(F.Parser.Position(), static_cast<int64_t>(C.Text.size()));
    ASSERT_EQ(F.Log.Messages.size(), C.Messages.size());
    for (size_t I = 0; I < C.Messages.size(); ++I) {
      EXPECT_EQ(F.Log.Messages[I].Sender, &F.Parser);
      EXPECT_EQ(F.Log.Messages[I].Style, C.Messages[I].Style);
      EXPECT_EQ(F.Log.Messages[I].Text, C.Messages[I].Text);
    }
  }
}

TEST(XmlParserDecoding, AHundredByteUtf16FileGivesFortyNineBytes) {
  std::u16string Units = u"<?";
  while (Units.size() < 49) Units += u'a';
  const std::string File = "\xFF\xFE" + Utf16(Units, false);
  ASSERT_EQ(File.size(), 100u);
  TParserFixture Even(File, {}, TParserFixture::stDetect);
  EXPECT_EQ(Even.ReadRest(), "<?" + std::string(47, 'a'));

  // An odd byte count: the cut unit at the end is dropped, nothing else.
  TParserFixture Odd(File + "b", {}, TParserFixture::stDetect);
  EXPECT_EQ(Odd.ReadRest(), "<?" + std::string(47, 'a'));
}

TEST(XmlParserDecoding, ChunkBordersChangeNothing) {
  // Line ends of every kind, characters of two, three and four UTF-8 bytes, a lone surrogate of
  // each half, and a CR as the very last character.
  const std::u16string Units =
      u"<?x a\r\nb\rc\n\r\r\nd\u00E9\u20AC\U0001F600e\xD800"
      u"f\xDC00g\r\n\r\U0001F601\r";
  const std::string Utf8Text = xmlUtf16ToUtf8(Units);
  ASSERT_EQ(Utf8Text.substr(0, 15), "<?x a\nb\nc\n\n\nd\xC3\xA9");
  struct TCase {
    const char* Name;
    std::string Input;
    std::string Expected;
  };
  const TCase Cases[] = {
      {"utf-8 with mark", "\xEF\xBB\xBF" + std::string("<?x a\r\nb\rc\n\r\r\nd\xC3\xA9\r"),
       "<?x a\nb\nc\n\n\nd\xC3\xA9\n"},
      {"utf-16le with mark", "\xFF\xFE" + Utf16(Units, false), Utf8Text},
      {"utf-16be with mark", "\xFE\xFF" + Utf16(Units, true), Utf8Text},
      {"utf-16le without mark", Utf16(Units, false), Utf8Text},
      {"utf-16be odd length", "\xFE\xFF" + Utf16(Units, true) + "\x01", Utf8Text},
      // A first half of a pair as the last unit of the stream is written alone.
      {"utf-16le ends in a first half", "\xFF\xFE" + Utf16(u"<?ab\xD83D", false),
       "<?ab\xED\xA0\xBD"},
  };
  for (const TCase& C : Cases) {
    for (const std::vector<int32_t>& Pieces : cPieceSizes) {
      SCOPED_TRACE(C.Name);
      SCOPED_TRACE(testing::PrintToString(Pieces));
      TParserFixture F(C.Input, Pieces, TParserFixture::stDetect);
      EXPECT_EQ(F.ReadRest(), C.Expected);
      EXPECT_EQ(F.Parser.Position(), static_cast<int64_t>(C.Expected.size()));
    }
  }
}

TEST(XmlParserDecoding, PositionAndLineNumberCountTheNormalisedText) {
  // "a", CR | LF, "b", CR, CR LF, "c": the border falls between CR and LF.
  for (const std::vector<int32_t>& Pieces : cPieceSizes) {
    SCOPED_TRACE(testing::PrintToString(Pieces));
    TParserFixture F("<r>a\r\nb\r\r\nc", Pieces);
    EXPECT_EQ(F.Parser.Position(), 0);
    EXPECT_EQ(F.Parser.LineNumber(), 0);
    const std::string Expected = "<r>a\nb\n\nc";
    int64_t Lines = 0;
    for (size_t I = 0; I < Expected.size(); ++I) {
      EXPECT_EQ(F.Parser.NextChar(), Expected[I]);
      if (Expected[I] == '\n') ++Lines;
      EXPECT_EQ(F.Parser.Position(), static_cast<int64_t>(I + 1));
      EXPECT_EQ(F.Parser.LineNumber(), Lines);
      // Discarding consumed chunks must not lose count of them.
      if (I % 2 == 0) F.Parser.Flush();
      EXPECT_EQ(F.Parser.Position(), static_cast<int64_t>(I + 1));
      EXPECT_EQ(F.Parser.LineNumber(), Lines);
    }
    EXPECT_EQ(F.Parser.NextChar(), 0);
    EXPECT_TRUE(F.Parser.EndOfStream());
  }
}

TEST(XmlParserDecoding, ADeclaredCodePageDecodesTheTextAfterTheDeclaration) {
  const std::string Declaration = "<?xml version='1.0' encoding='windows-1252'?>";
  struct TCase {
    const char* Name;
    std::string Input;
    std::vector<int32_t> Pieces;
    std::string Rest;  // expected after the declaration
  };
  const TCase Cases[] = {
      {"one chunk", Declaration + "<a>\xE9</a>", {}, "<a>\xC3\xA9</a>"},
      {"small chunks", Declaration + "<a>\xE9\x80</a>", {3}, "<a>\xC3\xA9\xE2\x82\xAC</a>"},
      // The chunk holding the rest starts with the LF of a CR LF whose CR ended the
      // declaration's chunk; decoding it again must still drop that LF, and only that one.
      {"after a split CR LF",
       Declaration + "\r\n\xE9\r",
       {static_cast<int32_t>(Declaration.size()) + 1, 64},
       "\n\xC3\xA9\n"},
      // The latest chunk ends in a CR: decoding it again must not start in that state.
      {"chunk ending in CR",
       Declaration + "\n\xE9\r\nz",
       {static_cast<int32_t>(Declaration.size()), 3, 64},
       "\n\xC3\xA9\nz"},
      // UTF-8 before the position in the same chunk stays as it was read.
      {"utf-8 before the declaration",
       "\xEF\xBB\xBF<!--\xC3\xA9-->" + Declaration + "\xE9",
       {},
       "\xC3\xA9"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TParserFixture F(C.Input, C.Pieces, TParserFixture::stDetect);
    const std::string Head = F.Parser.ReadStringUntil("?>");
    EXPECT_TRUE(Head.ends_with("1252'")) << Head;
    F.Parser.SetEncoding(seAnsi);
    F.Parser.SetCodePage(1252);
    EXPECT_EQ(F.Parser.CodePage(), 1252);
    const int64_t At = F.Parser.Position();
    EXPECT_EQ(F.ReadRest(), C.Rest);
    EXPECT_EQ(F.Parser.Position(), At + static_cast<int64_t>(C.Rest.size()));
  }
}

TEST(XmlParserDecoding, SwitchingBetweenUtf16AndByteEncodingsKeepsThePosition) {
  // A UTF-16BE document naming its own encoding reads the same before and after.
  const std::u16string Text = u"<?xml encoding='unicodeFFFE'?><a>\u00E9\u4E2D</a>";
  for (const std::vector<int32_t>& Pieces : cPieceSizes) {
    SCOPED_TRACE(testing::PrintToString(Pieces));
    TParserFixture F("\xFE\xFF" + Utf16(Text, true), Pieces, TParserFixture::stDetect);
    F.Parser.ReadStringUntil("?>");
    F.Parser.SetEncoding(seUTF16BE);
    F.Parser.SetCodePage(1201);
    EXPECT_EQ(F.ReadRest(), "<a>\xC3\xA9\xE4\xB8\xAD</a>");
  }

  // A UTF-16 document whose declaration names no encoding is read as UTF-8 from there on: the
  // bytes after the declaration, not the ones a whole-chunk decoding would shift in.
  TParserFixture Wide("\xFF\xFE" + Utf16(u"<?xml?><a/>", false), {}, TParserFixture::stDetect);
  Wide.Parser.ReadStringUntil("?>");
  Wide.Parser.SetEncoding(seUTF8);
  Wide.Parser.SetCodePage(65001);
  EXPECT_EQ(Wide.ReadRest(), std::string("<\0a\0/\0>\0", 8));

  // The other way the text gets shorter than the position; the rest is still read in place.
  TParserFixture Narrow(std::string("<?xml?>a\0b\0", 11), {}, TParserFixture::stDetect);
  Narrow.Parser.ReadStringUntil("?>");
  Narrow.Parser.SetEncoding(seUTF16LE);
  Narrow.Parser.SetCodePage(1200);
  EXPECT_EQ(Narrow.Parser.Position(), 7);
  EXPECT_EQ(Narrow.ReadRest(), "ab");
}

TEST(XmlParserDecoding, SetCodePageAtTheEndChangesNothing) {
  TParserFixture F("<?xml?>", {}, TParserFixture::stDetect);
  EXPECT_EQ(F.ReadRest(), "<?xml?>");
  F.Parser.SetEncoding(seUTF16LE);
  F.Parser.SetCodePage(1200);
  EXPECT_EQ(F.Parser.NextChar(), 0);
  EXPECT_TRUE(F.Parser.EndOfStream());
  EXPECT_EQ(F.Parser.Position(), 7);
}

TEST(XmlParserDecoding, BinarySignatureNeedsFiveBytes) {
  EXPECT_TRUE(TParserFixture("$BXM\x01").Parser.IsBinaryXml());
  EXPECT_FALSE(TParserFixture("$BXM").Parser.IsBinaryXml());
  EXPECT_FALSE(TParserFixture("$BXL\x01").Parser.IsBinaryXml());
  // Also from a source that delivers a byte at a time.
  EXPECT_TRUE(TParserFixture("$BXM\x01\x02", {1}).Parser.IsBinaryXml());
}

TEST(XmlParserDecoding, IllFormedUtf8BecomesReplacementCharactersAndIsReported) {
  // A stray continuation byte pair (no U+07FF), a lead byte before "/" (which survives), and a
  // well-formed euro sign that the chunk borders may cut.
  const std::string Input = "<r>\r\n\x9F\xBF\xC3/\xE2\x82\xAC</r>";
  const std::string Expected = "<r>\n\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD/\xE2\x82\xAC</r>";
  for (const std::vector<int32_t>& Pieces : cPieceSizes) {
    SCOPED_TRACE(testing::PrintToString(Pieces));
    TParserFixture F(Input, Pieces);
    EXPECT_EQ(F.ReadRest(), Expected);
    ASSERT_FALSE(F.Log.Messages.empty());
    for (const TLoggedMessage& M : F.Log.Messages)
      EXPECT_TRUE(M.Line().starts_with("warn: invalid utf-8 at line 2: ")) << M.Line();
  }
  TParserFixture Whole(Input);
  Whole.ReadRest();
  ASSERT_EQ(Whole.Log.Messages.size(), 1u);
  EXPECT_EQ(Whole.Log.Messages[0].Line(),
            "warn: invalid utf-8 at line 2: 3 byte sequences replaced by U+FFFD");
  // Well-formed text says nothing.
  TParserFixture Clean("<r>\xC3\xA9\xF0\x9F\x98\x80</r>", {1});
  Clean.ReadRest();
  EXPECT_TRUE(Clean.Log.Messages.empty());
}

TEST(XmlParserDecoding, MultiByteCodePagesDecodeAcrossChunkBorders) {
  struct TCase {
    const char* Name;
    int32_t Codepage;
    std::string Input;
    std::string Expected;
  };
  const TCase Cases[] = {
      // Katakana TE in an attribute, "Nihon" in text, and a lead byte whose trail is a blank.
      {"shift_jis", 932, "<r a='\x83\x65'>\x93\xFA\x96\x7B\r\n\x81 </r>",
       "<r a='\xE3\x83\x86'>\xE6\x97\xA5\xE6\x9C\xAC\n\xEF\xBF\xBD </r>"},
      {"ks_c_5601-1987", 949, "<r>\xC7\xD1\xB1\xDB</r>", "<r>\xED\x95\x9C\xEA\xB8\x80</r>"},
      {"big5", 950, "<r>\xA4\xA4\xA4\xE5</r>", "<r>\xE4\xB8\xAD\xE6\x96\x87</r>"},
      // Four-byte sequences: U+00E5 and U+1F600.
      {"gb18030", 54936, "<r>\x81\x30\x8A\x32\x94\x39\xFC\x36</r>",
       "<r>\xC3\xA5\xF0\x9F\x98\x80</r>"},
  };
  for (const TCase& C : Cases) {
    // Wine's conversion lacks gb18030 (Windows and iconv have it): the page is then refused.
    if (C.Codepage == 54936 && !xmlCodecFor(seAnsi, C.Codepage)) continue;
    for (const std::vector<int32_t>& Pieces : cPieceSizes) {
      SCOPED_TRACE(C.Name);
      SCOPED_TRACE(testing::PrintToString(Pieces));
      TParserFixture F(C.Input, Pieces);
      F.Parser.SetEncoding(seAnsi);
      F.Parser.SetCodePage(C.Codepage);
      EXPECT_EQ(F.ReadRest(), C.Expected);
    }
  }
}

TEST(XmlParserDecoding, BytesACodePageLeavesUndefinedReadAsCharactersOfTheirOwn) {
  // windows-1252 defines neither 81, 8D, 8F, 90 nor 9D; each reads as the C1 control of its
  // number, which writes back as the byte.
  TParserFixture F("<r>\x81\x8D\x8F\x90\x9D\x80</r>");
  F.Parser.SetEncoding(seAnsi);
  F.Parser.SetCodePage(1252);
  const std::string Text = F.ReadRest();
  EXPECT_EQ(Text, "<r>\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xE2\x82\xAC</r>");
  EXPECT_EQ(xmlUtf8ToCodepage(Text, 1252), "<r>\x81\x8D\x8F\x90\x9D\x80</r>");
}

}  // namespace
}  // namespace xml
