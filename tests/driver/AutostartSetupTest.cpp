#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/Driver.h"
#include "tests/driver/FakePlatform.h"
#include "tests/support/TempDir.h"
#include "xml/text/Encodings.h"

namespace taskhelper {
namespace {

std::string ReadFile(const std::string& APath) {
  std::ifstream In(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// A program folder with both templates and a platform double whose program lives there.
class AutostartSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* Name : {"synctask.xml", "tvk.xml"})
      std::filesystem::copy_file(std::string(QV_SAMPLES_DIR) + "/" + Name, Dir.File(Name));
    ProgramDir = xml::xmlUtf8ToUtf16(Dir.Path()) + kPathDelimiter;
    Platform.ModulePath = ProgramDir + u"taskhelper.exe";
    Platform.User = u"first middle last";
    Platform.CommandLineText = u"taskhelper.exe /create";
  }

  std::string Template(const char* AName) { return ReadFile(Dir.File(AName)); }

  // Replaces a template by the shipped one declared and encoded as windows-1252.
  void UseWindows1252Template(const char* AName) {
    const std::string Utf16 = Original(AName).substr(2);  // without the mark FF FE
    std::u16string Units;
    for (size_t I = 0; I + 1 < Utf16.size(); I += 2)
      Units += static_cast<char16_t>(static_cast<uint8_t>(Utf16[I]) |
                                     static_cast<uint8_t>(Utf16[I + 1]) << 8);
    std::string Text = xml::xmlUtf16ToUtf8(Units);
    const std::string Declared = "encoding=\"UTF-16\"";
    ASSERT_NE(Text.find(Declared), std::string::npos);
    Text.replace(Text.find(Declared), Declared.size(), "encoding=\"windows-1252\"");
    std::ofstream(Dir.File(AName), std::ios::binary | std::ios::trunc)
        << xml::xmlUtf8ToCodepage(Text, 1252);
  }
  std::string Original(const char* AName) {
    return ReadFile(std::string(QV_SAMPLES_DIR) + "/" + AName);
  }

  xml::TTempDir Dir;
  std::u16string ProgramDir;
  TFakePlatform Platform;
};

// Runs /create and expects both halves: four launches in order, "Autostart" written before the
// registration, and the start of the task 1000 ms after it.
void ExpectBothTasksRegistered(TFakePlatform& Platform, const std::u16string& ProgramDir) {
  ASSERT_EQ(RunTaskHelper(Platform), 0)
      << (Platform.FatalErrors.empty() ? "" : Platform.FatalErrors[0]);
  const std::u16string Product = u"Quorvane-first_middle_last";
  const std::vector<std::u16string> Expected = {
      u"/delete /tn Quorvane /f",
      u"/create /xml \"" + ProgramDir + u"synctask.xml\" /tn " + Product, u"/run /tn " + Product,
      u"/create /xml \"" + ProgramDir + u"tvk.xml\" /tn TVK"};
  EXPECT_EQ(Platform.LaunchLines(), Expected);
  EXPECT_EQ(Platform.Values[u"Autostart"], 1);

  std::vector<std::string> Order;
  for (const std::string& Call : Platform.Calls)
    if (Call.rfind("launch", 0) == 0 || Call.rfind("write", 0) == 0 || Call.rfind("sleep", 0) == 0)
      Order.push_back(Call.substr(0, Call.find(' ', 8)));
  const std::vector<std::string> ExpectedOrder = {"launch /delete", "write Autostart=1",
                                                  "launch /create", "sleep 1000",
                                                  "launch /run",    "launch /create"};
  EXPECT_EQ(Order, ExpectedOrder);
}

TEST_F(AutostartSetup, AutostartAbsentRegistersBothTasks) {
  ExpectBothTasksRegistered(Platform, ProgramDir);
}

TEST_F(AutostartSetup, AutostartOneRegistersBothTasks) {
  Platform.Values[u"Autostart"] = 1;
  ExpectBothTasksRegistered(Platform, ProgramDir);
}

TEST_F(AutostartSetup, AutostartZeroSkipsTheProductHalfButNotTheCompanion) {
  Platform.Values[u"Autostart"] = 0;
  ASSERT_EQ(RunTaskHelper(Platform), 0);
  EXPECT_EQ(Platform.LaunchLines(),
            std::vector<std::u16string>{u"/create /xml \"" + ProgramDir + u"tvk.xml\" /tn TVK"});
  EXPECT_EQ(Template("synctask.xml"), Original("synctask.xml"));
  EXPECT_NE(Template("tvk.xml"), Original("tvk.xml"));
  EXPECT_EQ(Platform.Values[u"Autostart"], 0);
}

TEST_F(AutostartSetup, MissingTaskToolStillRewritesTemplatesButLaunchesAndWritesNothing) {
  Platform.TaskToolPresent = false;
  ASSERT_EQ(RunTaskHelper(Platform), 0);
  EXPECT_TRUE(Platform.Launches.empty());
  EXPECT_EQ(Platform.Values.count(u"Autostart"), 0u);
  EXPECT_NE(Template("synctask.xml"), Original("synctask.xml"));
  EXPECT_NE(Template("tvk.xml"), Original("tvk.xml"));
}

TEST_F(AutostartSetup, AutostartOfAnotherTypeEndsTheRunBeforeAnything) {
  Platform.WrongTypeValues = {u"Autostart"};
  EXPECT_EQ(RunTaskHelper(Platform), 1);
  ASSERT_EQ(Platform.FatalErrors.size(), 1u);
  EXPECT_EQ(Platform.FatalErrors[0].rfind("ERegistryException", 0), 0u);
  EXPECT_TRUE(Platform.Launches.empty());
  EXPECT_EQ(Template("synctask.xml"), Original("synctask.xml"));
  EXPECT_EQ(Template("tvk.xml"), Original("tvk.xml"));
}

TEST_F(AutostartSetup, TemplateWithoutAnElementIsLeftAsItWasAndEndsTheRun) {
  std::filesystem::remove(Dir.File("tvk.xml"));
  {
    std::ofstream Out(Dir.File("tvk.xml"), std::ios::binary);
    Out << "<?xml version=\"1.0\"?>\n<Task><RegistrationInfo><Author>x</Author>"
           "</RegistrationInfo></Task>\n";
  }
  const std::string Before = Template("tvk.xml");
  EXPECT_EQ(RunTaskHelper(Platform), 1);
  ASSERT_EQ(Platform.FatalErrors.size(), 1u);
  EXPECT_NE(Platform.FatalErrors[0].find("/Task/Principals/Principal/UserId"), std::string::npos);
  EXPECT_EQ(Template("tvk.xml"), Before);
  // The product half was complete before the companion failed: its launches stay made.
  EXPECT_EQ(Platform.Launches.size(), 3u);
}

// A save that would write "?" for what the template's encoding cannot hold would register the
// task for a user that does not exist: the run ends before that template is touched or launched.
TEST_F(AutostartSetup, UserNameTheTemplatesEncodingCannotHoldIsRefused) {
  Platform.User = u"J\u00FCrgen \u0418\u0432\u0430\u043D";  // Jürgen Иван
  UseWindows1252Template("synctask.xml");
  const std::string Before = Template("synctask.xml");
  EXPECT_EQ(RunTaskHelper(Platform), 1);
  ASSERT_EQ(Platform.FatalErrors.size(), 1u);
  EXPECT_EQ(Platform.FatalErrors[0],
            "ETemplateError: The task template \"" + Dir.File("synctask.xml") +
                "\" cannot be saved in its own encoding: default char used for codepage "
                "substitution");
  EXPECT_EQ(Template("synctask.xml"), Before);
  EXPECT_TRUE(Platform.Launches.empty());
  EXPECT_EQ(Platform.Values.count(u"Autostart"), 0u);
  EXPECT_EQ(Template("tvk.xml"), Original("tvk.xml"));
}

TEST_F(AutostartSetup, CompanionTemplateThatCannotHoldTheUserIsNeitherSavedNorRegistered) {
  Platform.User = u"J\u00FCrgen \u0418\u0432\u0430\u043D";
  UseWindows1252Template("tvk.xml");
  const std::string Before = Template("tvk.xml");
  EXPECT_EQ(RunTaskHelper(Platform), 1);
  ASSERT_EQ(Platform.FatalErrors.size(), 1u);
  EXPECT_NE(Platform.FatalErrors[0].find(Dir.File("tvk.xml")), std::string::npos);
  EXPECT_EQ(Template("tvk.xml"), Before);
  // The product's template holds the name in UTF-16 and was registered before.
  EXPECT_EQ(Platform.Launches.size(), 3u);
  for (const std::u16string& Line : Platform.LaunchLines())
    EXPECT_EQ(Line.find(u"tvk.xml"), std::u16string::npos);
}

TEST_F(AutostartSetup, UserNameTheTemplatesEncodingHoldsIsWrittenInIt) {
  Platform.User = u"J\u00FCrgen M\u00FCller";
  UseWindows1252Template("synctask.xml");
  ASSERT_EQ(RunTaskHelper(Platform), 0) << Platform.FatalErrors.front();
  const std::string Saved = Template("synctask.xml");
  EXPECT_EQ(Saved.rfind("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", 0), 0u);
  EXPECT_NE(Saved.find("<Author>HOMEDOMAIN\\J\xFCrgen M\xFCller</Author>"), std::string::npos);
  EXPECT_EQ(Platform.Launches.size(), 4u);
}

}  // namespace
}  // namespace taskhelper
