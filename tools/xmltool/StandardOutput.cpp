/*
 * Puts standard output behind the library's stream interface for saves. Write gathers pieces in
 * one 64 KiB buffer and sends it when the next piece does not fit. A piece as large as the buffer
 * goes out directly after a flush. The first refused write sets FFailed for good. The caller must
 * call Flush at the end.
 */
#include "tools/xmltool/StandardOutput.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace xmltool {
namespace {

constexpr size_t cGatherBytes = 64 * 1024;

}  // namespace

TStandardOutputStream::TStandardOutputStream()
    : FBuffer(std::make_unique_for_overwrite<char[]>(cGatherBytes)) {}

int32_t TStandardOutputStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0 || FFailed) return 0;
  const auto Size = static_cast<size_t>(Count);
  // For example, with 60000 bytes pending and a Count of 10000: the buffer is flushed and the
  // piece copied in. A Count of 70000 is written directly instead.
  if (Size > cGatherBytes - FPending) {
    if (!Flush()) return 0;
    if (Size >= cGatherBytes) {
      FFailed = !WriteStandardOutput(Buffer, Size);
      if (FFailed) return 0;
      FWritten += Count;
      return Count;
    }
  }
  std::memcpy(FBuffer.get() + FPending, Buffer, Size);
  FPending += Size;
  FWritten += Count;
  return Count;
}

// Both arguments are ignored; the position is always the count of bytes taken.
int32_t TStandardOutputStream::Seek(int32_t /*Offset*/, uint16_t /*Origin*/) {
  return static_cast<int32_t>(std::min<int64_t>(FWritten, INT32_MAX));
}

bool TStandardOutputStream::Flush() {
  if (FFailed) return false;
  if (FPending > 0) FFailed = !WriteStandardOutput(FBuffer.get(), FPending);
  // Cleared even on failure, so the same bytes are never sent twice.
  FPending = 0;
  return !FFailed;
}

}  // namespace xmltool
