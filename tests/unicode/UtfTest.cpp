#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "xml/unicode/Utf.h"

namespace xml {
namespace {

// Copies the text into a heap block of exactly its size, so the sanitizer catches any read past
// the count the routine was given.
std::unique_ptr<char[]> ExactCopy(const std::string& S) {
  auto Block = std::make_unique<char[]>(S.size());
  std::copy(S.begin(), S.end(), Block.get());
  return Block;
}

struct TUtf16Case {
  std::u16string Source;
  std::string Expected;
};

TEST(Utf16ToUtf8, EncodesAndNormalisesLineEnds) {
  const std::vector<TUtf16Case> Cases = {
      {u"a\r\nb", "a\nb"},
      {u"a\rb", "a\nb"},
      {u"a\r\r\nb", "a\n\nb"},
      {u"a\nb", "a\nb"},
      {u"\r\u00E9\n", "\n\xC3\xA9\n"},  // an LF after a non-ASCII character stays
      {u"\u00E9", "\xC3\xA9"},
      {u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      // Runs long enough for the word-at-a-time path, with a line end inside and at the edges.
      {u"abcdefgh\r\nijklmnop", "abcdefgh\nijklmnop"},
      {u"abc\rdefghijk\r", "abc\ndefghijk\n"},
      {u"\nabcdefg", "\nabcdefg"},
      {u"", ""},
  };
  for (const TUtf16Case& Case : Cases)
    EXPECT_EQ(xmlUtf16ToUtf8(Case.Source), Case.Expected)
        << "source of " << Case.Source.size() << " units";
}

TEST(Utf16ToUtf8, SurrogatePairBecomesOneFourByteSequence) {
  const std::vector<TUtf16Case> Cases = {
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {u"\xD800\xDC00", "\xF0\x90\x80\x80"},
      {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
      {u"x\xD83D\xDE00y", "x\xF0\x9F\x98\x80y"},
      // Halves that do not form a pair are written on their own, three bytes each.
      {u"\xD83Dx", "\xED\xA0\xBDx"},
      {u"\xDE00", "\xED\xB8\x80"},
      {u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},
      {u"\xD83D\xD83D\xDE00", "\xED\xA0\xBD\xF0\x9F\x98\x80"},
  };
  for (const TUtf16Case& Case : Cases) EXPECT_EQ(xmlUtf16ToUtf8(Case.Source), Case.Expected);
}

TEST(Utf16ToUtf8, PiecesWithSharedStateGiveTheWholeResult) {
  const std::u16string Source = u"ab\r\ncd\r\r\nef\u00E9\r\n\u20AC\rgh\n\r";
  const std::string Whole = xmlUtf16ToUtf8(Source);
  EXPECT_EQ(Whole, "ab\ncd\n\nef\xC3\xA9\n\xE2\x82\xAC\ngh\n\n");
  for (size_t Split = 0; Split <= Source.size(); ++Split) {
    std::string Out(Source.size() * 3, '\0');
    bool LastWasCR = false;
    int32_t N = xmlUtf16ToUtf8Buffer(Source.data(), Out.data(), int32_t(Split), LastWasCR);
    N += xmlUtf16ToUtf8Buffer(Source.data() + Split, Out.data() + N, int32_t(Source.size() - Split),
                              LastWasCR);
    Out.resize(size_t(N));
    EXPECT_EQ(Out, Whole) << "split at " << Split;
    EXPECT_TRUE(LastWasCR);  // the source ends in CR
  }
}

TEST(Utf16ToUtf8, CarriedCRSwallowsTheLFThatStartsTheNextPiece) {
  char Out[16];
  bool LastWasCR = false;
  std::string Result;
  Result.append(Out, size_t(xmlUtf16ToUtf8Buffer(u"a\r", Out, 2, LastWasCR)));
  EXPECT_TRUE(LastWasCR);
  Result.append(Out, size_t(xmlUtf16ToUtf8Buffer(u"\nb", Out, 2, LastWasCR)));
  EXPECT_FALSE(LastWasCR);
  EXPECT_EQ(Result, "a\nb");
  EXPECT_EQ(xmlUtf16ToUtf8Buffer(u"x", Out, 0, LastWasCR), 0);
}

struct TUtf8Case {
  std::string Source;
  std::u16string Expected;
};

TEST(Utf8ToUtf16, DecodesAndReplacesIllFormedSequences) {
  // Each maximal subpart of an ill-formed sequence (a stray byte, or a start up to the byte
  // that breaks it) becomes one U+FFFD; the breaking byte is read again on its own.
  const std::vector<TUtf8Case> Cases = {
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"a\r\nb", u"a\r\nb"},  // no line-end handling in this direction
      {"abcdefghijklmnop\xC3\xA9q", u"abcdefghijklmnop\u00E9q"},
      {"\xC3\x28", u"\uFFFD("},
      {"\xC3\x28z", u"\uFFFD(z"},
      {"\xC3", u"\uFFFD"},  // cut off by the end
      {"a\xE2\x82", u"a\uFFFD"},
      {"\xE2\x28"
       "AB",
       u"\uFFFD(AB"},
      // Overlong forms would smuggle ASCII (here '<' and NUL) past checks made on UTF-8 text.
      {"\xC0\xBC"
       "a",
       u"\uFFFD\uFFFDa"},
      {"\xC1\xBF", u"\uFFFD\uFFFD"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},
      {"\xE0\x80\xBC", u"\uFFFD\uFFFD\uFFFD"},
      {"\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD"},
      {"\x80\xBC", u"\uFFFD\uFFFD"},
      {"\xA0\x80\xBC", u"\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x80\x80\xBC", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      // Stray continuation bytes are no lead bytes: they invent no character.
      {"\x85\x80", u"\uFFFD\uFFFD"},
      {"\x9F\xBF", u"\uFFFD\uFFFD"},
      {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      // A stray lead byte does not take the next character with it.
      {"\xC3/>", u"\uFFFD/>"},
  };
  for (const TUtf8Case& Case : Cases)
    EXPECT_EQ(xmlUtf8ToUtf16(Case.Source), Case.Expected) << "source of " << Case.Source.size();
}

TEST(Utf8ToUtf16, FourByteSequencesBecomeSurrogatePairs) {
  const std::vector<TUtf8Case> Cases = {
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"\xF0\x90\x80\x80", u"\xD800\xDC00"},
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"a\xF0\x9F\x98\x80z", u"a\xD83D\xDE00z"},
      // The form older writers produced, one 3-byte sequence per half, still reads back.
      {"\xED\xA0\xBD\xED\xB8\x80", u"\xD83D\xDE00"},
      {"\xED\xA0\xBD", u"\xD83D"},
      // Beyond U+10FFFF, overlong, cut off or broken: replaced.
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF7\xBF\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xF0\x9F\x28x", u"\uFFFD(x"},
  };
  for (const TUtf8Case& Case : Cases)
    EXPECT_EQ(xmlUtf8ToUtf16(Case.Source), Case.Expected) << "source of " << Case.Source.size();
}

TEST(Utf8ToUtf16, NeverReadsPastTheCount) {
  const std::string Source = "ab\xE2\x82\xAC";
  auto Exact = ExactCopy(Source);
  char16_t Out[8];
  ASSERT_EQ(xmlUtf8ToUtf16Buffer(Exact.get(), Out, 4), 3);  // the euro sign is cut off
  EXPECT_EQ(std::u16string(Out, 3), u"ab\uFFFD");
  ASSERT_EQ(xmlUtf8ToUtf16Buffer(Exact.get(), Out, 5), 3);
  EXPECT_EQ(Out[2], u'\u20AC');
  EXPECT_EQ(xmlUtf8ToUtf16Buffer(Exact.get(), Out, -1), 0);
}

// Every scalar value survives the trip through UTF-8, and the UTF-8 is exactly as long as the
// standard encoding, which catches a pair written as two 3-byte sequences.
TEST(Utf16AndUtf8, EveryCharacterRoundTrips) {
  std::u16string All;
  size_t Utf8Length = 0;
  for (char32_t Code = 0x80; Code <= 0x10FFFF; ++Code) {
    if (Code >= 0xD800 && Code <= 0xDFFF) continue;
    if (Code < 0x10000) {
      All += char16_t(Code);
      Utf8Length += Code < 0x800 ? 2 : 3;
    } else {
      All += char16_t(0xD800 + ((Code - 0x10000) >> 10));
      All += char16_t(0xDC00 + ((Code - 0x10000) & 0x3FF));
      Utf8Length += 4;
    }
  }
  const std::string Utf8 = xmlUtf16ToUtf8(All);
  EXPECT_EQ(Utf8.size(), Utf8Length);
  EXPECT_TRUE(xmlUtf8ToUtf16(Utf8) == All);
}

TEST(CopyUtf8, NormalisesLineEndsAndKeepsOtherBytes) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"a\r\nb", "a\nb"},
      {"a\rb", "a\nb"},
      {"a\r\r\nb", "a\n\nb"},
      {"\xC3\xA9\r\n\xE2\x82\xAC", "\xC3\xA9\n\xE2\x82\xAC"},
      {"\xFF\xC3(\x80", "\xFF\xC3(\x80"},  // copied as is, well-formed or not
      {"0123456789abcdef\r\n0123456789abcdef", "0123456789abcdef\n0123456789abcdef"},
  };
  for (const auto& [Source, Expected] : Cases) {
    auto Exact = ExactCopy(Source);
    std::string Out(Source.size(), '\0');
    bool LastWasCR = false;
    Out.resize(
        size_t(xmlCopyUtf8Buffer(Exact.get(), Out.data(), int32_t(Source.size()), LastWasCR)));
    EXPECT_EQ(Out, Expected);
  }
}

TEST(CopyUtf8, PiecesWithSharedStateGiveTheWholeResult) {
  const std::string Source = "abcdefghij\r\nklm\r\r\nno\xC3\xA9\rpqrstuvwxyz\n\r";
  const std::string Whole = "abcdefghij\nklm\n\nno\xC3\xA9\npqrstuvwxyz\n\n";
  for (size_t Split = 0; Split <= Source.size(); ++Split) {
    std::string Out(Source.size(), '\0');
    bool LastWasCR = false;
    int32_t N = xmlCopyUtf8Buffer(Source.data(), Out.data(), int32_t(Split), LastWasCR);
    N += xmlCopyUtf8Buffer(Source.data() + Split, Out.data() + N, int32_t(Source.size() - Split),
                           LastWasCR);
    Out.resize(size_t(N));
    EXPECT_EQ(Out, Whole) << "split at " << Split;
  }
}

TEST(Utf8SequenceLength, FollowsTheLeadAndItsContinuationBytes) {
  const std::vector<std::pair<std::string, int32_t>> Cases = {
      {"A", 1},        {"\x80", 1},         {"\xBF\x80", 1},         {"\xC3\xA9", 2},
      {"\xC3\x28", 1}, {"\xE2\x82\xAC", 3}, {"\xE2\x82\x41", 1},     {"\xF0\x9F\x98\x80", 4},
      {"\xF0\x41", 1}, {"\xF0\x9F\x98", 1}, {"\xF8\x80\x80\x80", 1}, {"\xFF", 1},
  };
  for (const auto& [Text, Length] : Cases) {
    EXPECT_EQ(xmlUtf8SequenceLength(Text.c_str()), Length) << Text.size() << " bytes";
    auto Exact = ExactCopy(Text);
    EXPECT_EQ(xmlUtf8SequenceLength(Exact.get(), int32_t(Text.size())), Length);
  }
  // The bounded form treats a sequence that runs past its count as cut off.
  EXPECT_EQ(xmlUtf8SequenceLength("\xE2\x82\xAC", 2), 1);
  EXPECT_EQ(xmlUtf8SequenceLength("\xF0\x9F\x98\x80", 3), 1);
}

TEST(ApplyEolStyle, TurnsLineFeedsIntoTheStyle) {
  struct TCase {
    std::string Source;
    TEolStyle Style;
    std::string Expected;
  };
  const std::vector<TCase> Cases = {
      {"a\nb", esCRLF, "a\r\nb"},
      {"a\nb", esCR, "a\rb"},
      {"a\nb", esLF, "a\nb"},
      {"\n\n", esCRLF, "\r\n\r\n"},
      {"\na\n", esCR, "\ra\r"},
      {"no line end", esCRLF, "no line end"},
      {"no line end", esCR, "no line end"},
      {"", esCRLF, ""},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(xmlApplyEolStyle(Case.Source, Case.Style), Case.Expected)
        << Case.Source << " style " << int(Case.Style);
}

}  // namespace
}  // namespace xml
