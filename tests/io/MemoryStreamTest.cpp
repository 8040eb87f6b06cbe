/*
 * Exercises the growable memory stream, the string stream and the chunking buffer writer through
 * their public calls. TFastMemStream grows along a Fibonacci-like series seeded by its capacity
 * and half of it, keeps its block on shrink and Clear, zero-fills gaps, and clamps positions at
 * the int32 limits. Three small subclasses serve as sources and sinks: one that accepts only a
 * fixed total, one whose reads come up short, and one that records each Write call so the buffer
 * writer's chunk boundaries can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "xml/debug/Errors.h"
#include "xml/io/Streams.h"

namespace xml {
namespace {

// Copies exactly Size bytes from the start of the block, whatever the position, so NUL bytes and
// the whole contents are seen.
std::string Content(TFastMemStream& S) {
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
}

// A destination that takes at most Limit bytes in all, then refuses more.
class TLimitedStream : public TFastMemStream {
 public:
  explicit TLimitedStream(int32_t ALimit) : TFastMemStream(0), FLimit(ALimit) {}
  // Trims each write to the room left below FLimit; with a limit of 4 and 6 bytes offered it
  // returns 4, a short count that SaveToStream and the buffer writer turn into EWriteError.
  int32_t Write(const void* Buffer, int32_t Count) override {
    return TFastMemStream::Write(Buffer, std::min(Count, FLimit - Size()));
  }

 private:
  int32_t FLimit;
};

// Each step adds the previous capacity to the current one, starting from half the initial capacity
// raised to at least 4: 4096+2048=6144, then 6144+4096=10240. Initial values below 4, negatives
// included, start at 4.
TEST(FastMemStream, CapacityFollowsTheFibonacciSeries) {
  struct TCase {
    int32_t Initial;
    std::vector<int32_t> Expected;  // capacities after each single-term growth
  };
  const TCase Cases[] = {
      {4096, {6144, 10240, 16384, 26624, 43008, 69632}},
      {0, {8, 12, 20, 32, 52, 84}},
      {-7, {8, 12, 20}},
      {5, {9, 14, 23}},  // seeds 5 and 2, the half raised to 4
  };
  for (const TCase& C : Cases) {
    TFastMemStream S(C.Initial);
    EXPECT_EQ(S.Capacity(), std::max(C.Initial, 4)) << C.Initial;
    for (int32_t Want : C.Expected) {
      S.SetSize(S.Capacity() + 1);
      EXPECT_EQ(S.Capacity(), Want) << "from " << C.Initial;
    }
  }
}

// A write ending past the capacity grows straight to the first term that holds it, so 5000 bytes
// into a 4096 block stop at 6144.
TEST(FastMemStream, WritesGrowToTheFirstTermNotBelowTheEnd) {
  TFastMemStream Small(0);
  Small.Write("abcde", 5);
  EXPECT_EQ(Small.Capacity(), 8);
  Small.Write("fghijklm", 8);
  EXPECT_EQ(Small.Capacity(), 20);  // 13 bytes: two steps in one growth
  EXPECT_EQ(Content(Small), "abcdefghijklm");

  TFastMemStream Large(4096);
  const std::string Block(5000, 'x');
  Large.Write(Block.data(), 5000);
  EXPECT_EQ(Large.Capacity(), 6144);
  EXPECT_EQ(Large.Size(), 5000);
  EXPECT_EQ(Large.Position(), 5000);
}

TEST(FastMemStream, ContentSurvivesManyGrowths) {
  TFastMemStream S(0);
  std::string Expected;
  for (int I = 0; I < 3000; ++I) {
    const std::string Piece = std::to_string(I) + ",";
    S.Write(Piece.data(), static_cast<int32_t>(Piece.size()));
    Expected += Piece;
  }
  EXPECT_EQ(Content(S), Expected);
}

// 1,500,000,000 plus 1,000,000,000 would pass INT32_MAX, so Capacity is clamped there while Fib1
// still takes the old capacity; a need already met leaves both values unchanged.
TEST(FastMemStream, GrowthNeverWrapsPastTheInt32Range) {
  int32_t Capacity = 1'500'000'000;
  int32_t Fib1 = 1'000'000'000;
  TFastMemStream::NextCapacity(Capacity, Fib1, 1'600'000'000);
  EXPECT_EQ(Capacity, INT32_MAX);
  EXPECT_EQ(Fib1, 1'500'000'000);

  Capacity = 20;
  Fib1 = 12;
  TFastMemStream::NextCapacity(Capacity, Fib1, 20);  // already large enough
  EXPECT_EQ(Capacity, 20);
  EXPECT_EQ(Fib1, 12);
}

// The write would end at INT32_MAX+2, which an int32 size cannot hold, so it throws, and size, the
// 4-byte block, position and content all stay as they were.
TEST(FastMemStream, WriteBeyondTwoGigabytesFailsAndKeepsTheStream) {
  TFastMemStream S(0);
  S.Write("ab", 2);
  S.Seek(INT32_MAX - 1, soFromBeginning);
  EXPECT_THROW(S.Write("xyz", 3), EWriteError);
  EXPECT_EQ(S.Size(), 2);
  EXPECT_EQ(S.Capacity(), 4);
  EXPECT_EQ(S.Position(), INT32_MAX - 1);
  EXPECT_EQ(Content(S), "ab");
}

// A read at or past the end returns 0; a read of 10 with 4 available returns 4 and moves the
// position to the end.
TEST(FastMemStream, ReadsAndWritesAtTheEdges) {
  TFastMemStream S(0);
  S.Write("abcd", 4);
  char Buffer[16] = {};

  S.SetPosition(4);
  EXPECT_EQ(S.Read(Buffer, 1), 0);  // at the end
  S.SetPosition(9);
  EXPECT_EQ(S.Read(Buffer, 1), 0);  // beyond it
  S.SetPosition(0);
  EXPECT_EQ(S.Read(Buffer, 10), 4);
  EXPECT_EQ(std::string(Buffer, 4), "abcd");
  EXPECT_EQ(S.Position(), 4);

  S.SetPosition(1);
  EXPECT_EQ(S.Read(Buffer, -1), 0);
  EXPECT_EQ(S.Write("z", -1), 0);
  EXPECT_EQ(S.Position(), 1);

  // Seek stores a negative position as is; reads and writes from there transfer nothing and change
  // neither the position nor the content.
  EXPECT_EQ(S.Seek(-3, soFromBeginning), -3);
  EXPECT_EQ(S.Read(Buffer, 2), 0);
  EXPECT_EQ(S.Write("zz", 2), 0);
  EXPECT_EQ(S.Position(), -3);
  EXPECT_EQ(Content(S), "abcd");
}

// Unlike the one-byte write past the end in the next test, a zero-byte write at 10 does not
// stretch the stream to 10.
TEST(FastMemStream, ZeroByteWritesChangeNothing) {
  for (int32_t Position : {0, 2, 4, 10}) {
    TFastMemStream S(0);
    S.Write("abcd", 4);
    S.SetPosition(Position);
    EXPECT_EQ(S.Write("x", 0), 0) << Position;
    EXPECT_EQ(S.Size(), 4) << Position;
    EXPECT_EQ(S.Position(), Position);
  }
}

TEST(FastMemStream, WritePastTheEndFillsTheGapWithZeros) {
  TFastMemStream S(0);
  EXPECT_EQ(S.Seek(10, soFromBeginning), 10);
  EXPECT_EQ(S.Write("ab", 2), 2);
  EXPECT_EQ(S.Size(), 12);
  EXPECT_EQ(Content(S), std::string(10, '\0') + "ab");

  // Within the block too: bytes cut off by a shrink must not come back.
  TFastMemStream T(64);
  // The write ends at 7, inside the 64-byte block, yet positions 2 to 5 must read as zero rather
  // than the "cdef" written before the shrink.
  T.Write("abcdefgh", 8);
  T.SetSize(2);
  T.Seek(6, soFromBeginning);
  T.Write("z", 1);
  EXPECT_EQ(Content(T), std::string("ab\0\0\0\0z", 7));
}

// soFromEnd counts from Size 6, so -1 gives 5 and 4 gives 10; results clamp at the int32 limits,
// and seeking never changes the size.
TEST(FastMemStream, SeekOrigins) {
  TFastMemStream S(0);
  S.Write("abcdef", 6);
  EXPECT_EQ(S.Seek(2, soFromBeginning), 2);
  EXPECT_EQ(S.Seek(3, soFromCurrent), 5);
  EXPECT_EQ(S.Seek(-10, soFromCurrent), -5);
  EXPECT_EQ(S.Seek(-1, soFromEnd), 5);
  EXPECT_EQ(S.Seek(4, soFromEnd), 10);
  EXPECT_EQ(S.Seek(1, 7), 10);  // unknown origin: unchanged
  EXPECT_EQ(S.Seek(INT32_MAX, soFromCurrent), INT32_MAX);
  EXPECT_EQ(S.Seek(INT32_MIN, soFromBeginning), INT32_MIN);
  EXPECT_EQ(S.Seek(-1, soFromCurrent), INT32_MIN);
  EXPECT_EQ(S.Size(), 6);
}

TEST(FastMemStream, SetSizeMovesOnlyAPositionBeyondTheNewEnd) {
  TFastMemStream S(0);
  S.Write("abcdef", 6);
  S.SetPosition(5);
  S.SetSize(8);
  EXPECT_EQ(S.Position(), 5);
  EXPECT_EQ(Content(S), std::string("abcdef\0\0", 8));  // new bytes read as zero
  S.SetSize(2);
  EXPECT_EQ(S.Position(), 2);
  EXPECT_EQ(S.Capacity(), 8);  // shrinking keeps the block
  EXPECT_EQ(Content(S), "ab");
  EXPECT_THROW(S.SetSize(-1), EWriteError);
  EXPECT_EQ(S.Size(), 2);
}

// SetSize(5000) takes the 4096 block to 6144, which Clear keeps while resetting size and position.
TEST(FastMemStream, ClearKeepsTheBlock) {
  TFastMemStream S(4096);
  S.SetSize(5000);
  S.SetPosition(4000);
  ASSERT_EQ(S.Capacity(), 6144);
  S.Clear();
  EXPECT_EQ(S.Size(), 0);
  EXPECT_EQ(S.Position(), 0);
  EXPECT_EQ(S.Capacity(), 6144);
}

// LoadFromStream replaces "xy" with all of Source from its start, even though Source sits at 6.
TEST(FastMemStream, LoadAndSaveThroughStreamsAndFiles) {
  TStringStream Source("hello world");
  Source.SetPosition(6);
  TFastMemStream S(0);
  S.Write("xy", 2);
  S.LoadFromStream(Source);
  EXPECT_EQ(Content(S), "hello world");
  EXPECT_EQ(S.Position(), 2);  // its own position is left alone

  TTempDir Dir;
  const std::string Path = Dir.File("data.bin");
  S.SetPosition(7);  // saving ignores the position
  S.SaveToFile(Path);
  TFastMemStream Loaded(0);
  Loaded.LoadFromFile(Path);
  EXPECT_EQ(Content(Loaded), "hello world");

  TFastMemStream Empty(0);
  Empty.SaveToFile(Path);  // truncates
  Loaded.LoadFromFile(Path);
  EXPECT_EQ(Loaded.Size(), 0);

  EXPECT_THROW(Loaded.LoadFromFile(Dir.File("missing.bin")), EFOpenError);
  EXPECT_THROW(S.SaveToFile(Dir.File("no/such/dir.bin")), EFCreateError);
}

// A source whose size promises more than it delivers.
class TShortSource : public TFastMemStream {
 public:
  TShortSource() : TFastMemStream(0) { Write("abcdef", 6); }
  // Size reports 6, but each Read call hands over at most 3 bytes, and LoadFromStream reports this
  // as EReadError.
  int32_t Read(void* Buffer, int32_t Count) override {
    return TFastMemStream::Read(Buffer, std::min(Count, 3));
  }
};

TEST(FastMemStream, ShortTransfersRaiseStreamErrors) {
  TShortSource Source;
  TFastMemStream S(0);
  EXPECT_THROW(S.LoadFromStream(Source), EReadError);

  TFastMemStream Full(0);
  Full.Write("abcdef", 6);
  TLimitedStream Sink(4);
  // Full holds 6 bytes but Sink takes only 4.
  EXPECT_THROW(Full.SaveToStream(Sink), EWriteError);
}

// DataString leaves the position at the end, here 3; NUL and 0xFF bytes survive, and a write at
// position 4 appends.
TEST(StringStream, HoldsTheStringAndGivesItBack) {
  TStringStream Empty("");
  EXPECT_EQ(Empty.Size(), 0);
  EXPECT_EQ(Empty.DataString(), "");

  TStringStream S("abc");
  EXPECT_EQ(S.Size(), 3);
  EXPECT_EQ(S.Position(), 0);
  EXPECT_EQ(S.DataString(), "abc");
  EXPECT_EQ(S.Position(), 3);

  const std::string Binary("a\0b\xff", 4);
  TStringStream B(Binary);
  B.SetPosition(4);
  B.Write("z", 1);
  EXPECT_EQ(B.DataString(), Binary + "z");
}

// Records each delivery so the chunk boundaries are visible.
class TRecordingStream : public TFastMemStream {
 public:
  TRecordingStream() : TFastMemStream(0) {}
  // One logged entry per call, so each entry equals one delivery from the writer.
  int32_t Write(const void* Buffer, int32_t Count) override {
    Deliveries.push_back(std::string(static_cast<const char*>(Buffer), static_cast<size_t>(Count)));
    return TFastMemStream::Write(Buffer, Count);
  }
  std::vector<std::string> Deliveries;
};

// With a chunk size of 4, each completed chunk is its own delivery and the remainder waits:
// "0123456789" gives "0123" and "4567" and leaves "89".
TEST(BufferWriter, PassesEachFullChunkOnAtOnce) {
  struct TCase {
    std::vector<std::string> Writes;
    std::vector<std::string> Delivered;  // before the writer is finished
    std::string Pending;
  };
  const TCase Cases[] = {
      {{"abcd"}, {"abcd"}, ""},
      {{"0123456789"}, {"0123", "4567"}, "89"},
      {{"abc"}, {}, "abc"},
      {{"abc", "d"}, {"abcd"}, ""},
      {{"ab", "cdefghij", "k"}, {"abcd", "efgh"}, "ijk"},
      {{"", "a"}, {}, "a"},
  };
  for (const TCase& C : Cases) {
    TRecordingStream Sink;
    {
      TBufferWriter Writer(Sink, 4);
      for (const std::string& W : C.Writes)
        EXPECT_EQ(Writer.Write(W.data(), static_cast<int32_t>(W.size())),
                  static_cast<int32_t>(W.size()));
      EXPECT_EQ(Sink.Deliveries, C.Delivered) << C.Writes.front();
      EXPECT_EQ(Writer.Pending(), static_cast<int32_t>(C.Pending.size()));
      // The inherited memory stream is never written.
      EXPECT_EQ(Writer.Position(), 0);
      EXPECT_EQ(Writer.Size(), 0);
    }
    // The destructor sends what is pending as one last delivery, and sends nothing when nothing is
    // pending.
    std::vector<std::string> All = C.Delivered;
    if (!C.Pending.empty()) All.push_back(C.Pending);
    EXPECT_EQ(Sink.Deliveries, All) << "after destruction";
  }
}

TEST(BufferWriter, WriteThroughPassesWholeChunksInOneDelivery) {
  // The pending chunk is completed first; the whole chunks after it leave together, uncopied.
  struct TCase {
    std::vector<std::string> Writes;
    std::vector<std::string> Delivered;  // before the writer is finished
    std::string Pending;
  };
  // Take {"ab","cdefghijklm"}: "ab" waits, "cd" completes "abcd", the next eight bytes leave as
  // one "efghijkl", and "m" stays pending.
  const TCase Cases[] = {
      {{"abcd"}, {"abcd"}, ""},
      {{"0123456789"}, {"01234567"}, "89"},
      {{"abc"}, {}, "abc"},
      {{"ab", "cdefghijklm"}, {"abcd", "efghijkl"}, "m"},
      {{"ab", "cd", "e"}, {"abcd"}, "e"},
      {{"", "a"}, {}, "a"},
  };
  for (const TCase& C : Cases) {
    TRecordingStream Sink;
    TBufferWriter Writer(Sink, 4);
    for (const std::string& W : C.Writes)
      EXPECT_EQ(Writer.WriteThrough(W.data(), static_cast<int32_t>(W.size())),
                static_cast<int32_t>(W.size()));
    EXPECT_EQ(Sink.Deliveries, C.Delivered) << C.Writes.front();
    EXPECT_EQ(Writer.Pending(), static_cast<int32_t>(C.Pending.size()));
    Writer.Flush();
    std::string All;
    for (const std::string& W : C.Writes) All += W;
    EXPECT_EQ(Content(Sink), All);
  }
}

TEST(BufferWriter, FlushDeliversThePendingBytesOnce) {
  TRecordingStream Sink;
  {
    TBufferWriter Writer(Sink, 256);
    Writer.Write("abc", 3);
    Writer.Flush();
    EXPECT_EQ(Writer.Pending(), 0);
    Writer.Flush();  // nothing pending: no empty delivery
  }
  EXPECT_EQ(Sink.Deliveries, std::vector<std::string>{"abc"});
}

// The sink takes 5 bytes: "abcd" goes out whole, Flush gets only "e" of "ef" through and throws,
// "ghij" fills a chunk that the full sink refuses, and "k" is left for the destructor.
TEST(BufferWriter, WriteErrorsReachFlushButNeverTheDestructor) {
  TLimitedStream Sink(5);
  {
    TBufferWriter Writer(Sink, 4);
    Writer.Write("abcd", 4);  // the first chunk fits
    Writer.Write("ef", 2);
    EXPECT_THROW(Writer.Flush(), EWriteError);
    EXPECT_EQ(Writer.Pending(), 0);  // the failed bytes are dropped, not retried
    EXPECT_THROW(Writer.Write("ghij", 4), EWriteError);
    Writer.Write("k", 1);
  }  // the destructor's failing delivery of "k" must not escape
  EXPECT_EQ(Content(Sink), "abcde");
}

// Read throws with "not implemented", and a chunk size below 1 is refused at construction.
TEST(BufferWriter, RefusesToReadAndBadChunkSizes) {
  TRecordingStream Sink;
  TBufferWriter Writer(Sink, 4);
  char Buffer[4];
  try {
    Writer.Read(Buffer, 4);
    ADD_FAILURE() << "Read returned";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "not implemented");
  }
  EXPECT_THROW(TBufferWriter(Sink, 0), EXmlError);
  EXPECT_THROW(TBufferWriter(Sink, -4), EXmlError);
}

TEST(BufferWriter, ChunkOfOneDeliversEveryByte) {
  TRecordingStream Sink;
  TBufferWriter Writer(Sink, 1);
  Writer.Write("xyz", 3);
  EXPECT_EQ(Sink.Deliveries, (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(Writer.Pending(), 0);
}

}  // namespace
}  // namespace xml
