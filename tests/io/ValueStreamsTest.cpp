/*
 * Checks two stream readers against a string-backed stream: a variable-length cardinal, read seven
 * bits per byte with the high bit marking that another byte follows, and a string of a fixed byte
 * count. The cardinal cases cover valid, overlong and cut-short numbers, plus a round trip through
 * the matching writer. The string cases cover empty and negative counts, short reads that keep the
 * position, and counts far larger than the stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ExpectError.h"
#include "xml/io/ValueStreams.h"
#include "xml/symbols/StringTable.h"

namespace xml {
namespace {

using namespace std::string_literals;

TEST(CheckedCardinal, ReadsUpToFourGroups) {
  // The low group comes first. For example "\xAC\x02" is 0x2C plus 2 times 128, giving 300, and
  // "\x80\x01" is 0 plus 1 times 128, giving 128.
  const struct {
    std::string Bytes;
    int64_t Value;  // -1: "invalid cardinal reader", -2: the stream ends inside the number
  } Cases[] = {
      {"\x00"s, 0},
      {"\x7F", 127},
      {"\x80\x01", 128},
      {"\xAC\x02", 300},
      {"\xFF\xFF\xFF\x7F", 268435455},
      {"\x80\x80\x80\x80\x00"s, 0},  // a fifth group of nothing is harmless
      {"\x80\x80\x80\x80\x01", -1},
      {"\xFF\xFF\xFF\xFF\x0F", -1},
      {"\x80\x80\x80\x80\x80\x01", -1},
      {"", -2},
      {"\x80", -2},
      {"\xFF\xFF\xFF", -2},
  };
  for (const auto& C : Cases) {
    // The trailing "tail" bytes must be left unread, so the position check proves the reader stops
    // exactly after the number.
    TStringStream S(C.Bytes + "tail");
    if (C.Value >= 0) {
      EXPECT_EQ(xmlReadCardinal(S), C.Value);
      EXPECT_EQ(S.Position(), static_cast<int32_t>(C.Bytes.size()));
      continue;
    }
    // Cut holds only the number, so cut-short cases hit the end of the stream. Overlong cases use
    // S, whose tail rules out the end of data as the cause of the error.
    TStringStream Cut(C.Bytes);
    if (C.Value == -1)
      EXPECT_TRUE(
          test::RaisesError([&] { xmlReadCardinal(S); }, "Exception", "invalid cardinal reader"))
          << C.Bytes.size();
    else
      EXPECT_TRUE(
          test::RaisesError([&] { xmlReadCardinal(Cut); }, "EReadError", "Stream read error"))
          << C.Bytes.size();
  }
}

TEST(CheckedCardinal, ReadsWhatTheWriterWritesBelowTwoToThe28) {
  // The values sit on each side of a group boundary: 127/128 (one to two bytes), 16383/16384 (two
  // to three) and 268435455/268435456 (four to five).
  for (const uint32_t Value : {0u, 1u, 127u, 128u, 16383u, 16384u, 268435455u, 268435456u}) {
    TStringStream S;
    xmlStreamWriteCardinal(S, Value);
    S.SetPosition(0);
    // 1 << 28 is 268435456, which needs a set bit in the fifth group, and the reader refuses that.
    if (Value < (1u << 28))
      EXPECT_EQ(xmlReadCardinal(S), Value);
    else
      EXPECT_THROW(xmlReadCardinal(S), Exception);
  }
}

TEST(StreamReadString, ReadsTheCountOrNothing) {
  // The s suffix keeps the embedded NUL, so the stream holds six bytes.
  TStringStream S("abc\0de"s);
  EXPECT_EQ(xmlStreamReadString(S, 0), "");
  EXPECT_EQ(xmlStreamReadString(S, -3), "");
  // Zero and negative counts return empty without moving the position.
  EXPECT_EQ(S.Position(), 0);
  EXPECT_EQ(xmlStreamReadString(S, 4), "abc\0"s);
  EXPECT_EQ(S.Position(), 4);
  // Three bytes asked, two left: no partly filled string, and the position stays.
  EXPECT_TRUE(
      test::RaisesError([&] { xmlStreamReadString(S, 3); }, "EReadError", "Stream read error"));
  EXPECT_EQ(S.Position(), 4);
  // Because the failed read left the position at 4, the last two bytes are still there to read.
  EXPECT_EQ(xmlStreamReadString(S, 2), "de");
  // A count far beyond the stream is refused before anything is allocated.
  EXPECT_THROW(xmlStreamReadString(S, 2000000000), EReadError);
}

}  // namespace
}  // namespace xml
