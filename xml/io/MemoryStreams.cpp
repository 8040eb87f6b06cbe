#include <algorithm>
#include <climits>
#include <new>

#include "xml/debug/Errors.h"
#include "xml/io/FileReplace.h"
#include "xml/io/Streams.h"

namespace xml {

namespace {

constexpr int32_t cMinCapacity = 4;

int32_t ClampToInt32(int64_t AValue) {
  return static_cast<int32_t>(std::clamp<int64_t>(AValue, INT32_MIN, INT32_MAX));
}

}  // namespace

// --- TFastMemStream ------------------------------------------------------------------------------

TFastMemStream::TFastMemStream(int32_t InitialCapacity)
    : FFib1(std::max(InitialCapacity / 2, cMinCapacity)),
      FCapacity(std::max(InitialCapacity, cMinCapacity)) {
  FMemory.reset(static_cast<uint8_t*>(std::malloc(static_cast<size_t>(FCapacity))));
  if (!FMemory) throw std::bad_alloc();
}

void TFastMemStream::NextCapacity(int32_t& Capacity, int32_t& Fib1, int32_t Requested) {
  // 64-bit terms: the last step may pass INT32_MAX before it is cut back.
  int64_t Term = Capacity;
  int64_t Previous = Fib1;
  while (Term < Requested) {
    const int64_t Next = Term + Previous;
    Previous = Term;
    Term = Next;
  }
  Capacity = static_cast<int32_t>(std::min<int64_t>(Term, INT32_MAX));
  Fib1 = static_cast<int32_t>(Previous);
}

void TFastMemStream::SetCapacity(int32_t NewCapacity) {
  int32_t Capacity = FCapacity;
  int32_t Fib1 = FFib1;
  NextCapacity(Capacity, Fib1, NewCapacity);
  if (Capacity == FCapacity) return;
  // Commit the new terms only once the block is really held, so a failure leaves the stream as
  // it was.
  auto* Block = static_cast<uint8_t*>(std::realloc(FMemory.get(), static_cast<size_t>(Capacity)));
  if (!Block) throw std::bad_alloc();
  (void)FMemory.release();  // realloc has taken over (or freed) the old block
  FMemory.reset(Block);
  FCapacity = Capacity;
  FFib1 = Fib1;
}

int32_t TFastMemStream::Read(void* Buffer, int32_t Count) {
  if (FPosition < 0 || Count < 0) return 0;
  const int32_t Available = FSize - FPosition;
  if (Available <= 0) return 0;
  const int32_t N = std::min(Count, Available);
  if (N > 0) std::memcpy(Buffer, FMemory.get() + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

int32_t TFastMemStream::WriteSlow(const void* Buffer, int32_t Count) {
  // Writing nothing changes nothing, even at a position beyond the end.
  if (FPosition < 0 || Count <= 0) return 0;
  const int64_t End = int64_t{FPosition} + Count;
  if (End > INT32_MAX) throw EWriteError("Stream write error: a memory stream holds at most 2 GB");
  const auto End32 = static_cast<int32_t>(End);
  if (End32 > FSize) {
    if (End32 > FCapacity) SetCapacity(End32);
    // A gap left by seeking past the end reads as zeros, never as stale heap bytes.
    if (FPosition > FSize)
      std::memset(FMemory.get() + FSize, 0, static_cast<size_t>(FPosition - FSize));
    FSize = End32;
  }
  std::memcpy(FMemory.get() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = End32;
  return Count;
}

int32_t TFastMemStream::Seek(int32_t Offset, uint16_t Origin) {
  switch (Origin) {
    case soFromBeginning:
      FPosition = Offset;
      break;
    case soFromCurrent:
      FPosition = ClampToInt32(int64_t{FPosition} + Offset);
      break;
    case soFromEnd:
      FPosition = ClampToInt32(int64_t{FSize} + Offset);
      break;
    default:
      break;
  }
  return FPosition;
}

void TFastMemStream::SetSize(int32_t NewSize) {
  if (NewSize < 0) throw EWriteError("Stream write error: negative stream size");
  SetCapacity(NewSize);
  if (NewSize > FSize) std::memset(FMemory.get() + FSize, 0, static_cast<size_t>(NewSize - FSize));
  FSize = NewSize;
  if (FPosition > NewSize) FPosition = NewSize;
}

void TFastMemStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  const int32_t Count = Stream.Size();
  if (Count < 0) throw EReadError("Stream read error");
  SetSize(Count);
  if (Count != 0) Stream.ReadBuffer(FMemory.get(), Count);
}

void TFastMemStream::LoadFromFile(const Utf8String& AFilename) {
  TFileStream File(AFilename, fmOpenReadShareDenyWrite);
  LoadFromStream(File);
}

void TFastMemStream::SaveToStream(TStream& Stream) {
  if (FSize != 0) Stream.WriteBuffer(FMemory.get(), FSize);
}

void TFastMemStream::SaveToFile(const Utf8String& AFilename) {
  // Swapped in whole, so that a failing write cannot leave a cut-off file behind.
  xmlReplaceFile(AFilename, std::string_view(reinterpret_cast<const char*>(Memory()),
                                             static_cast<size_t>(FSize)));
}

// --- TStringStream -------------------------------------------------------------------------------

namespace {

int32_t StringStreamSize(const Utf8String& S) {
  if (S.size() > static_cast<size_t>(INT32_MAX))
    throw EWriteError("Stream write error: a memory stream holds at most 2 GB");
  return static_cast<int32_t>(S.size());
}

}  // namespace

TStringStream::TStringStream(const Utf8String& S) : TFastMemStream(4096) {
  const int32_t Count = StringStreamSize(S);
  SetSize(Count);
  if (Count > 0) {
    Write(S.data(), Count);
    SetPosition(0);
  }
}

Utf8String TStringStream::DataString() {
  const int32_t Count = Size();
  Utf8String Result(static_cast<size_t>(Count), '\0');
  if (Count > 0) {
    SetPosition(0);
    Read(Result.data(), Count);
  }
  return Result;
}

// --- TBufferWriter -------------------------------------------------------------------------------

namespace {

int32_t CheckedChunkSize(int32_t AChunkSize) {
  // A chunk of 0 bytes would never fill, and the write loop would never end.
  if (AChunkSize < 1) throw EXmlError("buffer writer chunk size must be at least 1");
  return AChunkSize;
}

}  // namespace

TBufferWriter::TBufferWriter(TStream& ASource, int32_t AChunkSize)
    : FSource(ASource),
      FChunkSize(CheckedChunkSize(AChunkSize)),
      FRawBuffer(std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(FChunkSize))) {}

TBufferWriter::~TBufferWriter() {
  // Callers that need to know whether the last bytes arrived call Flush themselves; here a
  // failure can only be dropped, since a destructor must not throw.
  try {
    Flush();
  } catch (...) {
  }
}

int32_t TBufferWriter::Read(void* /*Buffer*/, int32_t /*Count*/) {
  throw Exception("not implemented");
}

int32_t TBufferWriter::WriteChunks(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  const auto* Bytes = static_cast<const uint8_t*>(Buffer);
  int32_t Left = Count;
  // ">=": a chunk that becomes exactly full is passed on at once.
  while (Left >= FChunkSize - FRawPosition) {
    const int32_t Fill = FChunkSize - FRawPosition;
    std::memcpy(FRawBuffer.get() + FRawPosition, Bytes, static_cast<size_t>(Fill));
    FRawPosition = 0;  // before delivering: a failed chunk is lost, never delivered twice
    FlushChunk(FChunkSize);
    Bytes += Fill;
    Left -= Fill;
  }
  if (Left > 0) std::memcpy(FRawBuffer.get() + FRawPosition, Bytes, static_cast<size_t>(Left));
  FRawPosition += Left;
  return Count;
}

int32_t TBufferWriter::WriteThrough(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  const auto* Bytes = static_cast<const uint8_t*>(Buffer);
  int32_t Left = Count;
  if (FRawPosition > 0) {
    const int32_t Fill = std::min(Left, FChunkSize - FRawPosition);
    Write(Bytes, Fill);
    Bytes += Fill;
    Left -= Fill;
  }
  const int32_t Whole = Left - Left % FChunkSize;
  if (Whole > 0) {
    FSource.WriteBuffer(Bytes, Whole);
    Bytes += Whole;
    Left -= Whole;
  }
  if (Left > 0) Write(Bytes, Left);
  return Count;
}

void TBufferWriter::Flush() {
  const int32_t Count = FRawPosition;
  FRawPosition = 0;
  FlushChunk(Count);
}

void TBufferWriter::FlushChunk(int32_t Count) {
  if (Count > 0) FSource.WriteBuffer(FRawBuffer.get(), Count);
}

}  // namespace xml
