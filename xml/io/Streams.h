#pragma once
// Byte streams: the seekable stream base, file streams, and (below) the memory streams and the
// buffered writer that the library builds on. Positions, sizes and counts are 32-bit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "xml/base/Types.h"
#include "xml/debug/Debug.h"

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

// A growable in-memory byte stream built for many small appends: the capacity grows along a
// Fibonacci series seeded by the initial capacity and its half (about 1.6 times per step), is never
// given back, and Clear keeps the block for reuse. The position is not clamped: it may lie before 0
// (reads and writes then move nothing) or beyond the size (a write there extends the data; the gap
// reads as zero bytes).
class TFastMemStream : public TStream {
 public:
  // Capacities below 4 are raised to 4.
  explicit TFastMemStream(int32_t InitialCapacity);
  TFastMemStream(const TFastMemStream&) = delete;
  TFastMemStream& operator=(const TFastMemStream&) = delete;
  const char* ClassName() const override { return "TFastMemStream"; }

  // Size and position become 0; the block and its capacity stay.
  void Clear() {
    FSize = 0;
    FPosition = 0;
  }

  int32_t Read(void* Buffer, int32_t Count) override;

  // The serializer writes a few bytes at a time, so a write that fits the block at or before the
  // end of the data is handled here without a call; the rest goes through WriteSlow.
  int32_t Write(const void* Buffer, int32_t Count) override {
    if (FPosition >= 0 && FPosition <= FSize && Count > 0 && Count <= FCapacity - FPosition) {
      std::memcpy(FMemory.get() + FPosition, Buffer, static_cast<size_t>(Count));
      FPosition += Count;
      if (FPosition > FSize) FSize = FPosition;
      return Count;
    }
    return WriteSlow(Buffer, Count);
  }

  // Origins 0, 1 and 2 as soFromBeginning, soFromCurrent, soFromEnd; any other keeps the
  // position. A position that would leave the 32-bit range stops at its limit.
  int32_t Seek(int32_t Offset, uint16_t Origin) override;
  int32_t Size() override { return FSize; }
  // Grows the capacity as needed; bytes that join the data read as zero. A position beyond the
  // new end moves to the end. A negative size raises EWriteError.
  void SetSize(int32_t NewSize) override;

  // Replaces the content with the whole of Stream (read from its start); this stream's own
  // position stays where it was. A short read raises EReadError.
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const Utf8String& AFilename);
  // Writes the whole content, whatever the position. A short write raises EWriteError.
  void SaveToStream(TStream& Stream);
  void SaveToFile(const Utf8String& AFilename);

  uint8_t* Memory() { return FMemory.get(); }
  const uint8_t* Memory() const { return FMemory.get(); }
  int32_t Capacity() const { return FCapacity; }

  // The growth rule on its own: advances Capacity (with Fib1, the term before it) along the
  // series until it is not below Requested. A term past the 32-bit range stops at INT32_MAX, so
  // any size a stream can address is reachable and nothing wraps around.
  static void NextCapacity(int32_t& Capacity, int32_t& Fib1, int32_t Requested);

 private:
  struct TFreeBlock {
    void operator()(uint8_t* P) const { std::free(P); }
  };

  int32_t WriteSlow(const void* Buffer, int32_t Count);
  // Grows the block to the first term of the series not below NewCapacity. On failure (no
  // memory: std::bad_alloc) the stream keeps its old block and capacity.
  void SetCapacity(int32_t NewCapacity);

  std::unique_ptr<uint8_t, TFreeBlock> FMemory;  // realloc'd, so growth may extend in place
  int32_t FPosition = 0;
  int32_t FFib1;
  int32_t FCapacity;
  int32_t FSize = 0;
};

// A memory stream that starts out holding a UTF-8 string and gives its whole content back as one.
class TStringStream : public TFastMemStream {
 public:
  // The stream holds the bytes of S with the position at 0.
  explicit TStringStream(const Utf8String& S = Utf8String());
  const char* ClassName() const override { return "TStringStream"; }

  // The whole content; leaves the position at the end.
  Utf8String DataString();
};

// A write-only stream that collects writes in a chunk of fixed size and passes each chunk to the
// destination as soon as it is full, turning many small writes into few large ones. The
// destination is not owned and must outlive the writer.
//
// Call Flush when done to deliver the last partial chunk and see a write error. The destructor
// delivers whatever is still pending but cannot report a failure, so it swallows one.
class TBufferWriter : public TStream {
 public:
  // AChunkSize below 1 raises EXmlError.
  TBufferWriter(TStream& ASource, int32_t AChunkSize);
  ~TBufferWriter() override;
  TBufferWriter(const TBufferWriter&) = delete;
  TBufferWriter& operator=(const TBufferWriter&) = delete;
  const char* ClassName() const override { return "TBufferWriter"; }

  // Always raises Exception("not implemented"): the writer cannot give back what it passed on.
  int32_t Read(void* Buffer, int32_t Count) override;
  // The writer has no position of its own to move: it stays at 0, and so does its size.
  int32_t Seek(int32_t /*Offset*/, uint16_t /*Origin*/) override { return 0; }

  // Returns Count. A failed delivery raises EWriteError; the chunk's bytes are then lost.
  int32_t Write(const void* Buffer, int32_t Count) override {
    if (Count > 0 && Count < FChunkSize - FRawPosition) {
      std::memcpy(FRawBuffer.get() + FRawPosition, Buffer, static_cast<size_t>(Count));
      FRawPosition += Count;
      return Count;
    }
    return WriteChunks(Buffer, Count);
  }

  // As Write, for large pieces: the pending chunk is completed and passed on, then the whole
  // chunks that follow in Buffer go to the destination in one call, without a copy; the rest is
  // kept. The destination receives the same bytes as from Write, in fewer calls.
  int32_t WriteThrough(const void* Buffer, int32_t Count);

  // Passes the pending bytes to the destination. A failure raises EWriteError and drops them, so
  // a later Flush or the destructor never delivers them twice.
  void Flush();

  int32_t ChunkSize() const { return FChunkSize; }
  // Bytes collected but not yet passed on; always below ChunkSize().
  int32_t Pending() const { return FRawPosition; }

 private:
  int32_t WriteChunks(const void* Buffer, int32_t Count);
  void FlushChunk(int32_t Count);

  TStream& FSource;
  int32_t FChunkSize;
  std::unique_ptr<uint8_t[]> FRawBuffer;
  int32_t FRawPosition = 0;
};

}  // namespace xml
