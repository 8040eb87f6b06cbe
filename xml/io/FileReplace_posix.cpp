#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "xml/debug/Errors.h"
#include "xml/io/FileReplacePlatform.h"

namespace xml::detail {
namespace {

// The file a write to AFileName lands in: a symbolic link is followed, so the link stays a link.
std::string ResolvedTarget(const Utf8String& AFileName) {
  struct stat Info {};
  if (::lstat(AFileName.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) return AFileName;
  char Buffer[PATH_MAX];
  return ::realpath(AFileName.c_str(), Buffer) ? std::string(Buffer) : AFileName;
}

std::string FolderOf(const std::string& APath) {
  const size_t Slash = APath.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : APath.substr(0, Slash);
}

[[noreturn]] void FailCreate(const Utf8String& AFileName, int AError) {
  throw EFCreateError("Cannot create file \"" + AFileName + "\". " + std::strerror(AError));
}

[[noreturn]] void FailWrite(const Utf8String& AFileName, int AError) {
  throw EWriteError("Cannot write file \"" + AFileName + "\". " + std::strerror(AError));
}

// A new, exclusively created file beside ATarget; its name is returned in AName.
int CreateBeside(const std::string& ATarget, std::string& AName) {
  static std::atomic<unsigned> Counter{0};
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    AName = ATarget + ".~" + std::to_string(::getpid()) + "-" + std::to_string(Counter++);
    const int Fd = ::open(AName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd >= 0 || errno != EEXIST) return Fd;
  }
  errno = EEXIST;
  return -1;
}

// The rename is durable only once the folder's entry is on disk too; a folder that cannot be
// synchronised (some file systems refuse) still holds the complete file.
void SyncFolder(const std::string& AFolder) {
  const int Fd = ::open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  (void)::fsync(Fd);
  ::close(Fd);
}

class TPosixTarget : public TReplacementTarget {
 public:
  explicit TPosixTarget(const Utf8String& AFileName) : FFileName(AFileName) {}
  ~TPosixTarget() override {
    if (FFd >= 0) ::close(FFd);
    if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
  }
  TPosixTarget(const TPosixTarget&) = delete;
  TPosixTarget& operator=(const TPosixTarget&) = delete;

  void Open() {
    FTarget = ResolvedTarget(FFileName);
    struct stat Original {};
    const bool Exists = ::stat(FTarget.c_str(), &Original) == 0;
    if (Exists && S_ISDIR(Original.st_mode)) FailCreate(FFileName, EISDIR);
    if (Exists && !S_ISREG(Original.st_mode)) {
      // A device or a named pipe: it is written as it is (a pipe waits here for its reader).
      FInPlace = true;
      FFd = ::open(FTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (FFd < 0) FailCreate(FFileName, errno);
      return;
    }
    FFd = CreateBeside(FTarget, FTemporary);
    if (FFd < 0) {
      const int Error = errno;
      FTemporary.clear();
      FailCreate(FFileName, Error);
    }
    if (!Exists) return;
    // Created with the process's defaults; the replacement takes over what the original had.
    if (::fchmod(FFd, Original.st_mode & 07777) != 0) FailWrite(FFileName, errno);
    // Only a privileged process may give a file away; any other keeps the file as its own.
    if (Original.st_uid != ::geteuid() || Original.st_gid != ::getegid())
      (void)::fchown(FFd, Original.st_uid, Original.st_gid);
  }

  void Write(const char* ABytes, size_t ACount) override {
    while (ACount > 0) {
      const ssize_t N = ::write(FFd, ABytes, ACount);
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) FailWrite(FFileName, N == 0 ? EIO : errno);
      ABytes += N;
      ACount -= static_cast<size_t>(N);
    }
  }

  void Commit() override {
    if (FInPlace) {
      // Written directly: there is nothing to swap, and devices and pipes need no sync.
      const int Fd = FFd;
      FFd = -1;
      if (::close(Fd) != 0) FailWrite(FFileName, errno);
      return;
    }
    if (::fsync(FFd) != 0) FailWrite(FFileName, errno);
    const int Fd = FFd;
    FFd = -1;
    if (::close(Fd) != 0) FailWrite(FFileName, errno);
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) FailWrite(FFileName, errno);
    FTemporary.clear();
    SyncFolder(FolderOf(FTarget));
  }

  bool InPlace() const override { return FInPlace; }

 private:
  Utf8String FFileName;    // as the caller named it, for messages
  std::string FTarget;     // the file that is replaced or written
  std::string FTemporary;  // the new file beside it; empty when the target is written directly
  int FFd = -1;
  bool FInPlace = false;
};

}  // namespace

std::unique_ptr<TReplacementTarget> PlatformOpenReplacement(const Utf8String& AFileName) {
  auto Target = std::make_unique<TPosixTarget>(AFileName);
  Target->Open();
  return Target;
}

}  // namespace xml::detail
