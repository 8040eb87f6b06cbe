#pragma once
// Byte streams: the seekable stream base, file streams, and (below) the memory streams and the
// buffered writer that the library builds on. Positions, sizes and counts are 32-bit.
#include <cstdint>
#include <memory>

#include "xml/debug/Debug.h"
#include "xml/text/Types.h"

namespace xml {

// Seek origins.
enum : uint16_t { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TStream : public TObject {
 public:
  const char* ClassName() const override { return "TStream"; }

  // Moves up to Count bytes; returns how many were moved.
  virtual int32_t Read(void* Buffer, int32_t Count) = 0;
  virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
  // Returns the new position.
  virtual int32_t Seek(int32_t Offset, uint16_t Origin) = 0;

  // Found by seeking to the end and back, unless a stream knows better.
  virtual int32_t Size();
  virtual void SetSize(int32_t NewSize);

  int32_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(int32_t AValue) { Seek(AValue, soFromBeginning); }

  // Move exactly Count bytes or fail with EReadError / EWriteError.
  void ReadBuffer(void* Buffer, int32_t Count);
  void WriteBuffer(const void* Buffer, int32_t Count);
};

// How a file stream opens its file.
enum TFileStreamMode : uint8_t {
  fmOpenReadShareDenyWrite,  // read; others may read but not write
  fmCreate,                  // create, or empty an existing file (it keeps identity and rights)
};

// A stream over a file. Open failures raise EFOpenError, create failures EFCreateError.
class TFileStream : public TStream {
 public:
  TFileStream(const Utf8String& AFileName, TFileStreamMode AMode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  const char* ClassName() const override { return "TFileStream"; }

  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int32_t Seek(int32_t Offset, uint16_t Origin) override;
  void SetSize(int32_t NewSize) override;

  const Utf8String& FileName() const { return FFileName; }

 private:
  struct THandle;  // the operating system's handle, defined per platform
  Utf8String FFileName;
  std::unique_ptr<THandle> FHandle;
};

}  // namespace xml
