// File names are UTF-8 throughout the library; the system must see the same name, whatever
// its own file-name encoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"
#include "xml/io/Streams.h"

namespace xml {
namespace {

TEST(FileStream, AUtf8FileNameNamesTheSameFileForTheSystem) {
  TTempDir Dir;
  // Latin, a euro sign, Japanese and a character beyond the 16-bit range.
  const std::string Name =
      "\xC3\x9C"
      "bersicht \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.xml";
  { TFileStream(Dir.File(Name), fmCreate).WriteBuffer("<a/>", 4); }

  int Found = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path())) {
    const std::u8string Listed = Entry.path().filename().u8string();
    EXPECT_EQ(std::string(Listed.begin(), Listed.end()), Name);
    ++Found;
  }
  EXPECT_EQ(Found, 1);
  EXPECT_EQ(TFileStream(Dir.File(Name), fmOpenReadShareDenyWrite).Size(), 4);
}

}  // namespace
}  // namespace xml
