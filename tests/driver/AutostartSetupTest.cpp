#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "driver/Driver.h"
#include "driver/platform/WindowsCommandLine.h"
#include "tests/driver/FakePlatform.h"
#include "tests/support/TempDir.h"
#include "xml/document/XmlDocument.h"
#include "xml/encoding/Encodings.h"

namespace taskhelper {
namespace {

std::string ReadFile(const std::string& APath) {
  std::ifstream In(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// A program folder with both templates and a platform double whose program lives there.
class AutostartSetup : public ::testing::Test {
 protected:
  void SetUp() override { StartAfresh(); }

  // The shipped templates in the program folder and a platform double that has done nothing.
  void StartAfresh() {
    for (const char* Name : {"synctask.xml", "tvk.xml"})
      std::filesystem::copy_file(std::string(QV_SAMPLES_DIR) + "/" + Name, Dir.File(Name),
                                 std::filesystem::copy_options::overwrite_existing);
    ProgramDir = xml::xmlUtf8ToUtf16(Dir.Path()) + kPathDelimiter;
    Platform = TFakePlatform();
    Platform.ModulePath = ProgramDir + u"taskhelper.exe";
    Platform.User = u"first middle last";
    Platform.CommandLineText = u"taskhelper.exe /create";
  }

  std::string Template(const char* AName) { return ReadFile(Dir.File(AName)); }

  // The text of a shipped template (UTF-16LE with the mark FF FE) as UTF-8, CR LF kept.
  std::string ShippedText(const char* AName) {
    const std::string Utf16 = Original(AName).substr(2);  // without the mark FF FE
    std::u16string Units;
    for (size_t I = 0; I + 1 < Utf16.size(); I += 2)
      Units += static_cast<char16_t>(static_cast<uint8_t>(Utf16[I]) |
                                     static_cast<uint8_t>(Utf16[I + 1]) << 8);
    return xml::xmlUtf16ToUtf8(Units);
  }
  // Replaces the declared encoding of a template's text.
  static std::string Redeclared(std::string AText, const std::string& AEncoding) {
    const std::string Declared = "encoding=\"UTF-16\"";
    const size_t At = AText.find(Declared);
    EXPECT_NE(At, std::string::npos);
    if (At != std::string::npos)
      AText.replace(At, Declared.size(), "encoding=\"" + AEncoding + "\"");
    return AText;
  }
  void WriteTemplate(const char* AName, const std::string& ABytes) {
    std::ofstream(Dir.File(AName), std::ios::binary | std::ios::trunc) << ABytes;
  }

  // Replaces a template by the shipped one declared and encoded as windows-1252.
  void UseWindows1252Template(const char* AName) {
    WriteTemplate(AName,
                  xml::xmlUtf8ToCodepage(Redeclared(ShippedText(AName), "windows-1252"), 1252));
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

// A template whose load was not clean would be saved as what the lenient reader made of it (an
// "&" kept bare, a document cut short and closed) and registered. Each damaged template of the
// table is refused before it is touched; the first message of its load names the damage.
struct TDamagedTemplate {
  const char* File;
  const char* FirstMessage;
  std::string (*Damage)(const std::string& AShipped);  // the bytes of the damaged file
};

std::string WithBareAmpersand(const std::string& AShipped) {
  std::string Text = AShipped;
  const std::string After = "</Actions>";
  // "<Extra>a & b</Extra>" after </Actions>, in UTF-16LE like the rest.
  const std::string Extra = "\r\n  <Extra>a & b</Extra>";
  std::string Units;
  for (const std::string& Piece : {After, Extra})
    for (char C : Piece) Units += std::string{C, '\0'};
  const std::string Needle = Units.substr(0, After.size() * 2);
  const size_t At = Text.find(Needle);
  EXPECT_NE(At, std::string::npos);
  if (At != std::string::npos) Text.replace(At, Needle.size(), Units);
  return Text;
}

std::string CutShort(const std::string& AShipped) {
  return AShipped.substr(0, AShipped.size() - 60);
}

const TDamagedTemplate cDamagedTemplates[] = {
    {"synctask.xml", "\"&\" that begins no reference in text", WithBareAmpersand},
    {"tvk.xml", "stream terminated prematurely", CutShort},
};

TEST_F(AutostartSetup, TemplateThatDidNotLoadCleanlyIsNeitherSavedNorRegistered) {
  for (const TDamagedTemplate& Case : cDamagedTemplates) {
    SCOPED_TRACE(Case.File);
    StartAfresh();
    WriteTemplate(Case.File, Case.Damage(Original(Case.File)));
    const std::string Before = Template(Case.File);

    EXPECT_EQ(RunTaskHelper(Platform), 1);
    ASSERT_EQ(Platform.FatalErrors.size(), 1u);
    const std::string Report = Platform.FatalErrors[0];
    const std::string Expected = "ETemplateError: The task template \"" + Dir.File(Case.File) +
                                 "\" cannot be read as written";
    EXPECT_EQ(Report.rfind(Expected, 0), 0u) << Report;
    EXPECT_NE(Report.find(Case.FirstMessage), std::string::npos) << Report;
    // The place is named once, as "(line N)", not again by the message in another count.
    EXPECT_EQ(Report.find(" at line "), std::string::npos) << Report;
    EXPECT_EQ(Report.find(" at pos "), std::string::npos) << Report;
    EXPECT_EQ(Template(Case.File), Before);
    for (const std::u16string& Line : Platform.LaunchLines())
      EXPECT_EQ(Line.find(xml::xmlUtf8ToUtf16(Case.File)), std::u16string::npos);

    if (std::string(Case.File) == "synctask.xml") {
      // The run ends in the product half: the companion's turn never comes.
      EXPECT_TRUE(Platform.Launches.empty());
      EXPECT_EQ(Platform.Values.count(u"Autostart"), 0u);
      EXPECT_EQ(Template("tvk.xml"), Original("tvk.xml"));
    } else {
      // The product half was done before: delete, register, run.
      EXPECT_EQ(Platform.Launches.size(), 3u);
    }
  }
}

// Nothing that is well-formed is refused: the shipped templates in the other forms a hand or a
// tool may give them (UTF-8 with or without a declaration or a mark, LF or CR LF, comments).
TEST_F(AutostartSetup, WellFormedTemplatesInOtherFormsAreRegistered) {
  struct TForm {
    const char* Name;
    std::string (*Make)(const std::string& AUtf8);
  };
  const TForm cForms[] = {
      {"UTF-8 declared", [](const std::string& T) { return Redeclared(T, "UTF-8"); }},
      {"UTF-8 with a mark and LF line ends",
       [](const std::string& T) {
         std::string Text = "\xEF\xBB\xBF" + Redeclared(T, "utf-8");
         std::erase(Text, '\r');
         return Text;
       }},
      {"UTF-8 without a declaration",
       [](const std::string& T) { return T.substr(T.find("?>") + 2); }},
      {"UTF-8 with comments and an instruction",
       [](const std::string& T) {
         std::string Text = Redeclared(T, "UTF-8");
         Text.insert(Text.find("?>") + 2, "\r\n<!-- set up by the installer & kept -->");
         Text.insert(Text.find("<Settings>"), "<!-- settings: a < b -->\r\n  ");
         return Text + "<?editor done?>\r\n";
       }},
  };
  for (const TForm& Form : cForms) {
    SCOPED_TRACE(Form.Name);
    StartAfresh();
    for (const char* Name : {"synctask.xml", "tvk.xml"})
      WriteTemplate(Name, Form.Make(ShippedText(Name)));
    ExpectBothTasksRegistered(Platform, ProgramDir);
    EXPECT_NE(Template("synctask.xml").find("<Author>HOMEDOMAIN\\first middle last</Author>"),
              std::string::npos);
  }
}

// What keeps a template from being read whole or saved as the process could write it in place
// ends the run before that template is touched: the product's before anything is launched, the
// companion's after the product's launches.
TEST_F(AutostartSetup, TemplateThatCannotBeReadOrRewrittenEndsTheRunUntouched) {
  struct TCase {
    const char* File;
    std::optional<TRewriteObstacle> Obstacle;  // else the read fails
    std::string Report;                        // after "The task template "<file>" "
  };
  const TCase Cases[] = {
      {"synctask.xml", std::nullopt, ""},
      {"tvk.xml", std::nullopt, ""},
      {"synctask.xml", TRewriteObstacle::NotWritable,
       "cannot be saved: this process may not write it"},
      {"tvk.xml", TRewriteObstacle::OtherNames,
       "cannot be saved: it has other names (hard links), which would keep the old content"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.File) + (Case.Obstacle ? " obstacle" : " read"));
    StartAfresh();
    const std::u16string Path = ProgramDir + xml::xmlUtf8ToUtf16(Case.File);
    std::string Expected;
    if (Case.Obstacle) {
      Platform.RewriteObstacles[Path] = *Case.Obstacle;
      Expected = "ETemplateError: The task template \"" + Dir.File(Case.File) + "\" " + Case.Report;
    } else {
      Platform.ReadFailures[Path] = "Cannot read file \"x\". Input/output error";
      Expected = "EReadError: Cannot read file \"x\". Input/output error";
    }
    EXPECT_EQ(RunTaskHelper(Platform), 1);
    EXPECT_EQ(Platform.FatalErrors, std::vector<std::string>{Expected});
    EXPECT_EQ(Template(Case.File), Original(Case.File));
    const bool Product = std::string(Case.File) == "synctask.xml";
    EXPECT_EQ(Platform.Launches.size(), Product ? 0u : 3u);
    if (Product) {
      EXPECT_EQ(Template("tvk.xml"), Original("tvk.xml"));
    }
  }
}

TEST_F(AutostartSetup, EachSaveFirstClearsWhatInterruptedSavesOfItsTemplateLeft) {
  ASSERT_EQ(RunTaskHelper(Platform), 0);
  std::vector<std::string> Cleared;
  for (const std::string& Call : Platform.Calls)
    if (Call.rfind("remove-stale ", 0) == 0)
      Cleared.push_back(Call);
    else if (Call.rfind("launch /create", 0) == 0)
      Cleared.push_back("launch /create");
  const std::vector<std::string> Expected = {
      "remove-stale " + Dir.File("synctask.xml"), "launch /create",
      "remove-stale " + Dir.File("tvk.xml"), "launch /create"};
  EXPECT_EQ(Cleared, Expected);
}

// A user name or a program folder with a character no template can hold as written (XML has no
// form for most control characters; a carriage return would come back as a line end) would
// register a task for someone else, or a template no reader accepts: refused before anything.
TEST_F(AutostartSetup, UserOrFolderATemplateCannotHoldIsRefusedBeforeAnything) {
  struct TCase {
    std::u16string User, Folder;
    std::string Report;
  };
  const TCase Cases[] = {
      {u"a\u0001b", u"",
       "The user \"HOMEDOMAIN\\a<U+0001>b\" cannot be written into a task template: it holds "
       "U+0001"},
      {u"a\rb\u001F", u"",
       "The user \"HOMEDOMAIN\\a<U+000D>b<U+001F>\" cannot be written into a task template: it "
       "holds U+000D"},
      {u"a\uFFFE", u"", "it holds U+FFFE"},
      {std::u16string(u"a") + char16_t(0xDC80), u"", "it holds U+DC80"},
      {u"alice", u"bad\u0007folder", "The program folder \""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Report);
    StartAfresh();
    Platform.User = Case.User;
    if (!Case.Folder.empty())
      Platform.ModulePath = ProgramDir + Case.Folder + kPathDelimiter + u"taskhelper.exe";
    EXPECT_EQ(RunTaskHelper(Platform), 1);
    ASSERT_EQ(Platform.FatalErrors.size(), 1u);
    EXPECT_NE(Platform.FatalErrors[0].find(Case.Report), std::string::npos)
        << Platform.FatalErrors[0];
    EXPECT_TRUE(Platform.Launches.empty());
    EXPECT_TRUE(Platform.Values.empty());
    EXPECT_EQ(Template("synctask.xml"), Original("synctask.xml"));
    EXPECT_EQ(Template("tvk.xml"), Original("tvk.xml"));
  }
}

// What a template can hold is written, escaped as markup needs, and what the task tool is given
// reaches it as the arguments meant, a double quote in the folder included (possible on POSIX).
TEST_F(AutostartSetup, QuotesTabsAndMarkupInTheUserAndFolderReachTemplateAndToolIntact) {
  std::u16string Folder = u"Quo\"rvane & co x";
#ifdef _WIN32
  Folder = u"Quorvane & co x";  // Windows has no double quote in names
#endif
  const std::string FolderUtf8 = xml::xmlUtf16ToUtf8(Folder);
  std::filesystem::create_directory(Dir.File(FolderUtf8));
  for (const char* Name : {"synctask.xml", "tvk.xml"})
    std::filesystem::copy_file(Dir.File(Name), Dir.File(FolderUtf8 + "/" + Name));
  const std::u16string Program = ProgramDir + Folder + kPathDelimiter;
  Platform.ModulePath = Program + u"taskhelper.exe";
  Platform.User = u"d\"q\tt & <x>";

  ASSERT_EQ(RunTaskHelper(Platform), 0) << Platform.FatalErrors.front();
  const std::vector<TLaunch>& Launches = Platform.Launches;
  ASSERT_EQ(Launches.size(), 4u);
  const std::u16string Task = u"Quorvane-d\"q\tt_&_<x>";
  using Args = std::vector<std::u16string>;
  EXPECT_EQ(SplitWindowsCommandLine(Launches[1].Parameters),
            Args({u"/create", u"/xml", Program + u"synctask.xml", u"/tn", Task}));
  EXPECT_EQ(SplitWindowsCommandLine(Launches[2].Parameters), Args({u"/run", u"/tn", Task}));
  EXPECT_EQ(SplitWindowsCommandLine(Launches[3].Parameters),
            Args({u"/create", u"/xml", Program + u"tvk.xml", u"/tn", u"TVK"}));

  auto Saved = xml::TXmlDocument::Create();
  Saved->LoadFromFile(xml::xmlUtf16ToUtf8(Program + u"synctask.xml"));
  EXPECT_TRUE(Saved->LastLoad().Clean());
  EXPECT_EQ(Saved->Root()->FindNode("/Task/RegistrationInfo")->NodeByName("Author")->Value(),
            "HOMEDOMAIN\\d\"q\tt & <x>");
  EXPECT_EQ(Saved->Root()->FindNode("/Task/Actions/Exec")->NodeByName("Command")->Value(),
            "\"" + xml::xmlUtf16ToUtf8(Program) + "quorvane.exe\"");
}

}  // namespace
}  // namespace taskhelper
