// The process, session and shell services of the Windows platform layer, against the real
// system (under Wine in the cross build).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "driver/platform/win32/Win32Platform.h"
#include "tests/support/TempDir.h"

namespace taskhelper {
namespace {

// Widens each char to one char16_t unit, so only ASCII text comes through unchanged.
std::u16string U16(const std::string& AAscii) {
  return std::u16string(AAscii.begin(), AAscii.end());
}
// On Windows wchar_t is 16 bits wide, so each UTF-16 unit passes over as it is.
std::u16string U16(const std::wstring& AWide) {
  return std::u16string(AWide.begin(), AWide.end());
}

// The size check comes first so that AText.size() - AEnd.size() cannot wrap around: "ab" against
// "xab" gives false without calling compare.
bool EndsWith(const std::u16string& AText, const std::u16string& AEnd) {
  return AText.size() >= AEnd.size() &&
         AText.compare(AText.size() - AEnd.size(), AEnd.size(), AEnd) == 0;
}

TEST(Win32Platform, TheSessionUserIsTheLoggedOnUser) {
  TWin32Platform Platform;
  wchar_t Name[256] = {};
  // GetUserNameW counts in characters, so the size passed matches the 256 wchar_t of Name.
  DWORD Size = 256;
  ASSERT_TRUE(GetUserNameW(Name, &Size));
  EXPECT_EQ(Platform.QuerySessionInformation(kCurrentSession, TSessionInfo::UserName),
            U16(std::wstring(Name)));
  // The domain depends on the machine, so only its presence is checked.
  EXPECT_FALSE(Platform.QuerySessionInformation(kCurrentSession, TSessionInfo::DomainName).empty());
}

// The request cast from 999 is one the query must fail on; the failure has to come out as
// xml::EOSError, not as an empty result.
TEST(Win32Platform, AFailedSessionQueryRaisesTheSystemError) {
  TWin32Platform Platform;
  EXPECT_THROW(Platform.QuerySessionInformation(kCurrentSession, static_cast<TSessionInfo>(999)),
               xml::EOSError);
}

TEST(Win32Platform, TheProgramKnowsItsOwnFileAndCommandLine) {
  TWin32Platform Platform;
  const std::u16string Module = Platform.ModuleFileName();
  // Only the size is streamed on failure, since the text itself is UTF-16.
  EXPECT_TRUE(EndsWith(Module, u"\\driver_tests.exe")) << Module.size();
  // A colon at index 1 marks a path that starts with a drive, as in "C:".
  EXPECT_EQ(Module.find(u':'), 1u);  // a full path, drive included
  EXPECT_TRUE(Platform.FileExists(Module));
  EXPECT_NE(Platform.CommandLine().find(u"driver_tests"), std::u16string::npos);
}

TEST(Win32Platform, FileExistsHoldsForFilesOnly) {
  TWin32Platform Platform;
  const std::u16string System = Platform.SystemDirectory();
  ASSERT_FALSE(System.empty());
  // With no trailing backslash, appending u"\\kernel32.dll" yields exactly one separator.
  EXPECT_NE(System.back(), u'\\');
  EXPECT_TRUE(Platform.FileExists(System + u"\\kernel32.dll"));
  EXPECT_TRUE(Platform.FileExists(System + u"\\schtasks.exe"));
  EXPECT_FALSE(Platform.FileExists(System));  // a folder is no file
  EXPECT_FALSE(Platform.FileExists(System + u"\\no-such-file.exe"));
  EXPECT_FALSE(Platform.FileExists(u""));
}

TEST(Win32Platform, FileExistsFollowsLinks) {
  xml::TTempDir Dir;
  const std::wstring Target = std::filesystem::path(Dir.File("target.txt")).wstring();
  const std::wstring Link = std::filesystem::path(Dir.File("link.txt")).wstring();
  const std::wstring Dangling = std::filesystem::path(Dir.File("dangling.txt")).wstring();
  std::ofstream(std::filesystem::path(Target)) << "x";
  // Flag 0 asks for a file link; making links can need rights the run lacks, so any failure here
  // skips the test instead of failing it.
  if (!CreateSymbolicLinkW(Link.c_str(), Target.c_str(), 0) ||
      !CreateSymbolicLinkW(Dangling.c_str(), (Target + L".gone").c_str(), 0) ||
      GetFileAttributesW(Link.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "this system cannot make file links here";
  TWin32Platform Platform;
  EXPECT_TRUE(Platform.FileExists(U16(Link)));
  EXPECT_FALSE(Platform.FileExists(U16(Dangling)));
}

TEST(Win32Platform, ShellExecuteStartsTheProgramWithItsParameterLine) {
  xml::TTempDir Dir;
  // The blank in the name makes the quoted parameter matter: unquoted, cmd would split the path.
  const std::string Output = Dir.File("started by shell.txt");  // a blank: the quotes must hold
  TWin32Platform Platform;
  const std::u16string Cmd = Platform.SystemDirectory() + u"\\cmd.exe";
  // No blank stands before ">", so the file starts with "started" itself.
  Platform.ShellExecute(u"open", Cmd, u"/c echo started> \"" + U16(Output) + u"\"", u"",
                        /*AHidden=*/true);
  // The call does not wait for the program; give it a while to write its file.
  std::string Text;
  // Up to 300 tries of 100 ms, about 30 seconds; the file is reopened on each try because it may
  // not exist yet.
  for (int Try = 0; Try < 300 && Text.find("started") == std::string::npos; ++Try) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream In(Output);
    Text.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  // substr on an empty text yields an empty string, so a program that never ran fails here
  // cleanly.
  EXPECT_EQ(Text.substr(0, 7), "started");
}

// The template files: read whole, rewritten only where the process could write them in place and
// they have no other names, and what interrupted saves left beside them cleared.
TEST(Win32Platform, TemplateFilesAreReadWholeAndRewrittenOnlyWhereTheyCanBe) {
  xml::TTempDir Dir;
  const auto Wide = [&](const char* AName) {
    return std::filesystem::path(Dir.File(AName)).wstring();
  };
  // Eight bytes with a NUL at index 3: a read that stopped at the NUL would return "<a>".
  std::ofstream(std::filesystem::path(Wide("t.xml")), std::ios::binary)
      << std::string("<a>\0</a>", 8);
  TWin32Platform Platform;
  EXPECT_EQ(Platform.ReadFileContent(U16(Wide("t.xml"))), std::string("<a>\0</a>", 8));
  EXPECT_THROW(Platform.ReadFileContent(U16(Wide("missing.xml"))), xml::EFOpenError);
  // "NUL" names a device, not a file, so reading it must fail.
  EXPECT_THROW(Platform.ReadFileContent(u"NUL"), xml::EFOpenError);  // a device

  EXPECT_EQ(Platform.RewriteObstacle(U16(Wide("t.xml"))), TRewriteObstacle::None);
  ASSERT_TRUE(SetFileAttributesW(Wide("t.xml").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(Platform.RewriteObstacle(U16(Wide("t.xml"))), TRewriteObstacle::NotWritable);
  // The attribute is reset so that the hard link below and the removal of the folder can proceed.
  ASSERT_TRUE(SetFileAttributesW(Wide("t.xml").c_str(), FILE_ATTRIBUTE_NORMAL));
  // Some file systems cannot make hard links; the check runs only where one was made.
  if (CreateHardLinkW(Wide("other name").c_str(), Wide("t.xml").c_str(), nullptr)) {
    EXPECT_EQ(Platform.RewriteObstacle(U16(Wide("t.xml"))), TRewriteObstacle::OtherNames);
  }

  // No process has a number this high; this one is running.
  const std::string Running = std::to_string(GetCurrentProcessId());
  // Save files are named "<template>.~<process>-<number>": only the first belongs to t.xml, has a
  // number after the dash and names a process that is not running.
  for (const std::string& Name :
       {std::string("t.xml.~999999999-0"), "t.xml.~" + Running + "-0",
        std::string("t.xml.~999999999-x"), std::string("u.xml.~999999999-0")})
    std::ofstream(std::filesystem::path(Wide(Name.c_str()))) << "x";
  Platform.RemoveStaleSaveFiles(U16(Wide("t.xml")));
  EXPECT_FALSE(std::filesystem::exists(Wide("t.xml.~999999999-0")));
  for (const std::string& Name : {"t.xml.~" + Running + "-0", std::string("t.xml.~999999999-x"),
                                  std::string("u.xml.~999999999-0")})
    EXPECT_TRUE(std::filesystem::exists(Wide(Name.c_str()))) << Name;
}

}  // namespace
}  // namespace taskhelper
