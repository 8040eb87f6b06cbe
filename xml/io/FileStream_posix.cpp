/*
 * Implements the file stream over POSIX file descriptors. The constructor opens or creates the
 * file and raises on failure. Read and Write loop until the count is moved or the call fails. Seek
 * and SetSize map 32-bit stream positions onto lseek and ftruncate, and the destructor closes the
 * descriptor.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "xml/debug/Errors.h"
#include "xml/io/Streams.h"

namespace xml {

struct TFileStream::THandle {
  int Fd = -1;
};

TFileStream::TFileStream(const Utf8String& AFileName, TFileStreamMode AMode)
    : FFileName(AFileName), FHandle(std::make_unique<THandle>()) {
  if (AMode == fmCreate) {
    // The mode 0666 is further narrowed by the process umask, and O_TRUNC empties an existing file
    // in place.
    FHandle->Fd = ::open(AFileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle->Fd < 0)
      throw EFCreateError("Cannot create file \"" + AFileName + "\". " + std::strerror(errno));
  } else {
    FHandle->Fd = ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (FHandle->Fd < 0)
      throw EFOpenError("Cannot open file \"" + AFileName + "\". " + std::strerror(errno));
    struct stat Info {};
    // Opening a directory read-only can succeed, so it is refused here with the EISDIR message; if
    // fstat itself fails, the open stands.
    if (::fstat(FHandle->Fd, &Info) == 0 && S_ISDIR(Info.st_mode)) {
      ::close(FHandle->Fd);
      throw EFOpenError("Cannot open file \"" + AFileName + "\". " + std::strerror(EISDIR));
    }
  }
}

TFileStream::~TFileStream() {
  if (FHandle && FHandle->Fd >= 0) ::close(FHandle->Fd);
}

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  int32_t Done = 0;
  while (Done < Count) {
    const ssize_t N = ::read(FHandle->Fd, static_cast<char*>(Buffer) + Done, Count - Done);
    // A call cut short by a signal is retried; end of file or an error stops the loop, so a short
    // total comes back, which ReadBuffer turns into EReadError.
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += static_cast<int32_t>(N);
  }
  return Done;
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  int32_t Done = 0;
  while (Done < Count) {
    const ssize_t N = ::write(FHandle->Fd, static_cast<const char*>(Buffer) + Done, Count - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += static_cast<int32_t>(N);
  }
  return Done;
}

int32_t TFileStream::Seek(int32_t Offset, uint16_t Origin) {
  const int Whence = Origin == soFromEnd ? SEEK_END : Origin == soFromCurrent ? SEEK_CUR : SEEK_SET;
  const off_t Result = ::lseek(FHandle->Fd, Offset, Whence);
  if (Result < 0) return -1;
  // Positions are 32-bit; a file beyond 2 GB reports the largest position it can.
  return Result > INT32_MAX ? INT32_MAX : static_cast<int32_t>(Result);
}

void TFileStream::SetSize(int32_t NewSize) {
  if (NewSize < 0 || ::ftruncate(FHandle->Fd, NewSize) != 0)
    throw EWriteError("Stream write error");
  // A position past the new end moves to the end: for example, position 100 with NewSize 40
  // becomes 40.
  if (Position() > NewSize) Seek(0, soFromEnd);
}

}  // namespace xml
