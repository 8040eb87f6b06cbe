#pragma once
// Writing a whole file so that it is never seen half-written: the content goes to a new file
// beside the target, reaches the disk, and then takes the target's place in one step. A failure
// at any point leaves the target as it was.
//
// Only a regular file (or a name where nothing exists yet) is replaced that way. A target that
// exists and is something else that takes writes, a device or a named pipe, is written into
// directly: putting a regular file in its place would break what the name stands for.
#include <cstdint>
#include <memory>
#include <string_view>

#include "xml/base/Types.h"
#include "xml/io/Streams.h"

namespace xml {

namespace detail {
class TReplacementTarget;
}

// A stream that replaces the content of a file. Writes are gathered and go out in large pieces;
// Commit puts the complete content in place. Without Commit (an error on the way), the
// destructor removes the new file and the target keeps its old content. Memory use does not
// depend on how much is written.
class TFileReplacement : public TStream {
 public:
  // Raises EFCreateError when the new file cannot be created beside the target (or the target
  // cannot be opened for writing, when it is written directly), or when the target is a folder.
  explicit TFileReplacement(const Utf8String& AFileName);
  ~TFileReplacement() override;
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;
  const char* ClassName() const override { return "TFileReplacement"; }

  // Nothing can be read back.
  int32_t Read(void* Buffer, int32_t Count) override;
  // Takes all Count bytes or raises EWriteError, which names the file and the reason.
  int32_t Write(const void* Buffer, int32_t Count) override;
  // The content is written front to back: Seek reports the position (the bytes written so far,
  // up to the 32-bit limit) and raises EWriteError when asked to move anywhere else.
  int32_t Seek(int32_t Offset, uint16_t Origin) override;
  int32_t Size() override { return Seek(0, soFromCurrent); }

  // Delivers what is gathered and puts the content in place: the new file reaches the disk and
  // takes the target's place, keeping the target's permissions and, where the system allows,
  // its owner. Raises EWriteError when that fails; the target is then untouched.
  void Commit();

  // Whether the target is written directly (a device or a named pipe) rather than replaced.
  bool WritesInPlace() const;
  int64_t BytesWritten() const { return FWritten; }

 private:
  void Deliver(const char* ABytes, size_t ACount);

  std::unique_ptr<detail::TReplacementTarget> FTarget;
  std::unique_ptr<char[]> FBuffer;
  int32_t FPending = 0;
  int64_t FWritten = 0;
  bool FFailed = false;  // a delivery failed: the content can no longer be complete
};

// Replaces the content of AFileName (created when missing) with AContent, as TFileReplacement
// does. An existing file keeps its permissions and, where the system allows, its owner. Fails
// with EFCreateError when the new file cannot be created beside the target, with EWriteError when
// it cannot be written or swapped in; the target is then untouched and the new file is gone.
void xmlReplaceFile(const Utf8String& AFileName, std::string_view AContent);

}  // namespace xml
