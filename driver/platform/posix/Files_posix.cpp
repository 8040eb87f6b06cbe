// The template files on POSIX: reading them whole, whether a save may rewrite one, and clearing
// what interrupted saves left beside one.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "driver/platform/SaveFileNames.h"
#include "driver/platform/posix/Descriptor.h"
#include "driver/platform/posix/NativeText.h"
#include "driver/platform/posix/PosixPlatform.h"
#include "xml/debug/Errors.h"

namespace taskhelper {

std::string TPosixPlatform::ReadFileContent(const std::u16string& AFileName) {
  const std::string Name = Utf16ToNative(AFileName);
  // Opened without waiting: a FIFO would otherwise block the open until a writer comes.
  const TDescriptor File(::open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (File.Get() < 0)
    throw xml::EFOpenError("Cannot open file \"" + Name + "\". " + std::strerror(errno));
  struct stat Info {};
  if (::fstat(File.Get(), &Info) != 0)
    throw xml::EFOpenError("Cannot open file \"" + Name + "\". " + std::strerror(errno));
  // A FIFO or a device (a link to /dev/zero) may never end: only a regular file is read.
  if (!S_ISREG(Info.st_mode))
    throw xml::EFOpenError("Cannot open file \"" + Name + "\". It is not a regular file");
  std::string Content;
  char Buffer[64 * 1024];
  for (;;) {
    const ssize_t N = ::read(File.Get(), Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) throw xml::EReadError("Cannot read file \"" + Name + "\". " + std::strerror(errno));
    if (N == 0) return Content;
    Content.append(Buffer, static_cast<size_t>(N));
  }
}

TRewriteObstacle TPosixPlatform::RewriteObstacle(const std::u16string& AFileName) {
  const std::string Name = Utf16ToNative(AFileName);
  // Opening for writing asks the system itself (permissions, ACLs, a read-only mount, an
  // immutable file); the file is closed again unchanged.
  const TDescriptor File(::open(Name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (File.Get() < 0)
    return errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY
               ? TRewriteObstacle::NotWritable
               : TRewriteObstacle::None;
  struct stat Info {};
  if (::fstat(File.Get(), &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_nlink > 1)
    return TRewriteObstacle::OtherNames;
  return TRewriteObstacle::None;
}

void TPosixPlatform::RemoveStaleSaveFiles(const std::u16string& AFileName) {
  const std::string Name = Utf16ToNative(AFileName);
  const size_t Slash = Name.rfind('/');
  const std::string Folder = Slash == std::string::npos ? "." : Name.substr(0, Slash + 1);
  const std::string Leaf = Slash == std::string::npos ? Name : Name.substr(Slash + 1);
  DIR* Entries = ::opendir(Folder.c_str());
  if (!Entries) return;
  const int FolderFd = ::dirfd(Entries);
  while (const dirent* Entry = ::readdir(Entries)) {
    const std::string_view Name = Entry->d_name;
    uint32_t Pid = 0;
    if (!Name.starts_with(Leaf) || !IsSaveFileSuffix(Name.substr(Leaf.size()), Pid)) continue;
    // A save still running (or a process that took its number since) keeps its file.
    if (::kill(static_cast<pid_t>(Pid), 0) == 0 || errno != ESRCH) continue;
    struct stat Info {};
    if (::fstatat(FolderFd, Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(Info.st_mode))
      (void)::unlinkat(FolderFd, Entry->d_name, 0);
  }
  ::closedir(Entries);
}

}  // namespace taskhelper
