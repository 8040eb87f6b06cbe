#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/encoding/Encodings.h"

namespace xml {
namespace {

TEST(CharsetToCodepage, FindsTheFirstRowIgnoringCase) {
  const std::vector<std::pair<std::string, int32_t>> Cases = {
      {"UTF-8", 65001},
      {"utf-8", 65001},
      {"Windows-1252", 1252},
      {"ISO-8859-15", 28605},
      {"iso-2022-jp", 50220},  // listed twice; the upper row wins
      {"euc-jp", 20932},       // "EUC-JP" is listed above "euc-jp"
      {"IBM037", 37},
      {"ASMO-449+", 709},
      {"BCON V4", 709},
      {"x-iscii-pa", 57011},
      {"unicodeFFFE", 1201},
      // Not in the table but common in declarations: the byte orders of UTF-16.
      {"UTF-16LE", 1200},
      {"utf-16be", 1201},
      {"Utf-16Be", 1201},
      {"utf-16 ", -1},  // no trimming
      {"utf", -1},
      {"no-such-charset", -1},
      {"\xC5\xBFhift_jis", -1},  // a long s is no 's', even though it folds to 'S'
  };
  for (const auto& [Name, Codepage] : Cases)
    EXPECT_EQ(xmlCharsetToCodepage(Name, -1), Codepage) << Name;
  EXPECT_EQ(xmlCharsetToCodepage("", 65001), 65001);
  EXPECT_EQ(xmlCharsetToCodepage("", 0), 0);
}

TEST(CharsetToStringEncoding, MapsTheUnicodePagesAndDefaultsToUtf8) {
  const std::vector<std::pair<std::string, TStringEncoding>> Cases = {
      {"utf-16", seUTF16LE},       {"UTF-16", seUTF16LE}, {"uTf-16", seUTF16LE},
      {"unicodeFFFE", seUTF16BE},  {"utf-8", seUTF8},     {"windows-1252", seAnsi},
      {"iso-8859-1", seAnsi},      {"utf-32", seAnsi},    {"utf-32BE", seAnsi},
      {"no-such-charset", seUTF8}, {"", seUTF8},          {"UTF-16LE", seUTF16LE},
      {"utf-16be", seUTF16BE},
  };
  for (const auto& [Name, Encoding] : Cases)
    EXPECT_EQ(xmlCharsetToStringEncoding(Name), Encoding) << Name;
}

// The name a document writes into its declaration must select its encoding again on reading.
TEST(StringEncodingCharsets, DecodableEncodingsReadBackFromTheirOwnName) {
  for (TStringEncoding Encoding : {seUTF8, seUTF16BE, seUTF16LE}) {
    EXPECT_EQ(xmlCharsetToStringEncoding(cStringEncodingCharsets[Encoding]), Encoding);
    EXPECT_EQ(xmlCharsetToCodepage(cStringEncodingCharsets[Encoding], 0),
              cStringEncodingCodepages[Encoding]);
  }
}

TEST(CodepageInfo, IsOrderedByCodepageWithTheFirstOfSharedPagesOnTop) {
  ASSERT_EQ(cCodepageInfo.size(), 143u);
  EXPECT_EQ(cCodepageInfo.front().Name, "IBM037");
  EXPECT_EQ(cCodepageInfo.back().Name, "utf-8");
  for (size_t I = 1; I < cCodepageInfo.size(); ++I)
    EXPECT_LE(cCodepageInfo[I - 1].Codepage, cCodepageInfo[I].Codepage) << "row " << I;
  // A search by code page finds the upper of two rows that share one.
  const auto Found = std::find_if(cCodepageInfo.begin(), cCodepageInfo.end(),
                                  [](const TCodepageInfo& Row) { return Row.Codepage == 709; });
  ASSERT_NE(Found, cCodepageInfo.end());
  EXPECT_EQ(Found->Name, "ASMO-449+");
}

// Returns the row a stream starting with Start selects: the first whose significant bytes match.
int FirstMatchingRow(const std::array<uint8_t, 4>& Start) {
  for (size_t Row = 0; Row < cBomInfo.size(); ++Row)
    if (std::equal(cBomInfo[Row].BOM.begin(), cBomInfo[Row].BOM.begin() + cBomInfo[Row].Len,
                   Start.begin()))
      return int(Row);
  return -1;
}

// No row hides behind an earlier one: the order lets every pattern be recognised.
TEST(BomInfo, EveryRowIsReachableInTableOrder) {
  for (size_t Row = 0; Row < cBomInfo.size(); ++Row) {
    std::array<uint8_t, 4> Start = {'x', 'x', 'x', 'x'};
    std::copy(cBomInfo[Row].BOM.begin(), cBomInfo[Row].BOM.begin() + cBomInfo[Row].Len,
              Start.begin());
    EXPECT_EQ(FirstMatchingRow(Start), int(Row));
  }
  // A UTF-16LE mark followed by two zero bytes announces UTF-32LE, not UTF-16LE.
  EXPECT_EQ(cBomInfo[size_t(FirstMatchingRow({0xFF, 0xFE, 0x00, 0x00}))].Encoding, seUTF32LE);
  EXPECT_EQ(cBomInfo[size_t(FirstMatchingRow({0xFF, 0xFE, 0x3C, 0x00}))].Encoding, seUTF16LE);
  EXPECT_EQ(cBomInfo[size_t(FirstMatchingRow({0xEF, 0xBB, 0xBF, 0x3C}))].HasBOM, true);
  EXPECT_EQ(cBomInfo[size_t(FirstMatchingRow({'<', '?', 'x', 'm'}))].HasBOM, false);
}

}  // namespace
}  // namespace xml
