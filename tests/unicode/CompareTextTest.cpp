#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/unicode/Utf.h"

namespace xml {
namespace {

int Sign(int32_t Value) {
  return (Value > 0) - (Value < 0);
}

TEST(Utf8CompareText, OrdersOrdinallyAfterFoldingToUpperCase) {
  struct TCase {
    std::string A;
    std::string B;
    int Expected;
  };
  const std::vector<TCase> Cases = {
      {"", "", 0},
      {"abc", "ABC", 0},
      {"Task", "tASK", 0},
      {"", "a", -1},
      {"ab", "abc", -1},
      {"abc", "ABD", -1},
      {"_", "a", 1},  // '_' (0x5F) sorts after 'A' (0x41): folding is to upper case
      {"_", "Z", 1},
      {"[", "a", 1},
      {"@", "a", -1},
      {"a1", "A1", 0},
      // Latin-1 letters fold like ASCII ones and sort after all of ASCII.
      {"\xC3\xA9", "\xC3\x89", 0},  // é, É
      {"r\xC3\xA9sum\xC3\xA9", "R\xC3\x89SUM\xC3\x89", 0},
      {"\xC3\xBF", "\xC5\xB8", 0},  // ÿ, Ÿ
      {"\xC3\xA0", "\xC3\x80", 0},  // à, À
      {"z", "\xC3\xA9", -1},
      {"\xC3\xA9", "f", 1},
      {"ab\xC3\xA9", "AB", 1},
      {"AB", "ab\xC3\xA9", -1},
      {"\xC3\xA9"
       "a",
       "\xC3\x89"
       "B",
       -1},
      {"\xCE\xB1", "\xCE\x91", 0},  // Greek alpha
      {"\xD0\xB4", "\xD0\x94", 0},  // Cyrillic de
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 0},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81", -1},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(Sign(xmlUtf8CompareText(Case.A, Case.B)), Case.Expected) << Case.A << " / " << Case.B;
    EXPECT_EQ(Sign(xmlUtf8CompareText(Case.B, Case.A)), -Case.Expected)
        << Case.B << " / " << Case.A;
  }
}

// Names are not NUL-terminated views of longer texts; only their own bytes count.
TEST(Utf8CompareText, LooksOnlyAtTheGivenBytes) {
  const std::string Text = "nameX";
  EXPECT_EQ(xmlUtf8CompareText(std::string_view(Text.data(), 4), "NAME"), 0);
  EXPECT_LT(xmlUtf8CompareText(std::string_view(Text.data(), 4), "NAMEX"), 0);
}

}  // namespace
}  // namespace xml
