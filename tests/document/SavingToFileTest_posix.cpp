// Saving to a file on POSIX: a failure part way leaves the file as it was, and a file that is
// replaced keeps what the system knows of it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempDir.h"
#include "xml/document/XmlDocument.h"

namespace xml {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& APath) {
  std::ifstream In(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// A document whose file form is far larger than AOriginalSize.
std::unique_ptr<TXmlDocument> LargeDocument() {
  auto Doc = TXmlDocument::CreateName("r");
  for (int I = 0; I < 2000; ++I)
    Doc->Root()->NodeNew("item")->SetValue("some text to fill the disk");
  return Doc;
}

// Files may grow to ALimit bytes only while this lives: a write past it fails as on a full
// disk (the signal that would end the process is ignored, so the write reports EFBIG).
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t ALimit) {
    getrlimit(RLIMIT_FSIZE, &FSaved);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Limit = FSaved;
    Limit.rlim_cur = ALimit;
    setrlimit(RLIMIT_FSIZE, &Limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FSaved{};
  void (*FOldHandler)(int);
};

TEST(SavingToFilePosix, WriteFailureLeavesTheOriginalAndNoStrayFile) {
  TTempDir Dir;
  const std::string Path = Dir.File("doc.xml");
  const std::string Original = "<?xml version=\"1.0\"?>\n<r><Settings a=\"1\"/></r>\n";
  std::ofstream(Path, std::ios::binary) << Original;
  auto Doc = LargeDocument();
  {
    TFileSizeLimit Limit(4096);
    EXPECT_THROW(Doc->SaveToFile(Path), EWriteError);
  }
  EXPECT_EQ(ReadFile(Path), Original);
  int Entries = 0;
  for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Dir.Path())) ++Entries;
  EXPECT_EQ(Entries, 1) << "the file written beside the target must be removed";
  // Once the space is there, the same save succeeds.
  Doc->SaveToFile(Path);
  EXPECT_EQ(ReadFile(Path), Doc->WriteToLocalString());
}

TEST(SavingToFilePosix, ReplacedFileKeepsItsModeAndALinkStaysALink) {
  TTempDir Dir;
  const std::string Path = Dir.File("doc.xml");
  std::ofstream(Path, std::ios::binary) << "<old/>";
  ASSERT_EQ(::chmod(Path.c_str(), 0640), 0);
  const std::string Link = Dir.File("link.xml");
  fs::create_symlink(Path, Link);
  auto Doc = TXmlDocument::CreateName("new");
  Doc->SaveToFile(Link);
  EXPECT_TRUE(fs::is_symlink(Link));
  EXPECT_EQ(ReadFile(Path), Doc->WriteToLocalString());
  struct stat Info {};
  ASSERT_EQ(::stat(Path.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace xml
