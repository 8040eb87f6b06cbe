/*
 * Tests the Base64 encoder and decoder, BinHex decoding, and the helpers that remove or insert
 * control characters. The string and buffer forms of each routine are compared with each other and
 * with round trips. Every failure is checked through test::RaisesError, given the class name
 * EFileFormatError and one of three shared messages. The buffer decoders are checked to write no
 * more than their count, using sentinel bytes placed around the output.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/ExpectError.h"
#include "xml/values/ValueText.h"

namespace xml {
namespace {

using namespace std::string_literals;

// These three messages are shared by the Base64 and BinHex failure tables, so each routine must
// raise the exact same text for the same kind of fault.
const char* const cStreamLength = "error while calculating streamlength";
const char* const cMissingData = "missing data in binary stream";
const char* const cInvalidCharacter = "invalid character in binary stream";

// Worked example: "Man" is 0x4D 0x61 0x6E, and its 24 bits split into the six-bit values 19, 22, 5
// and 46, which are T, W, F and u; "M" alone gives 19 and 16 (T, Q) followed by two pads.
TEST(Base64, EncodesGroupsOfThreeBytesWithPadding) {
  const struct {
    std::string Bytes, Text;
  } Cases[] = {
      {"", ""},
      {"M", "TQ=="},
      {"Ma", "TWE="},
      {"Man", "TWFu"},
      {"Many", "TWFueQ=="},
      {"\0\0\0"s, "AAAA"},
      {"\xFF\xFF\xFF", "////"},
      {"\xFB\xEF\xBE", "++++"},
      {"\x00\xFF"s, "AP8="},
  };
  // Each case is checked three ways: the string encoder, the buffer encoder, and decoding the text
  // back to the bytes.
  for (const auto& C : Cases) {
    EXPECT_EQ(xmlEncodeBase64(C.Bytes), C.Text);
    EXPECT_EQ(xmlEncodeBase64Buffer(C.Bytes.data(), static_cast<int32_t>(C.Bytes.size())), C.Text);
    EXPECT_EQ(xmlDecodeBase64(C.Text), C.Bytes) << C.Text;
  }
  // An empty or negative count gives empty text, so nullptr with count 0 is accepted.
  EXPECT_EQ(xmlEncodeBase64Buffer(nullptr, 0), "");
  EXPECT_EQ(xmlEncodeBase64Buffer("Man", -1), "");
}

// Counts 1 and 2 end in a padded group, 3 fills one group exactly, and 4 starts a second group.
TEST(Base64, EncodingReadsNoByteBeyondTheCount) {
  // A heap block of exactly the count, so that the sanitizer build sees any read past it.
  for (int32_t Count = 1; Count <= 4; ++Count) {
    const auto Block = std::make_unique<char[]>(static_cast<size_t>(Count));
    for (int32_t I = 0; I < Count; ++I) Block[static_cast<size_t>(I)] = "Many"[I];
    EXPECT_EQ(xmlEncodeBase64Buffer(Block.get(), Count),
              xmlEncodeBase64(std::string("Many", static_cast<size_t>(Count))));
  }
}

TEST(Base64, EveryByteSurvivesARoundTrip) {
  std::string Bytes;
  for (int32_t B = 0; B < 256; ++B) Bytes += static_cast<char>(B);
  // Bytes holds 0 to 255 in order, so the tails taken here, of length 0 to 6, are the highest
  // bytes under every padding case. The whole 256 bytes are 85 groups plus one byte, ending in two
  // pads.
  for (size_t Length = 0; Length <= 6; ++Length) {
    const std::string Part = Bytes.substr(256 - Length);
    EXPECT_EQ(xmlDecodeBase64(xmlEncodeBase64(Part)), Part);
  }
  EXPECT_EQ(xmlDecodeBase64(xmlEncodeBase64(Bytes)), Bytes);
}

// Spaces, tabs, CR and LF are dropped before the length check. "TWF" and "TWFuT" are then not a
// multiple of four characters long.
TEST(Base64, DecodingSkipsControlCharactersAndRefusesOtherStrangers) {
  EXPECT_EQ(xmlDecodeBase64("TW Fu"), "Man");
  EXPECT_EQ(xmlDecodeBase64("\r\n\tTW\nFu\r\n TQ==\n"), "ManM");
  const struct {
    const char* Text;
    const char* Message;
  } Failures[] = {
      {"TWF", cStreamLength},
      {"TWFuT", cStreamLength},
      {"TW-u", cInvalidCharacter},  // "-" and "_" are not of this alphabet
      {"TW_u", cInvalidCharacter},
      {"TQ==TWFu", cInvalidCharacter},  // a pad counts only at the end
      {"T===", cInvalidCharacter},
      {"TW\xC3\xA9", cInvalidCharacter},
      {"TW\x0BZ", cInvalidCharacter},  // vertical tab is not removed
  };
  for (const auto& F : Failures)
    EXPECT_TRUE(test::RaisesError([&] { xmlDecodeBase64(F.Text); }, "EFileFormatError", F.Message))
        << F.Text;
}

// The dots show which bytes were written. The count is in decoded bytes, so count 4 takes "Many"
// from the first two groups and leaves Buffer[4] and Buffer[5] alone.
TEST(Base64, BufferDecodingFillsOnlyTheCount) {
  char Buffer[6] = {'.', '.', '.', '.', '.', '.'};
  xmlDecodeBase64Buffer("TWFueQ==", Buffer, 4);
  EXPECT_EQ(std::string(Buffer, 6), "Many..");
  xmlDecodeBase64Buffer("TWFu", Buffer, 1);  // stops after the first byte
  EXPECT_EQ(std::string(Buffer, 6), "Many..");
  xmlDecodeBase64Buffer("QQ==", Buffer, 3);  // the pad reads as zero bits
  EXPECT_EQ(std::string(Buffer, 6), "A\0\0y.."s);
  // Groups beyond the count are not looked at.
  xmlDecodeBase64Buffer("TWFu!!!!", Buffer, 3);
  EXPECT_EQ(std::string(Buffer, 3), "Man");

  // The buffer form reports too little text as missing data, where the string form reports a bad
  // stream length. A blank inside a group is refused here rather than skipped.
  EXPECT_TRUE(test::RaisesError([&] { xmlDecodeBase64Buffer("TWFu", Buffer, 4); },
                                "EFileFormatError", cMissingData));
  EXPECT_TRUE(test::RaisesError([&] { xmlDecodeBase64Buffer("TWF", Buffer, 1); },
                                "EFileFormatError", cMissingData));
  EXPECT_TRUE(test::RaisesError([&] { xmlDecodeBase64Buffer("TW u", Buffer, 3); },
                                "EFileFormatError", cInvalidCharacter));
}

// Each output byte takes two hex digits, in either case: 4d, 61, 4E and 79 are 'M', 'a', 'N' and
// 'y'.
TEST(BinHex, DecodesPairsOfHexadecimalDigits) {
  char Buffer[4] = {'.', '.', '.', '.'};
  xmlDecodeBinHexBuffer("4d614E79", Buffer, 4);
  EXPECT_EQ(std::string(Buffer, 4), "MaNy");
  // Count 2 reads only "00FF", so "zz" is never checked, and Buffer[2] and Buffer[3] keep "Ny"
  // from the call before.
  xmlDecodeBinHexBuffer("00FFzz", Buffer, 2);  // only the first 2 x count digits are read
  EXPECT_EQ(std::string(Buffer, 4), "\0\xFFNy"s);
  xmlDecodeBinHexBuffer("", Buffer, 0);

  const struct {
    const char* Text;
    int32_t Count;
    const char* Message;
  } Failures[] = {
      {"4D61", 1, cStreamLength},  // an odd count
      {"4D6", 2, cMissingData},       {"", 2, cMissingData},
      {"4G61", 2, cInvalidCharacter}, {"4D 61", 2, cInvalidCharacter},
      {"-1F0", 2, cInvalidCharacter},
  };
  for (const auto& F : Failures)
    EXPECT_TRUE(test::RaisesError([&] { xmlDecodeBinHexBuffer(F.Text, Buffer, F.Count); },
                                  "EFileFormatError", F.Message))
        << F.Text;
}

// Tab, space, CR and LF are removed, but 0x0B is kept. In the table below, the control string goes
// before the text, after every LineLength characters and at the end; for example "ABCDEFGHI" with
// 4 gives three lines. An empty control string or a LineLength of zero or less leaves the text
// unchanged.
TEST(ControlChars, RemovedAndAddedAsLineBreaks) {
  EXPECT_EQ(xmlRemoveControlChars("\tA B\r\nC\x0B"), "ABC\x0B");
  const struct {
    const char* Text;
    const char* ControlChars;
    int32_t LineLength;
    const char* Result;
  } Cases[] = {
      {"ABCDEFGH", "\n", 4, "\nABCD\nEFGH\n"},
      {"ABCDEFGHI", "\n", 4, "\nABCD\nEFGH\nI\n"},
      {"ABCDEFGH", "", 4, "ABCDEFGH"},
      {"ABCDEFGH", "\n", 0, "ABCDEFGH"},
      {"ABCDEFGH", "\n", -4, "ABCDEFGH"},
      {"ABCDEFGH", "\n", 1, "ABCDEFGH\n"},  // nothing before the characters
      {"ABC", "\r\n\t", 76, "\r\n\tABC\r\n\t"},
      {"", "\n", 4, "\n"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(xmlAddControlChars(C.Text, C.ControlChars, C.LineLength), C.Result) << C.Text;

  // 100 bytes are 136 characters: a line of 76 and one of 60, each after the break.
  const Utf8String Text = xmlEncodeBase64(std::string(100, 'x'));
  ASSERT_EQ(Text.size(), 136u);
  EXPECT_EQ(xmlAddControlChars(Text, "\r\n  ", 76),
            "\r\n  " + Text.substr(0, 76) + "\r\n  " + Text.substr(76) + "\r\n  ");
  // The inserted CR, LF and spaces are skipped by the decoder, so the broken-up text still gives
  // back the 100 bytes.
  EXPECT_EQ(xmlDecodeBase64(xmlAddControlChars(Text, "\r\n  ", 76)), std::string(100, 'x'));
}

}  // namespace
}  // namespace xml
