// The POSIX side of code-page conversion: iconv knows most IBM and Windows pages as "CP" and their
// number, so a page needs no row of its own in the library's iconv name table to convert.
#include <gtest/gtest.h>

#include "xml/encoding/Encodings.h"

namespace xml {
namespace {

TEST(CodepagePlatform, AnUnlistedPageIsAskedForByItsCpName) {
  // The Ukrainian DOS page, which the name table does not list: 0xF2 is U+0490.
  EXPECT_EQ(xmlCodepageToUtf8("\xF2", 1125), "\xD2\x90");
  EXPECT_EQ(xmlUtf8ToCodepage("\xD2\x90", 1125), "\xF2");
  // A number no platform knows converts ASCII only.
  EXPECT_EQ(xmlCodepageToUtf8("a\xF2", 59999), "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace xml
