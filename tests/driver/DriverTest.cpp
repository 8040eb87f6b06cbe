#include "driver/Driver.h"

#include <gtest/gtest.h>

#include "driver/platform/WindowsCommandLine.h"
#include "tests/driver/FakePlatform.h"

namespace taskhelper {
namespace {

using Lines = std::vector<std::u16string>;

TEST(Driver, SwitchPrecedenceAndCase) {
  struct TCase {
    const char16_t* CommandLine;
    Lines Expected;
  };
  const TCase Cases[] = {
      {u"taskhelper.exe /delete", {u"/delete /tn Quorvane-alice /f"}},
      {u"taskhelper.exe /uninstall", {u"/delete /tn Quorvane-alice /f", u"/delete /tn TVK /f"}},
      // /delete is tested before /uninstall, whatever their order on the line.
      {u"taskhelper.exe /uninstall /delete", {u"/delete /tn Quorvane-alice /f"}},
      // A substring anywhere counts...
      {u"taskhelper.exe x/deletex", {u"/delete /tn Quorvane-alice /f"}},
      // ...but capitals do not, and no switch does nothing.
      {u"taskhelper.exe /DELETE /Uninstall", {}},
      {u"taskhelper.exe", {}},
      {u"", {}},
  };
  for (const TCase& Case : Cases) {
    TFakePlatform Platform;
    Platform.CommandLineText = Case.CommandLine;
    EXPECT_EQ(RunTaskHelper(Platform), 0) << Narrow(Case.CommandLine);
    EXPECT_EQ(Platform.LaunchLines(), Case.Expected) << Narrow(Case.CommandLine);
    EXPECT_TRUE(Platform.KeyOpened);
    EXPECT_TRUE(Platform.KeyClosed);
  }
}

TEST(Driver, BlanksInTheUserNameBecomeUnderscoresAndNothingElseChanges) {
  TFakePlatform Platform;
  Platform.User = u"first middle\tlast\\x  y";
  Platform.CommandLineText = u"taskhelper.exe /delete";
  RunTaskHelper(Platform);
  // The tab keeps the name one argument only inside quotes.
  EXPECT_EQ(Platform.LaunchLines(), Lines{u"/delete /tn \"Quorvane-first_middle\tlast\\x__y\" /f"});
}

// The task tool splits its parameter line by the Windows rules: whatever the user name holds, the
// task name reaches it as the one argument after "/tn", and a plain name is written as it is.
TEST(Driver, TheTaskNameIsOneArgumentOfTheTaskToolWhateverTheUserName) {
  for (const char16_t* User : {u"alice", u"a\"b", u"tab\there", u"end\\", u"q\\\"x \"", u"\"\""}) {
    TFakePlatform Platform;
    Platform.User = User;
    Platform.CommandLineText = u"taskhelper.exe /uninstall";
    RunTaskHelper(Platform);
    ASSERT_EQ(Platform.Launches.size(), 2u);
    std::u16string Expected = u"Quorvane-" + Platform.User;
    for (char16_t& C : Expected)
      if (C == u' ') C = u'_';
    EXPECT_EQ(SplitWindowsCommandLine(Platform.Launches[0].Parameters),
              Lines({u"/delete", u"/tn", Expected, u"/f"}))
        << Narrow(Platform.Launches[0].Parameters);
  }
}

TEST(Driver, LaunchIsOpenHiddenWithEmptyFolderAndTheToolInTheSystemDirectory) {
  for (const char16_t* SystemDir : {u"C:\\Windows\\system32", u"C:\\Windows\\system32\\"}) {
    TFakePlatform Platform;
    Platform.SystemDir = SystemDir;
    for (char16_t& C : Platform.SystemDir)
      if (C == u'\\') C = kPathDelimiter;
    Platform.CommandLineText = u"taskhelper.exe /uninstall";
    RunTaskHelper(Platform);
    ASSERT_EQ(Platform.Launches.size(), 2u);
    std::u16string Expected = u"C:/Windows/system32/schtasks.exe";
    for (char16_t& C : Expected)
      if (C == u'/') C = kPathDelimiter;
    for (const TLaunch& Launch : Platform.Launches) {
      EXPECT_EQ(Launch.Verb, u"open");
      EXPECT_EQ(Launch.File, Expected);
      EXPECT_EQ(Launch.Directory, u"");
      EXPECT_TRUE(Launch.Hidden);
    }
  }
}

TEST(Driver, MissingTaskToolSkipsLaunchesSilently) {
  for (const char16_t* Line : {u"x /delete", u"x /uninstall"}) {
    TFakePlatform Platform;
    Platform.TaskToolPresent = false;
    Platform.CommandLineText = Line;
    EXPECT_EQ(RunTaskHelper(Platform), 0);
    EXPECT_TRUE(Platform.Launches.empty());
    EXPECT_TRUE(Platform.FatalErrors.empty());
  }
}

TEST(Driver, FailingSessionQueryEndsQuietlyBeforeTheSettingsKey) {
  // A query that answers with an empty user name (session 0, a service) found nobody either:
  // tasks set up for it would be meant for "DOMAIN\".
  for (const bool EmptyAnswer : {false, true}) {
    TFakePlatform Platform;
    Platform.SessionQueryFails = !EmptyAnswer;
    if (EmptyAnswer) Platform.User.clear();
    for (const char16_t* Line : {u"taskhelper.exe /create", u"taskhelper.exe /uninstall"}) {
      Platform.CommandLineText = Line;
      Platform.Calls.clear();
      EXPECT_EQ(RunTaskHelper(Platform), 0);
      EXPECT_FALSE(Platform.KeyOpened);
      EXPECT_TRUE(Platform.Launches.empty());
      EXPECT_TRUE(Platform.FatalErrors.empty());
      EXPECT_EQ(Platform.Calls, std::vector<std::string>{"session -1 5"});
    }
  }
}

TEST(Driver, StartUpAsksUserThenDomainThenOpensTheKeyThenReadsTheCommandLine) {
  TFakePlatform Platform;
  RunTaskHelper(Platform);
  const std::vector<std::string> Expected = {"session -1 5", "session -1 7",
                                             "open-key \\Software\\Morvek\\Quorvane",
                                             "command-line", "close-key"};
  EXPECT_EQ(Platform.Calls, Expected);
}

}  // namespace
}  // namespace taskhelper
