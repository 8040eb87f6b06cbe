#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "xml/encoding/Encodings.h"

namespace xml {
namespace {

struct TKnownBytes {
  int32_t Codepage;
  std::string Bytes;
  std::string Utf8;
};

// A few bytes of each page whose characters are known, checked in both directions.
const std::vector<TKnownBytes> kKnownBytes = {
    {437, "\x80\xE1\xB0", "Çß░"},
    {850, "\x80\x9B\xD5", "Çøı"},
    {866, "\x80\xA0\xF0", "АаЁ"},
    {1250, "\x8A\xB9\xE8", "Šąč"},
    {1251, "\xC0\xFF\x88", "Ая€"},
    {1252, "\x80\xE9\x9F", "€éŸ"},
    {1253, "\xC1\xE1\xA2", "ΑαΆ"},
    {10000, "\x80\x8E\xA5", "Äé•"},
    {20866, "\xC1\xE1\xA3", "аАё"},
    {28591, "\xE9\xFF\x80", "éÿ\xC2\x80"},
    {28592, "\xA1\xB1\xE8", "Ąąč"},
    {28595, "\xB0\xA1\xF0", "АЁ№"},
    {28605, "\xA4\xBC\xE9", "€Œé"},
    {37, "\x9F", "¤"},
    {1255, "\xE0", "א"},  // a base letter that may take a following point
};

TEST(CodepageToUtf8, DecodesKnownBytes) {
  for (const TKnownBytes& Row : kKnownBytes)
    EXPECT_EQ(xmlCodepageToUtf8(Row.Bytes, Row.Codepage), Row.Utf8) << "code page " << Row.Codepage;
  // EBCDIC keeps its letters on high bytes; low bytes are read as ASCII all the same.
  EXPECT_EQ(xmlCodepageToUtf8("\x81\xC1\xF0-a", 37), "aA0-a");
}

TEST(Utf8ToCodepage, EncodesKnownCharacters) {
  for (const TKnownBytes& Row : kKnownBytes) {
    bool DefaultUsed = true;
    std::string Out(Row.Utf8.size(), '\0');
    Out.resize(size_t(xmlUtf8ToCodepageBuffer(Row.Utf8.data(), Out.data(), Row.Codepage,
                                              DefaultUsed, int32_t(Row.Utf8.size()))));
    EXPECT_EQ(Out, Row.Bytes) << "code page " << Row.Codepage;
    EXPECT_FALSE(DefaultUsed) << "code page " << Row.Codepage;
  }
  // A character that EBCDIC keeps on a low byte still finds it.
  EXPECT_EQ(xmlUtf8ToCodepage("é", 37), "\x51");
}

// Every byte a page defines comes back as itself, so the two directions agree byte for byte.
TEST(Codepages, DefinedHighBytesRoundTrip) {
  for (const TKnownBytes& Row : kKnownBytes) {
    int Defined = 0;
    for (int B = 0x80; B < 0x100; ++B) {
      const std::string Byte(1, char(B));
      const std::string Utf8 = xmlCodepageToUtf8(Byte, Row.Codepage);
      ASSERT_FALSE(Utf8.empty());
      if (Utf8 == "\xEF\xBF\xBD" || uint8_t(Utf8[0]) < 0x80) continue;  // undefined, or ASCII
      ++Defined;
      EXPECT_EQ(xmlUtf8ToCodepage(Utf8, Row.Codepage), Byte)
          << "code page " << Row.Codepage << " byte " << B;
    }
    // A page the platform failed to load would define none.
    EXPECT_GT(Defined, 40) << "code page " << Row.Codepage;
  }
}

TEST(CodepageToUtf8, NormalisesLineEndsAroundHighBytes) {
  EXPECT_EQ(xmlCodepageToUtf8("\r\x80\n", 1252), "\n\xE2\x82\xAC\n");
  EXPECT_EQ(xmlCodepageToUtf8("a\r\nb\rc\r\r\nd", 1252), "a\nb\nc\n\nd");
  EXPECT_EQ(xmlCodepageToUtf8("0123456789\r\n0123456789", 1252), "0123456789\n0123456789");

  const std::string Source = "ab\r\n\xE9\r\r\ncdefghijk\x80\r";
  const std::string Whole = xmlCodepageToUtf8(Source, 1252);
  EXPECT_EQ(Whole, "ab\n\xC3\xA9\n\ncdefghijk\xE2\x82\xAC\n");
  for (size_t Split = 0; Split <= Source.size(); ++Split) {
    std::string Out(Source.size() * 3, '\0');
    bool LastWasCR = false;
    int32_t N = xmlCodepageToUtf8Buffer(Source.data(), Out.data(), 1252, LastWasCR, int32_t(Split));
    N += xmlCodepageToUtf8Buffer(Source.data() + Split, Out.data() + N, 1252, LastWasCR,
                                 int32_t(Source.size() - Split));
    Out.resize(size_t(N));
    EXPECT_EQ(Out, Whole) << "split at " << Split;
  }
}

TEST(CodepageToUtf8, UnconvertibleBytesBecomeReplacementCharacters) {
  // The page defines 0x80 but not 0x81, which reads as the control character U+0081 on every
  // platform (as Windows reads it) and so writes back as itself; an unknown page defines no
  // high byte at all.
  EXPECT_EQ(xmlCodepageToUtf8("\x80\x81", 1253), "\xE2\x82\xAC\xC2\x81");
  EXPECT_EQ(xmlUtf8ToCodepage("\xE2\x82\xAC\xC2\x81", 1253), "\x80\x81");
  EXPECT_EQ(xmlCodepageToUtf8("a\xE9z", 12345), "a\xEF\xBF\xBDz");
  EXPECT_EQ(xmlCodepageToUtf8("a\xE9z", -7), "a\xEF\xBF\xBDz");
  EXPECT_EQ(xmlCodepageToUtf8("a\xE9z", 1200), "a\xEF\xBF\xBDz");
  // Double-byte pages convert byte by byte: single-byte characters come through, a lone lead
  // byte does not.
  EXPECT_EQ(xmlCodepageToUtf8("\xB1", 932), "ｱ");
#ifdef _WIN32
  // Windows gives a lone lead byte the page's default character, U+30FB for page 932.
  EXPECT_EQ(xmlCodepageToUtf8("\x82", 932), "\xE3\x83\xBB");
#else
  EXPECT_EQ(xmlCodepageToUtf8("\x82", 932), "\xEF\xBF\xBD");
#endif
}

TEST(Utf8ToCodepage, ReplacesWhatThePageCannotHold) {
  struct TCase {
    std::string Source;
    int32_t Codepage;
    std::string Expected;
    bool DefaultUsed;
  };
  const std::vector<TCase> Cases = {
      {"\xE2\x82\xACx", 1252, "\x80x", false},
      {"plain ascii text", 1252, "plain ascii text", false},
      {"\xE2\x98\x83\xE2\x82\xAC", 1252, "?\x80",
       true},                                          // a later clean character does not clear it
      {"\xF0\x9F\x98\x80!", 1252, "?!", true},         // beyond the BMP: one '?' per character
      {"\xED\xA0\xBD\xED\xB8\x80", 1252, "??", true},  // the same, in the old two-part form
      {"\xC3(", 1252, "?(", true},                     // broken sequence: the '(' survives
      {"\xC0\xBC", 1252, "??", true},                  // overlong '<' is no '<'
      {"\x80\xE2\x82", 1252, "??", true},              // a stray byte, then a cut sequence
      {"\xEF\xBF\xBD", 1252, "?", true},
      {"\xC3\xA9", 12345, "?", true},  // unknown page
      {"\xE2\x82\xAC", 28591, "?", true},
      {"\xE2\x82\xAC", 28605, "\xA4", false},
  };
  for (const TCase& Case : Cases) {
    bool DefaultUsed = !Case.DefaultUsed;
    std::string Out(Case.Source.size(), '\0');
    Out.resize(size_t(xmlUtf8ToCodepageBuffer(Case.Source.data(), Out.data(), Case.Codepage,
                                              DefaultUsed, int32_t(Case.Source.size()))));
    EXPECT_EQ(Out, Case.Expected) << Case.Source;
    EXPECT_EQ(DefaultUsed, Case.DefaultUsed) << Case.Source;
    EXPECT_EQ(xmlUtf8ToCodepage(Case.Source, Case.Codepage), Case.Expected);
  }
}

TEST(Utf8ToCodepage, NeverReadsPastTheCount) {
  const std::string Source = "a\xE2\x82\xAC";
  auto Exact = std::make_unique<char[]>(Source.size());
  std::copy(Source.begin(), Source.end(), Exact.get());
  char Out[4];
  bool DefaultUsed = false;
  // The euro sign is cut after two bytes: they become one default character.
  ASSERT_EQ(xmlUtf8ToCodepageBuffer(Exact.get(), Out, 1252, DefaultUsed, 3), 2);
  EXPECT_EQ(std::string(Out, 2), "a?");
  EXPECT_TRUE(DefaultUsed);
  EXPECT_EQ(xmlUtf8ToCodepageBuffer(Exact.get(), Out, 1252, DefaultUsed, 0), 0);
  EXPECT_FALSE(DefaultUsed);
}

}  // namespace
}  // namespace xml
