// Saving to a file on POSIX: a failure part way leaves the file as it was, a file that is
// replaced keeps what the system knows of it, a name that is not a regular file (a named pipe,
// a device) is written into and stays what it was, and the output is never held whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The two ways a document reaches a file: its text, written as it is made, and its binary form,
// made in memory and then written.
struct TFileSave {
  const char* Name;
  std::function<void(TXmlDocument&, const std::string&)> Save;
  std::function<std::string(TXmlDocument&)> Expected;
};

std::string BinaryForm(TXmlDocument& ADoc) {
  TFastMemStream Form(0);
  ADoc.SaveToBinaryStream(Form);
  return std::string(reinterpret_cast<const char*>(Form.Memory()), size_t(Form.Size()));
}

const TFileSave cFileSaves[] = {
    {"text", [](TXmlDocument& D, const std::string& F) { D.SaveToFile(F); },
     [](TXmlDocument& D) { return D.WriteToLocalString(); }},
    {"binary", [](TXmlDocument& D, const std::string& F) { D.SaveToBinaryFile(F); }, BinaryForm},
};

std::unique_ptr<TXmlDocument> SmallDocument() {
  auto Doc = TXmlDocument::CreateName("r");
  Doc->Root()->NodeNew("item")->SetValue("through the pipe");
  return Doc;
}

// What a named pipe receives. The pipe is open for reading before the save, and held open for
// writing as well, so that the save does not wait for a reader and the reader sees no end before
// the save is done. The content must fit the pipe's buffer.
class TPipeReader {
 public:
  explicit TPipeReader(const std::string& APath)
      : FRead(::open(APath.c_str(), O_RDONLY | O_NONBLOCK)),
        FHold(::open(APath.c_str(), O_WRONLY | O_NONBLOCK)) {}
  ~TPipeReader() {
    if (FHold >= 0) ::close(FHold);
    if (FRead >= 0) ::close(FRead);
  }
  bool Opened() const { return FRead >= 0 && FHold >= 0; }
  // Everything the pipe holds once the last writer is gone.
  std::string Received() {
    ::close(FHold);
    FHold = -1;
    std::string Result;
    char Buffer[4096];
    for (ssize_t N; (N = ::read(FRead, Buffer, sizeof Buffer)) > 0;)
      Result.append(Buffer, size_t(N));
    return Result;
  }

 private:
  int FRead;
  int FHold;
};

size_t EntriesIn(const std::string& AFolder) {
  size_t Count = 0;
  for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(AFolder)) ++Count;
  return Count;
}

TEST(SavingToFilePosix, ANamedPipeIsWrittenIntoAndStaysAPipe) {
  for (const TFileSave& Case : cFileSaves) {
    SCOPED_TRACE(Case.Name);
    TTempDir Dir;
    const std::string Pipe = Dir.File("pipe");
    ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
    const std::string Link = Dir.File("link");
    fs::create_symlink(Pipe, Link);
    auto Doc = SmallDocument();
    // Named directly, and through a link.
    for (const std::string& Name : {Pipe, Link}) {
      TPipeReader Reader(Pipe);
      ASSERT_TRUE(Reader.Opened());
      Case.Save(*Doc, Name);
      EXPECT_EQ(Reader.Received(), Case.Expected(*Doc)) << Name;
      EXPECT_TRUE(fs::is_fifo(fs::symlink_status(Pipe))) << Name;
      EXPECT_TRUE(fs::is_symlink(Link)) << Name;
      EXPECT_EQ(EntriesIn(Dir.Path()), 2u) << "nothing is written beside " << Name;
    }
  }
}

TEST(SavingToFilePosix, ACharacterDeviceIsWrittenIntoAndStaysTheDevice) {
  TTempDir Dir;
  const std::string Device = Dir.File("null");
  // A device of our own that discards what it is given, as the machine's null device does.
  const dev_t Null = makedev(1, 3);
  if (::mknod(Device.c_str(), S_IFCHR | 0666, Null) != 0)
    GTEST_SKIP() << "making a device needs privileges this run does not have";
  for (const TFileSave& Case : cFileSaves) {
    SCOPED_TRACE(Case.Name);
    auto Doc = SmallDocument();
    Case.Save(*Doc, Device);
    struct stat Info {};
    ASSERT_EQ(::lstat(Device.c_str(), &Info), 0);
    EXPECT_TRUE(S_ISCHR(Info.st_mode));
    EXPECT_EQ(Info.st_rdev, Null);
    EXPECT_EQ(EntriesIn(Dir.Path()), 1u) << "nothing is written beside the device";
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SPACE_IS_RESERVED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SPACE_IS_RESERVED 1
#endif
#endif

#ifndef QV_ADDRESS_SPACE_IS_RESERVED
// The address space this process uses now.
rlim_t AddressSpaceInUse() {
  unsigned long Pages = 0;
  if (std::FILE* Statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(Statm, "%lu", &Pages) != 1) Pages = 0;
    std::fclose(Statm);
  }
  return rlim_t(Pages) * rlim_t(::sysconf(_SC_PAGESIZE));
}
#endif

TEST(SavingToFilePosix, AnOutputLargerThanTheMemoryAllowedIsStillSaved) {
#ifdef QV_ADDRESS_SPACE_IS_RESERVED
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
  // One long text that many elements share: small in memory, 128 MiB once written out.
  constexpr size_t cTextSize = 1 << 20;
  constexpr int cCopies = 128;
  TTempDir Dir;
  const std::string Path = Dir.File("large.xml");
  auto Doc = TXmlDocument::CreateName("r");
  auto Shape = TXmlDocument::CreateName("r");  // the same markup around one-byte texts
  const std::string Text(cTextSize, 'x');
  for (int I = 0; I < cCopies; ++I) {
    Doc->Root()->NodeNew("e")->SetValue(Text);
    Shape->Root()->NodeNew("e")->SetValue("x");
  }
  const size_t Expected = Shape->WriteToLocalString().size() + cCopies * (cTextSize - 1);

  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    // Half the output more than the process holds now: holding the output fails.
    const rlim_t Limit = AddressSpaceInUse() + Expected / 2;
    const rlimit AddressSpace{Limit, Limit};
    int Code = 2;
    if (::setrlimit(RLIMIT_AS, &AddressSpace) == 0) {
      try {
        Doc->SaveToFile(Path);
        Code = 0;
      } catch (...) {
        Code = 1;
      }
    }
    ::_exit(Code);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0) << "the save failed under the limit";
  EXPECT_EQ(fs::file_size(Path), Expected);
#endif
}

}  // namespace
}  // namespace xml
