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
#include "xml/io/FileReplace.h"

namespace xml {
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

bool WriteAll(int Fd, std::string_view AContent) {
  while (!AContent.empty()) {
    const ssize_t N = ::write(Fd, AContent.data(), AContent.size());
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      if (N == 0) errno = EIO;
      return false;
    }
    AContent.remove_prefix(static_cast<size_t>(N));
  }
  return true;
}

// The rename is durable only once the folder's entry is on disk too; a folder that cannot be
// synchronised (some file systems refuse) still holds the complete file.
void SyncFolder(const std::string& AFolder) {
  const int Fd = ::open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  (void)::fsync(Fd);
  ::close(Fd);
}

}  // namespace

void xmlReplaceFile(const Utf8String& AFileName, std::string_view AContent) {
  const std::string Target = ResolvedTarget(AFileName);
  struct stat Original {};
  const bool Exists = ::stat(Target.c_str(), &Original) == 0;
  if (Exists && S_ISDIR(Original.st_mode))
    throw EFCreateError("Cannot create file \"" + AFileName + "\". " + std::strerror(EISDIR));

  std::string Temporary;
  const int Fd = CreateBeside(Target, Temporary);
  if (Fd < 0)
    throw EFCreateError("Cannot create file \"" + AFileName + "\". " + std::strerror(errno));

  bool Done = true;
  if (Exists) {
    // Created with the process's defaults; the replacement takes over what the original had.
    Done = ::fchmod(Fd, Original.st_mode & 07777) == 0;
    // Only a privileged process may give a file away; any other keeps the file as its own.
    if (Done && (Original.st_uid != ::geteuid() || Original.st_gid != ::getegid()))
      (void)::fchown(Fd, Original.st_uid, Original.st_gid);
  }
  Done = Done && WriteAll(Fd, AContent) && ::fsync(Fd) == 0;
  int Error = errno;
  if (::close(Fd) != 0 && Done) {
    Done = false;
    Error = errno;
  }
  if (Done && ::rename(Temporary.c_str(), Target.c_str()) != 0) {
    Done = false;
    Error = errno;
  }
  if (!Done) {
    ::unlink(Temporary.c_str());
    throw EWriteError("Cannot write file \"" + AFileName + "\". " + std::strerror(Error));
  }
  SyncFolder(FolderOf(Target));
}

}  // namespace xml
