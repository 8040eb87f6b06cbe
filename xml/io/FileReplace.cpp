#include "xml/io/FileReplace.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "xml/debug/Errors.h"
#include "xml/io/FileReplacePlatform.h"

namespace xml {
namespace {

// Writes reach the system in pieces of this size: few calls, and a bounded buffer.
constexpr int32_t cGatherBytes = 64 * 1024;

}  // namespace

TFileReplacement::TFileReplacement(const Utf8String& AFileName)
    : FTarget(detail::PlatformOpenReplacement(AFileName)),
      FBuffer(std::make_unique_for_overwrite<char[]>(cGatherBytes)) {}

TFileReplacement::~TFileReplacement() = default;

int32_t TFileReplacement::Read(void* /*Buffer*/, int32_t /*Count*/) {
  return 0;
}

int32_t TFileReplacement::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  const auto* Bytes = static_cast<const char*>(Buffer);
  if (Count <= cGatherBytes - FPending) {
    std::memcpy(FBuffer.get() + FPending, Bytes, static_cast<size_t>(Count));
    FPending += Count;
  } else {
    // What is gathered goes first; a piece as large as the buffer goes out without a copy.
    Deliver(FBuffer.get(), static_cast<size_t>(FPending));
    FPending = 0;
    if (Count >= cGatherBytes) {
      Deliver(Bytes, static_cast<size_t>(Count));
    } else {
      std::memcpy(FBuffer.get(), Bytes, static_cast<size_t>(Count));
      FPending = Count;
    }
  }
  FWritten += Count;
  return Count;
}

int32_t TFileReplacement::Seek(int32_t Offset, uint16_t Origin) {
  const auto Position = static_cast<int32_t>(std::min<int64_t>(FWritten, INT32_MAX));
  const bool Stays = (Origin == soFromBeginning && Offset == Position) ||
                     ((Origin == soFromCurrent || Origin == soFromEnd) && Offset == 0);
  if (!Stays) throw EWriteError("Stream write error: a replaced file is written front to back");
  return Position;
}

void TFileReplacement::Commit() {
  // A write that failed lost bytes: what is in the new file is not the content.
  if (FFailed) throw EWriteError("Stream write error");
  Deliver(FBuffer.get(), static_cast<size_t>(FPending));
  FPending = 0;
  FTarget->Commit();
}

bool TFileReplacement::WritesInPlace() const {
  return FTarget->InPlace();
}

void TFileReplacement::Deliver(const char* ABytes, size_t ACount) {
  if (ACount == 0) return;
  FFailed = true;
  FTarget->Write(ABytes, ACount);
  FFailed = false;
}

void xmlReplaceFile(const Utf8String& AFileName, std::string_view AContent) {
  TFileReplacement File(AFileName);
  while (!AContent.empty()) {
    const auto Piece = static_cast<int32_t>(std::min<size_t>(AContent.size(), INT32_MAX));
    File.Write(AContent.data(), Piece);
    AContent.remove_prefix(static_cast<size_t>(Piece));
  }
  File.Commit();
}

}  // namespace xml
