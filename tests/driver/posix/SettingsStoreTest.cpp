// The settings store of the POSIX platform: one text file per key under $XDG_CONFIG_HOME.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
      {"dword:0000000g", Refused}, {"dword:0000 0001", Refused}, {"\"1\"", Refused},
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
  for (const char* Content : {"", "\"Autostartx\"=dword:00000001\n", "Autostart dword:00000001\n",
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

// The forms a person or another tool writes: each is read, and a write changes the value in its
// own line, in the file's own form, and adds no second line.
TEST_F(PosixSettingsStore, ValuesAreReadAndWrittenInTheFormsPeopleAndToolsWrite) {
  struct TCase {
    const char* Form;
    std::string Before, Read, After;
  };
  const std::string Absent = "Invalid data type for 'Autostart'";
  auto Utf16 = [](const std::string& AAscii, bool ABigEndian) {
    std::string Bytes = ABigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char C : AAscii) Bytes += ABigEndian ? std::string{'\0', C} : std::string{C, '\0'};
    return Bytes;
  };
  const std::string Lines =
      "; \xC3\xA9t\xC3\xA9\r\n\"Autostart\"=dword:00000000\r\n\"Other\"=x\r\n";
  const std::string Written =
      "; \xC3\xA9t\xC3\xA9\r\n\"Autostart\"=dword:00000001\r\n\"Other\"=x\r\n";
  auto Utf16Text = [](const std::string& AUtf8, bool ABigEndian) {
    // "été" is the only text beyond ASCII here: U+00E9 twice.
    std::string Bytes = ABigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (size_t I = 0; I < AUtf8.size(); ++I) {
      char16_t C = static_cast<unsigned char>(AUtf8[I]);
      if (C == 0xC3) C = 0xC0 | (static_cast<unsigned char>(AUtf8[++I]) & 0x3F);
      const char Hi = static_cast<char>(C >> 8), Lo = static_cast<char>(C & 0xFF);
      Bytes += ABigEndian ? std::string{Hi, Lo} : std::string{Lo, Hi};
    }
    return Bytes;
  };
  const TCase Cases[] = {
      {"UTF-8 with a mark", "\xEF\xBB\xBF\"Autostart\"=dword:00000000\n", "0",
       "\xEF\xBB\xBF\"Autostart\"=dword:00000001\n"},
      {"blanks around the =", "\"Autostart\" = dword:00000000\n", "0",
       "\"Autostart\"=dword:00000001\n"},
      {"blanks at the ends of the line", "\t \"Autostart\"=dword:00000000 \r\n\"b\"=x\r\n", "0",
       "\"Autostart\"=dword:00000001\r\n\"b\"=x\r\n"},
      {"UTF-16LE with its mark", Utf16Text(Lines, false), "0", Utf16Text(Written, false)},
      {"UTF-16BE with its mark", Utf16Text(Lines, true), "0", Utf16Text(Written, true)},
      {"UTF-16LE, value added", Utf16("\"Other\"=x\r\n", false), Absent,
       Utf16("\"Other\"=x\r\n\"Autostart\"=dword:00000001\r\n", false)},
  };
  for (const TCase& Case : Cases) {
    WriteKeyFile(Case.Before);
    EXPECT_EQ(ReadResult(*Open()), Case.Read) << Case.Form;
    Open()->WriteInteger(u"Autostart", 1);
    EXPECT_EQ(KeyFileContent(), Case.After) << Case.Form;
    EXPECT_EQ(ReadResult(*Open()), "1") << Case.Form;
  }
}

// A line that names the value in a form the store cannot read is no absent value: the opt-out it
// may hold is reported (the read fails), and a write takes its place instead of adding another.
TEST_F(PosixSettingsStore, AValueLineThatCannotBeUnderstoodIsReportedAndNeverDuplicated) {
  for (const char* Line :
       {"Autostart=dword:00000000", "autostart = 0", "\"Autostart\" dword:00000000",
        "\"Autostart\"", "\"Autostart=dword:00000000"}) {
    WriteKeyFile(std::string("\"Other\"=x\n") + Line + "\n; end\n");
    const auto Key = Open();
    EXPECT_TRUE(Key->ValueExists(u"Autostart")) << Line;
    EXPECT_EQ(ReadResult(*Key), "Invalid data type for 'Autostart'") << Line;
    Key->WriteInteger(u"Autostart", 1);
    const std::string After = KeyFileContent();
    EXPECT_EQ(After.rfind("\"Other\"=x\n", 0), 0u) << Line;
    EXPECT_TRUE(After.ends_with("=dword:00000001\n; end\n")) << After;
    EXPECT_EQ(std::count(After.begin(), After.end(), '\n'), 3) << After;
  }
}

// A store that cannot be read, or not understood, is never taken for an empty one: a write would
// replace every line it holds with the one value written.
TEST_F(PosixSettingsStore, AStoreThatCannotBeReadIsNeverRewritten) {
  struct TCase {
    const char* What;
    std::string Content;
  };
  const TCase Cases[] = {
      {"UTF-16 cut in the middle of a unit", std::string("\xFF\xFE\"\0A\0", 5)},
      {"UTF-16 with a lone surrogate", std::string("\xFF\xFE\"\0\x00\xD8\"\0", 8)},
      {"UTF-16 without its mark", std::string("\"\0A\0\"\0=\0\n\0", 10)},
  };
  for (const TCase& Case : Cases) {
    WriteKeyFile(Case.Content);
    ExpectEmptyAndRefusingWrites(*Open());
    EXPECT_EQ(KeyFileContent(), Case.Content) << Case.What;
  }
  // Something other than a regular file in the key's place; a FIFO must not block the open.
  std::filesystem::remove(KeyFile());
  ASSERT_EQ(::mkfifo(KeyFile().c_str(), 0600), 0);
  ExpectEmptyAndRefusingWrites(*Open());
  EXPECT_TRUE(std::filesystem::is_fifo(KeyFile()));
}

// A link planted in the store (at the key, at a folder on the way to it) is never followed: what
// it points at is neither read, created nor written, and the key behaves as one that could not be
// opened. A link at the store's own folder in the configuration folder is no different.
TEST_F(PosixSettingsStore, ALinkPlantedInTheStoreIsNeverFollowed) {
  namespace fs = std::filesystem;
  const std::string Victim = Dir.File("victim");
  const std::string Elsewhere = Dir.File("elsewhere");
  fs::create_directories(Elsewhere);
  std::ofstream(Victim) << "\"Autostart\"=dword:00000000\nsecret\n";
  fs::permissions(Victim, fs::perms::owner_read | fs::perms::owner_write);
  const std::string Store = Dir.Path() + "/taskhelper";
  struct TCase {
    const char* What;
    std::string Link, Target;
  };
  const TCase Cases[] = {
      {"the key", KeyFile(), Victim},
      {"the key, dangling", KeyFile(), Elsewhere + "/created-by-the-store"},
      {"a folder on the way", Store + "/Software/Morvek", Elsewhere},
      {"the store's folder", Store, Elsewhere},
  };
  for (const TCase& Case : Cases) {
    fs::remove_all(Store);
    fs::create_directories(fs::path(Case.Link).parent_path());
    fs::create_symlink(Case.Target, Case.Link);
    ExpectEmptyAndRefusingWrites(*Open());
    EXPECT_TRUE(fs::is_symlink(Case.Link)) << Case.What;
    EXPECT_TRUE(fs::is_empty(Elsewhere)) << Case.What;
  }
  std::ifstream In(Victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}),
            "\"Autostart\"=dword:00000000\nsecret\n");
  EXPECT_EQ(fs::status(Victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A write leaves no file beside the key and keeps the key's mode (and, for a privileged process,
// its owner), however it was created.
TEST_F(PosixSettingsStore, AWriteKeepsTheKeysModeAndOwnerAndLeavesNothingBeside) {
  namespace fs = std::filesystem;
  WriteKeyFile("\"Other\"=x\n");
  ::chmod(KeyFile().c_str(), 0644);
  const bool Privileged = ::geteuid() == 0;
  if (Privileged) {
    ASSERT_EQ(::chown(KeyFile().c_str(), 4321, 4322), 0);
  }
  Open()->WriteInteger(u"Autostart", 1);
  struct stat Info {};
  ASSERT_EQ(::stat(KeyFile().c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0644u);
  if (Privileged) {
    EXPECT_EQ(Info.st_uid, 4321u);
    EXPECT_EQ(Info.st_gid, 4322u);
  }
  size_t Entries = 0;
  for (const auto& Entry : fs::directory_iterator(fs::path(KeyFile()).parent_path())) {
    ++Entries;
    EXPECT_EQ(Entry.path().filename(), "Quorvane.key");
  }
  EXPECT_EQ(Entries, 1u);
}

}  // namespace
}  // namespace taskhelper
