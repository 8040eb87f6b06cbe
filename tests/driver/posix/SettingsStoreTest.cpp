// The settings store of the POSIX platform: one text file per key under $XDG_CONFIG_HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "driver/platform/posix/PosixPlatform.h"
#include "tests/driver/FakePlatform.h"
#include "tests/driver/SettingsKeyChecks.h"
#include "tests/support/TempDir.h"

namespace taskhelper {
namespace {

constexpr char16_t kKeyPath[] = u"\\Software\\Morvek\\Quorvane";

// A settings store of its own in a fresh folder, for the length of one test.
class PosixSettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* Old = std::getenv("XDG_CONFIG_HOME");
    if (Old) SavedConfigHome = Old;
    ::setenv("XDG_CONFIG_HOME", Dir.Path().c_str(), 1);
  }
  void TearDown() override {
    if (SavedConfigHome)
      ::setenv("XDG_CONFIG_HOME", SavedConfigHome->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }

  std::string KeyFile() const { return Dir.Path() + "/taskhelper/Software/Morvek/Quorvane.key"; }
  void WriteKeyFile(const std::string& AContent) {
    std::filesystem::create_directories(std::filesystem::path(KeyFile()).parent_path());
    std::ofstream(KeyFile(), std::ios::binary | std::ios::trunc) << AContent;
  }
  std::string KeyFileContent() const {
    std::ifstream In(KeyFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }
  std::unique_ptr<ISettingsKey> Open(const std::u16string& APath = kKeyPath) {
    return Platform.OpenSettingsKey(APath);
  }

  xml::TTempDir Dir;
  std::optional<std::string> SavedConfigHome;
  char* Arguments[2] = {const_cast<char*>("taskhelper"), nullptr};
  TPosixPlatform Platform{1, Arguments};
};

// What ReadInteger makes of a value, or the message it raises.
std::string ReadResult(ISettingsKey& AKey) {
  try {
    return std::to_string(AKey.ReadInteger(u"Autostart"));
  } catch (const ERegistryException& Error) {
    return Error.what();
  }
}

TEST_F(PosixSettingsStore, ADwordIsExactlyEightHexadecimalDigitsWhateverTheLineEnd) {
  const std::string Refused = "Invalid data type for 'Autostart'";
  struct TCase {
    const char* Data;
    std::string Expected;
  };
  const TCase Cases[] = {
      {"dword:00000001", "1"},     {"dword:0000abCD", "43981"},  {"dword:ffffffff", "-1"},
      {"dword:-0000001", Refused}, {"dword:+0000001", Refused},  {"dword: 0000000", Refused},
      {"dword:0x000001", Refused}, {"dword:0000001", Refused},   {"dword:000000001", Refused},
      {"dword:0000000g", Refused}, {"dword:00000001 ", Refused}, {"\"1\"", Refused},
  };
  for (const char* LineEnd : {"\n", "\r\n"}) {
    for (const TCase& Case : Cases) {
      WriteKeyFile(std::string("; settings") + LineEnd + "\"autostart\"=" + Case.Data + LineEnd +
                   "\"Other\"=dword:00000007" + LineEnd);
      const auto Key = Open();
      EXPECT_TRUE(Key->ValueExists(u"Autostart")) << Case.Data;
      EXPECT_EQ(ReadResult(*Key), Case.Expected)
          << Case.Data << (LineEnd[0] == '\r' ? " with CR LF" : " with LF");
    }
  }
}

TEST_F(PosixSettingsStore, AMissingValueDoesNotExistAndCannotBeRead) {
  for (const char* Content : {"", "\"Autostartx\"=dword:00000001\n", "Autostart=dword:00000001\n",
                              "; \"Autostart\"=dword:00000001\n"}) {
    WriteKeyFile(Content);
    const auto Key = Open();
    EXPECT_FALSE(Key->ValueExists(u"Autostart")) << Content;
    EXPECT_EQ(ReadResult(*Key), "Invalid data type for 'Autostart'") << Content;
  }
}

TEST_F(PosixSettingsStore, AWriteChangesOnlyItsOwnLine) {
  struct TCase {
    std::string Before, After;
  };
  const TCase Cases[] = {
      // Lines the store does not understand stay, in place, byte for byte, CR LF included.
      {"; written by "
       "hand\r\n\r\n[Section]\r\n\"AUTOSTART\"=dword:00000000\r\n\"Folder\"=\"C:\\\\x\"\r\n",
       "; written by "
       "hand\r\n\r\n[Section]\r\n\"AUTOSTART\"=dword:00000001\r\n\"Folder\"=\"C:\\\\x\"\r\n"},
      {"\"Autostart\"=dword:-0000001\n  indented text\n",
       "\"Autostart\"=dword:00000001\n  indented text\n"},
      // A new value goes last, with the file's own line end.
      {"; comment\r\n\"Other\"=hex:01",
       "; comment\r\n\"Other\"=hex:01\r\n\"Autostart\"=dword:00000001\r\n"},
      {"garbage without line end", "garbage without line end\n\"Autostart\"=dword:00000001\n"},
      {"", "\"Autostart\"=dword:00000001\n"},
      // The first value of a name is the one read, so it is the one written.
      {"\"Autostart\"=dword:00000000\n\"Autostart\"=dword:00000002\n",
       "\"Autostart\"=dword:00000001\n\"Autostart\"=dword:00000002\n"},
  };
  for (const TCase& Case : Cases) {
    WriteKeyFile(Case.Before);
    Open()->WriteInteger(u"Autostart", 1);
    EXPECT_EQ(KeyFileContent(), Case.After) << Case.Before;
    EXPECT_EQ(ReadResult(*Open()), "1") << Case.Before;
    EXPECT_FALSE(std::filesystem::exists(KeyFile() + ".tmp"));
  }
}

TEST_F(PosixSettingsStore, AKeyThatCannotBeOpenedIsEmptyAndRefusesWrites) {
  // The store's folder is taken by a file.
  std::ofstream(Dir.File("taskhelper")) << "not a folder";
  ExpectEmptyAndRefusingWrites(*Open());
}

TEST_F(PosixSettingsStore, KeyPathsStayInsideTheStore) {
  struct TCase {
    const char16_t* Path;
    const char* File;  // below <store>/taskhelper
  };
  const TCase Cases[] = {
      {u"\\Software\\Morvek\\Quorvane", "Software/Morvek/Quorvane.key"},
      {u"Software\\\\Morvek\\", "Software/Morvek.key"},
      {u"\\..\\..\\outside", "outside.key"},
      {u"\\a/..\\.\\b", "b.key"},
      {u"\\", "root.key"},
  };
  for (const TCase& Case : Cases) {
    Open(Case.Path)->WriteInteger(u"Autostart", 1);
    EXPECT_TRUE(std::filesystem::exists(Dir.Path() + "/taskhelper/" + Case.File))
        << Narrow(Case.Path);
  }
  EXPECT_FALSE(std::filesystem::exists(Dir.Path() + "/outside.key"));
}

}  // namespace
}  // namespace taskhelper
