// The template files on the POSIX platform: read whole only when regular, whether a save may
// rewrite one, and what interrupted saves left beside one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/platform/posix/PosixPlatform.h"
#include "tests/support/TempDir.h"
#include "xml/encoding/Encodings.h"

namespace taskhelper {
namespace {

namespace fs = std::filesystem;

class PosixTemplateFiles : public ::testing::Test {
 protected:
  std::u16string Path(const std::string& AName) { return xml::xmlUtf8ToUtf16(Dir.File(AName)); }
  void Write(const std::string& AName, const std::string& AContent) {
    std::ofstream(Dir.File(AName), std::ios::binary) << AContent;
  }

  xml::TTempDir Dir;
  char* Arguments[2] = {const_cast<char*>("taskhelper"), nullptr};
  TPosixPlatform Platform{1, Arguments};
};

// The message ReadFileContent raises for AName, or its content.
std::string ReadResult(TPosixPlatform& APlatform, const std::u16string& AName) {
  try {
    return APlatform.ReadFileContent(AName);
  } catch (const xml::EFOpenError& Error) {
    return std::string("EFOpenError: ") + Error.what();
  }
}

TEST_F(PosixTemplateFiles, OnlyARegularFileIsRead) {
  Write("t.xml", std::string("<a>\0</a>", 8));
  fs::create_symlink(Dir.File("t.xml"), Dir.File("link.xml"));
  ASSERT_EQ(::mkfifo(Dir.File("fifo.xml").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", Dir.File("zero.xml"));
  fs::create_directory(Dir.File("folder.xml"));

  EXPECT_EQ(ReadResult(Platform, Path("t.xml")), std::string("<a>\0</a>", 8));
  EXPECT_EQ(ReadResult(Platform, Path("link.xml")), std::string("<a>\0</a>", 8));
  // A FIFO without a writer and an endless device would hang the run: refused at once.
  const auto Start = std::chrono::steady_clock::now();
  for (const char* Name : {"fifo.xml", "zero.xml", "folder.xml"})
    EXPECT_EQ(ReadResult(Platform, Path(Name)),
              "EFOpenError: Cannot open file \"" + Dir.File(Name) + "\". It is not a regular file");
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5));
  EXPECT_EQ(ReadResult(Platform, Path("missing.xml")), "EFOpenError: Cannot open file \"" +
                                                           Dir.File("missing.xml") +
                                                           "\". No such file or directory");
}

// Runs ABody in a child process and gives its exit status (-1 when it did not exit) once it has
// ended; APid, when given, is set to the child's process number.
template <typename TBody>
int RunInChild(TBody ABody, pid_t* APid = nullptr) {
  // The platform lets the system reap its children; this one is waited for.
  const auto Previous = ::signal(SIGCHLD, SIG_DFL);
  const pid_t Child = ::fork();
  if (Child == 0) ::_exit(ABody());
  if (APid) *APid = Child;
  int Status = 0;
  const bool Exited = ::waitpid(Child, &Status, 0) == Child && WIFEXITED(Status);
  ::signal(SIGCHLD, Previous);
  return Exited ? WEXITSTATUS(Status) : -1;
}

// RewriteObstacle(AName) as seen by an unprivileged user (nobody).
TRewriteObstacle ObstacleForNobody(TPosixPlatform& APlatform, const std::u16string& AName) {
  const int Status = RunInChild([&] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 100;
    return static_cast<int>(APlatform.RewriteObstacle(AName));
  });
  EXPECT_TRUE(Status >= 0 && Status < 3) << Status;
  return static_cast<TRewriteObstacle>(Status);
}

TEST_F(PosixTemplateFiles, AFileTheProcessMayNotWriteOrThatHasOtherNamesIsNoFileToRewrite) {
  Write("t.xml", "<a/>");
  EXPECT_EQ(Platform.RewriteObstacle(Path("t.xml")), TRewriteObstacle::None);
  fs::create_hard_link(Dir.File("t.xml"), Dir.File("other name"));
  EXPECT_EQ(Platform.RewriteObstacle(Path("t.xml")), TRewriteObstacle::OtherNames);
  fs::remove(Dir.File("other name"));
  EXPECT_EQ(Platform.RewriteObstacle(Path("missing.xml")), TRewriteObstacle::None);

  if (::geteuid() != 0) {
    fs::permissions(Dir.File("t.xml"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(Platform.RewriteObstacle(Path("t.xml")), TRewriteObstacle::NotWritable);
    return;
  }
  // As root: a 0444 file is one root may write in place; for another user, in a folder that user
  // may write, root's 0644 file and a 0444 file of the user's own are not.
  fs::permissions(Dir.Path(), fs::perms::all);
  fs::permissions(Dir.File("t.xml"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Platform.RewriteObstacle(Path("t.xml")), TRewriteObstacle::None);
  EXPECT_EQ(ObstacleForNobody(Platform, Path("t.xml")), TRewriteObstacle::NotWritable);
  ASSERT_EQ(::chown(Dir.File("t.xml").c_str(), 65534, 65534), 0);
  EXPECT_EQ(ObstacleForNobody(Platform, Path("t.xml")), TRewriteObstacle::NotWritable);
  fs::permissions(Dir.File("t.xml"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ObstacleForNobody(Platform, Path("t.xml")), TRewriteObstacle::None);
}

TEST_F(PosixTemplateFiles, StaleSaveFilesOfTheTemplateAreRemovedAndNothingElse) {
  // A process that has ended: its number names no process for now.
  pid_t Gone = 0;
  ASSERT_EQ(RunInChild([] { return 0; }, &Gone), 0);
  const std::string Dead = std::to_string(Gone), Alive = std::to_string(::getpid());
  const std::string Removed[] = {"t.xml.~" + Dead + "-0", "t.xml.~" + Dead + "-17"};
  const std::string Kept[] = {
      "t.xml",          "t.xml.~" + Alive + "-0",  // a save still running
      "t.xml.~" + Dead, "t.xml.~" + Dead + "-1x", "t.xml.~-1", "u.xml.~" + Dead + "-0",
      "t.xml.bak",      "t.xml.~" + Dead + "-2",  // a link, below
  };
  for (const std::string& Name : Removed) Write(Name, "x");
  for (const std::string& Name : Kept)
    if (Name != Kept[7]) Write(Name, "x");
  fs::create_symlink(Dir.File("t.xml.bak"), Dir.File(Kept[7]));

  Platform.RemoveStaleSaveFiles(Path("t.xml"));
  for (const std::string& Name : Removed) EXPECT_FALSE(fs::exists(Dir.File(Name))) << Name;
  for (const std::string& Name : Kept)
    EXPECT_TRUE(fs::exists(fs::symlink_status(Dir.File(Name)))) << Name;
}

}  // namespace
}  // namespace taskhelper
