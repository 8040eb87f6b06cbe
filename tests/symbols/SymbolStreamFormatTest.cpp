/*
 * Tests the binary form of the symbol table through an in-memory stream. Numbers are cardinals of
 * 7-bit groups, least significant first, where a set high bit means more follow, at most five
 * bytes and 32 bits. A saved table is a count followed by one record per symbol: style cardinal,
 * length cardinal, raw bytes. Loading replaces the content. A damaged stream throws EReadError
 * when data runs out or EFileFormatError when a number is malformed, and in both cases leaves the
 * table empty and usable. File saving and loading must produce the same bytes and pass file errors
 * through.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/MessageLog.h"
#include "tests/support/TempDir.h"
#include "xml/debug/Errors.h"
#include "xml/symbols/StringTable.h"

namespace xml {
namespace {

using TBytes = std::vector<uint8_t>;

// An in-memory stream over a byte vector. AnnouncedExtra makes Size claim more bytes than the
// stream can deliver, as a file that shrinks under the reader would.
class TBytesStream : public TStream {
 public:
  explicit TBytesStream(TBytes AData = {}, int32_t AnnouncedExtra = 0)
      : Data(std::move(AData)), Extra(AnnouncedExtra) {}

  int32_t Read(void* Buffer, int32_t Count) override {
    // Clamps the request to the bytes left after Pos, never below 0, so reads past the end return
    // 0.
    const int32_t N = std::max(0, std::min(Count, static_cast<int32_t>(Data.size()) - Pos));
    if (N > 0) std::memcpy(Buffer, Data.data() + Pos, static_cast<size_t>(N));
    Pos += N;
    return N;
  }
  int32_t Write(const void* Buffer, int32_t Count) override {
    if (Count <= 0) return 0;
    // Writing past the end grows the vector to Pos+Count.
    if (Data.size() < static_cast<size_t>(Pos + Count))
      Data.resize(static_cast<size_t>(Pos + Count));
    std::memcpy(Data.data() + Pos, Buffer, static_cast<size_t>(Count));
    Pos += Count;
    return Count;
  }
  int32_t Seek(int32_t Offset, uint16_t Origin) override {
    // Seeking from the end counts Extra, so the size reported through Seek can exceed the real
    // data.
    Pos = Origin == soFromBeginning ? Offset
          : Origin == soFromCurrent ? Pos + Offset
                                    : static_cast<int32_t>(Data.size()) + Extra + Offset;
    return Pos;
  }

  TBytes Data;
  int32_t Extra;
  int32_t Pos = 0;
};

class SymbolStream : public ::testing::TestWithParam<TSymbolIndexKind> {
 protected:
  // The table has no owner, so RecordMessages captures its messages directly.
  SymbolStream() : Table(nullptr, GetParam()) { RecordMessages(Table, Messages); }

  // Returns the bytes SaveToStream writes for the first ACount symbols.
  TBytes Saved(int32_t ACount) {
    TBytesStream S;
    Table.SaveToStream(S, ACount);
    return S.Data;
  }
  void Load(const TBytes& Bytes) {
    TBytesStream S(Bytes);
    Table.LoadFromStream(S);
  }

  TSymbolTable Table;
  std::vector<TLoggedMessage> Messages;
};

INSTANTIATE_TEST_SUITE_P(BothIndexes, SymbolStream, ::testing::Values(ikSortedList, ikHashTable),
                         [](const auto& Info) {
                           return Info.param == ikSortedList ? "SortedList" : "HashTable";
                         });

TEST(Cardinal, SevenBitGroupsLeastSignificantFirst) {
  struct TCase {
    uint32_t Value;
    TBytes Bytes;
  };
  // 300 is binary 100101100: the low 7 bits 0x2C plus the continuation bit give 0xAC, then 300>>7
  // = 2 gives 0x02.
  const TCase Cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {300, {0xAC, 0x02}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x80, 0x80, 0x01}},
      {0x80000000u, {0x80, 0x80, 0x80, 0x80, 0x08}},
      {UINT32_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const TCase& Case : Cases) {
    TBytesStream S;
    xmlStreamWriteCardinal(S, Case.Value);
    EXPECT_EQ(S.Data, Case.Bytes) << Case.Value;
    S.SetPosition(0);
    EXPECT_EQ(xmlStreamReadCardinal(S), Case.Value);
    EXPECT_EQ(S.Position(), static_cast<int32_t>(Case.Bytes.size()));
  }
  // A longer form than needed is still one number, as long as it fits in five bytes.
  TBytesStream Padded({0x80, 0x80, 0x00, 0x2A});
  // 0x80 0x80 0x00 is a padded 0 of three bytes; the next byte, 0x2A, is 42.
  EXPECT_EQ(xmlStreamReadCardinal(Padded), 0u);
  EXPECT_EQ(xmlStreamReadCardinal(Padded), 42u);
}

TEST(Cardinal, MalformedOrCutOffNumbersFailCleanly) {
  struct TCase {
    TBytes Bytes;
    bool FormatError;  // else the stream ends inside the number
  };
  // Running out of bytes gives a read error; too many continuation bytes or bits past 32 give a
  // format error.
  const TCase Cases[] = {
      {{}, false},
      {{0x80}, false},
      {{0xFF, 0xFF, 0xFF, 0xFF}, false},
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, true},  // six bytes
      {TBytes(100000, 0x80), true},                  // a number that never ends
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x10}, true},        // bit 32 set
      {{0x80, 0x80, 0x80, 0x80, 0x7F}, true},        // bits beyond 32
  };
  for (const TCase& Case : Cases) {
    TBytesStream S(Case.Bytes);
    if (Case.FormatError) {
      EXPECT_THROW(xmlStreamReadCardinal(S), EFileFormatError) << Case.Bytes.size();
      // Reading stops after five bytes even when the data goes on, so endless 0x80 bytes are not
      // scanned to the end.
      EXPECT_LE(S.Position(), 5);  // gave up at the fifth byte, not at the end of the data
    } else {
      EXPECT_THROW(xmlStreamReadCardinal(S), EReadError) << Case.Bytes.size();
    }
  }
}

TEST(StreamWriteString, WritesTheRawBytesAndNothingForEmpty) {
  TBytesStream S;
  // An empty text writes nothing, not even a length.
  xmlStreamWriteString(S, "");
  EXPECT_TRUE(S.Data.empty());
  xmlStreamWriteString(S, std::string("a\0\xff", 3));
  EXPECT_EQ(S.Data, (TBytes{0x61, 0x00, 0xFF}));
}

TEST_P(SymbolStream, SavesCountThenStyleLengthAndBytesAndLoadsBack) {
  Table.AddString("a");
  Table.AddString("bc");
  // Count 2, then style 0, length 1, 'a', then style 0, length 2, 'b', 'c'.
  const TBytes Expected = {0x02, 0x00, 0x01, 0x61, 0x00, 0x02, 0x62, 0x63};
  EXPECT_EQ(Saved(Table.SymbolCount()), Expected);
  EXPECT_EQ(Saved(1), (TBytes{0x01, 0x00, 0x01, 0x61}));
  // A count of 0 saves just the zero count byte.
  EXPECT_EQ(Saved(0), TBytes{0x00});

  TSymbolTable Other(nullptr, GetParam());
  Other.AddString("stale");
  TBytesStream S(Expected);
  // Loading replaces "stale", which then comes back as a new symbol with number 3.
  Other.LoadFromStream(S);
  EXPECT_EQ(Other.SymbolCount(), 2);
  EXPECT_EQ(Other.AddString("a"), 1);
  EXPECT_EQ(Other.AddString("bc"), 2);
  EXPECT_EQ(Other.AddString("stale"), 3);
  EXPECT_TRUE(Messages.empty());
}

TEST_P(SymbolStream, StylesAndLongTextsSurviveARoundTrip) {
  const std::string Long(300, 'q');  // a length of two cardinal bytes
  // Styles 7, 300 and UINT32_MAX; 0xAC 0x02 serves both as the second style and as the length 300.
  TBytes Bytes = {0x03, 0x07, 0x01, 0x78, 0xAC, 0x02, 0xAC, 0x02};
  Bytes.insert(Bytes.end(), Long.begin(), Long.end());
  Bytes.insert(Bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x01, 0x79});
  Load(Bytes);
  ASSERT_EQ(Table.SymbolCount(), 3);
  EXPECT_EQ(Table.Symbols(1)->SymbolStyle(), 7u);
  EXPECT_EQ(Table.Symbols(2)->SymbolStyle(), 300u);
  EXPECT_EQ(Table.Symbols(3)->SymbolStyle(), UINT32_MAX);
  EXPECT_EQ(Table.GetString(2), Long);
  // Saving must reproduce the loaded bytes exactly, wide styles and long text included.
  EXPECT_EQ(Saved(3), Bytes);
}

TEST_P(SymbolStream, DuplicateRecordKeepsItsIdentifierButNotTheLookup) {
  // Records "a", "a", "b": the second "a" is kept as number 2 but reported with a wsFail message.
  Load({0x03, 0x00, 0x01, 0x61, 0x00, 0x01, 0x61, 0x00, 0x01, 0x62});
  EXPECT_EQ(Table.SymbolCount(), 3);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Sender, &Table);
  EXPECT_EQ(Messages[0].Style, wsFail);
  EXPECT_EQ(Messages[0].Text, "duplicate symbol!");
  EXPECT_EQ(Table.GetString(2), "a");
  // The lookup keeps the first "a", so adding "a" answers 1, not 2.
  EXPECT_EQ(Table.AddString("a"), 1);
  EXPECT_EQ(Table.AddString("b"), 3);

  // After renumbering the lookup still answers with the earlier symbol, under its new number.
  Table.IncrementFrequency(2);
  Table.IncrementFrequency(2);
  Table.IncrementFrequency(3);
  std::vector<uint32_t> NewIDs;
  Table.SortByFrequency(NewIDs);
  EXPECT_EQ(Table.AddString("a"), static_cast<int32_t>(NewIDs[1]));
  EXPECT_EQ(Table.GetString(static_cast<int32_t>(NewIDs[2])), "a");
  EXPECT_EQ(Table.AddString("b"), static_cast<int32_t>(NewIDs[3]));
}

TEST_P(SymbolStream, EmptyRecordsReadAsTheEmptyString) {
  // Records: empty with style 0, empty with style 5, and one zero byte.
  Load({0x03, 0x00, 0x00, 0x05, 0x00, 0x00, 0x01, 0x00});
  ASSERT_EQ(Table.SymbolCount(), 3);
  EXPECT_TRUE(Messages.empty());  // not duplicates of one another
  EXPECT_EQ(Table.GetString(1), "");
  EXPECT_EQ(Table.GetString(2), "");
  EXPECT_EQ(Table.Symbols(2)->SymbolStyle(), 5u);
  EXPECT_EQ(Table.GetString(3), std::string(1, '\0'));
  // Loaded empty records do not change the rule that the empty text maps to 0.
  EXPECT_EQ(Table.AddString(""), 0);
  EXPECT_EQ(Table.AddString(std::string(1, '\0')), 3);
  EXPECT_EQ(Table.AddString("n"), 4);
  EXPECT_EQ(Saved(2), (TBytes{0x02, 0x00, 0x00, 0x05, 0x00}));
}

// Every damaged stream ends in an exception, leaves the table empty and usable, and never
// allocates for a length the data cannot hold.
TEST_P(SymbolStream, DamagedStreamsFailCleanly) {
  struct TCase {
    const char* Name;
    TBytes Bytes;
    bool FormatError;  // else a read error: the data ends too early
  };
  // Each case must fail before the table allocates for a count or length the remaining bytes
  // cannot hold.
  const TCase Cases[] = {
      {"empty stream", {}, false},
      {"ends inside the count", {0x81}, false},
      {"ends before the first record", {0x01}, false},
      {"ends inside a style", {0x01, 0x80}, false},
      {"ends inside a length", {0x01, 0x00, 0xFF}, false},
      {"text shorter than its length", {0x01, 0x00, 0x05, 0x61, 0x62}, false},
      {"length of 4 GB", {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x61}, false},
      {"length of 2 GB", {0x01, 0x00, 0x80, 0x80, 0x80, 0x80, 0x08, 0x61}, false},
      {"count of 2^32-1 with 3 bytes behind",
       {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00, 0x01, 0x61},
       false},
      {"second record cut off", {0x02, 0x00, 0x01, 0x61, 0x00, 0x02, 0x62}, false},
      {"count that never ends", TBytes(4096, 0xFF), true},
      {"style of six bytes", {0x01, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x00}, true},
      {"length beyond 32 bits", {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each case starts with one symbol, so emptying by the failed load is visible.
    Table.Clear();
    Table.AddString("before");
    if (Case.FormatError) {
      EXPECT_THROW(Load(Case.Bytes), EFileFormatError);
    } else {
      EXPECT_THROW(Load(Case.Bytes), EReadError);
    }
    EXPECT_EQ(Table.SymbolCount(), 0);
    // After the failure, numbering restarts at 1: the table is empty and usable.
    EXPECT_EQ(Table.AddString("before"), 1);
    EXPECT_EQ(Table.AddString("a"), 2);
  }
}

TEST_P(SymbolStream, FailedRecordLeavesTheTableAsItWas) {
  // LoadSymbol reads one style, length and text record and appends it as the next symbol.
  Table.AddString("kept");
  // The stream promises more bytes than it delivers, so the text read itself fails: once for a
  // short text and once for one large enough to get memory of its own.
  TBytesStream Short({0x00, 0x04, 0x61, 0x62}, 100);
  EXPECT_THROW(Table.LoadSymbol(Short), EReadError);
  // Length bytes 0x80 0xA0 0x04 give 0 + (0x20<<7) + (4<<14) = 4096 + 65536 = 69632.
  TBytesStream Large({0x00, 0x80, 0xA0, 0x04, 0x61}, 100000);  // a length of 69632
  EXPECT_THROW(Table.LoadSymbol(Large), EReadError);
  EXPECT_EQ(Table.SymbolCount(), 1);
  // Neither failed record left a symbol behind: "ab" and the long text get fresh numbers 2 and 3.
  EXPECT_EQ(Table.AddString("ab"), 2);
  EXPECT_EQ(Table.AddString(std::string(69632, 'a')), 3);

  TBytesStream Good({0x02, 0x03, 0x78, 0x79, 0x7A});
  // Style 2, length 3, "xyz" becomes symbol 4, and LoadSymbol returns its number.
  EXPECT_EQ(Table.LoadSymbol(Good), 4u);
  EXPECT_EQ(Table.GetString(4), "xyz");
  EXPECT_EQ(Table.Symbols(4)->SymbolStyle(), 2u);
  EXPECT_EQ(Table.AddString("xyz"), 4);
  EXPECT_EQ(Table.GetStringView(3).size(), 69632u);
}

TEST_P(SymbolStream, SavingUnknownSymbolsIsAListErrorAndWritesNothing) {
  Table.AddString("a");
  Table.AddString("b");
  TBytesStream S;
  // Counts above SymbolCount or below zero are refused before any byte is written.
  EXPECT_THROW(Table.SaveToStream(S, 3), EListError);
  EXPECT_THROW(Table.SaveToStream(S, -1), EListError);
  EXPECT_TRUE(S.Data.empty());
  // An identifier past the end fails without a message; identifier 0 below also sends wsFail.
  EXPECT_THROW(Table.SaveSymbol(S, 3), EListError);
  EXPECT_TRUE(Messages.empty());

  EXPECT_THROW(Table.SaveSymbol(S, 0), EListError);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Sender, &Table);
  EXPECT_EQ(Messages[0].Style, wsFail);
  EXPECT_EQ(Messages[0].Text, "symbol ID <= 0");
  EXPECT_TRUE(S.Data.empty());

  Table.SaveSymbol(S, 2);
  // SaveSymbol writes one record with no count in front: style 0, length 1, 'b'.
  EXPECT_EQ(S.Data, (TBytes{0x00, 0x01, 0x62}));
}

TEST_P(SymbolStream, FilesHoldTheSameBytesAsStreams) {
  TTempDir Dir;
  Table.AddString("a");
  Table.AddString("bc");
  Table.SaveToFile(Dir.File("symbols.bin"));
  // Reads the whole file back to compare its bytes with the stream form.
  TFileStream In(Dir.File("symbols.bin"), fmOpenReadShareDenyWrite);
  TBytes OnDisk(static_cast<size_t>(In.Size()));
  In.ReadBuffer(OnDisk.data(), In.Size());
  EXPECT_EQ(OnDisk, (TBytes{0x02, 0x00, 0x01, 0x61, 0x00, 0x02, 0x62, 0x63}));

  TSymbolTable Loaded(nullptr, GetParam());
  Loaded.LoadFromFile(Dir.File("symbols.bin"));
  EXPECT_EQ(Loaded.SymbolCount(), 2);
  EXPECT_EQ(Loaded.GetString(2), "bc");
  EXPECT_EQ(Loaded.AddString("a"), 1);
}

TEST_P(SymbolStream, FileErrorsReachTheCaller) {
  TTempDir Dir;
  Table.AddString("kept");
  // A missing file fails on open, before the table is touched.
  EXPECT_THROW(Table.LoadFromFile(Dir.File("missing.bin")), EFOpenError);
  EXPECT_EQ(Table.SymbolCount(), 1);  // nothing was read, so nothing was replaced
  EXPECT_THROW(Table.SaveToFile(Dir.File("no/such/dir.bin")), EFCreateError);

  {
    TFileStream Out(Dir.File("cut.bin"), fmCreate);
    // Count 2, a good record "a", then length 0xFF 0xFF 0xFF 0x7F (2^28-1) with only one byte
    // behind it.
    const uint8_t Cut[] = {0x02, 0x00, 0x01, 0x61, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x62};
    Out.WriteBuffer(Cut, sizeof Cut);
  }
  EXPECT_THROW(Table.LoadFromFile(Dir.File("cut.bin")), EReadError);
  // A load that fails once the file is open empties the table, as in the stream tests.
  EXPECT_EQ(Table.SymbolCount(), 0);
}

}  // namespace
}  // namespace xml
