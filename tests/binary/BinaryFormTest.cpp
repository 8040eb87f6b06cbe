// The binary form byte for byte, the messages of its header, and the external coder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/binary/BinaryTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/TempDir.h"

namespace xml::test {
namespace {

using Bytes = std::vector<int>;

std::string FromBytes(const Bytes& AValues) {
  std::string Result;
  for (const int Value : AValues) Result += static_cast<char>(Value);
  return Result;
}

// Create, unlike CreateName, adds nothing beside the root here, so the expected payload holds a
// single element record before the end mark. The name "a" is used only once, which keeps the
// symbol table empty and puts the name in place.
TEST(BinaryForm, OneElementIsStoredInPlace) {
  auto Doc = TXmlDocument::Create();
  Doc->Root()->SetName("a");
  EXPECT_EQ(BinaryFormOf(*Doc),
            cPlainHeader + FromBytes({0x00,                    // no plural symbols
                                      0x00, 0x00, 0x00, 0x00,  // element, no children
                                      0x00, 0x00, 0x01, 'a',   // name in place
                                      0x00,                    // closing style
                                      0x10}));                 // end mark
}

// "c" names two children, which makes it a plural symbol stored once in the table ahead of the
// records. "r" is used once and stays in place. The expected payload is built from the table, the
// root record, the same child record twice and the end mark.
TEST(BinaryForm, ASymbolUsedTwiceGoesToTheTable) {
  auto Doc = TXmlDocument::Create();
  Doc->Root()->SetName("r");
  Doc->Root()->NodeNew("c");
  Doc->Root()->NodeNew("c");
  const Bytes Child = {0x00, 0x00, 0x00, 0x00, 0x02, 0x00};  // element, no children, "c", style
  Bytes Payload = {0x01, 0x00, 0x01, 'c',                    // the table: "c"
                   0x00, 0x02, 0x00, 0x00,                   // element, 2 children
                   0x00, 0x00, 0x01, 'r',  0x00};            // "r" in place, style
  Payload.insert(Payload.end(), Child.begin(), Child.end());
  Payload.insert(Payload.end(), Child.begin(), Child.end());
  Payload.push_back(0x10);
  EXPECT_EQ(BinaryFormOf(*Doc), cPlainHeader + FromBytes(Payload));
}

TEST(BinaryForm, RecordsOfEveryKind) {
  auto Doc = TXmlDocument::Create();
  // The layout is set before the read so that it is in force while the markup is parsed. The blank
  // between the instruction and </d> then reaches the tree and shows up as the closing white-space
  // record.
  Doc->SetXmlFormat(xfPreserve);
  Doc->ReadFromString(
      "<?xml version='1.0'?><!DOCTYPE r SYSTEM \"s\"><d a='v'>t<![CDATA[c]]><!--m--><?p i?> "
      "</d>");
  // Every string is used once: all in place, in document order.
  const Bytes Payload = {
      0x00,                    // no plural symbols
      0x06, 0x01, 0x01, 0x00,  // declaration: 1 direct child
      0x01, 0x00, 0x00, 0x07, 'v',  'e',  'r',  's',  'i',  'o',  'n',  // attribute "version"
      0x00, 0x00, 0x03, '1',  '.',  '0',  0x01,                         // ... = '1.0'
      0x08, 0x00, 0x00, 0x00,                                           // document type, no subset
      0x00, 0x00, 0x01, 'r',                                            // name
      0x00, 0x00, 0x06, 'S',  'Y',  'S',  'T',  'E',  'M',              // external identifier
      0x00, 0x00, 0x01, 's',  0x00,                                     // system literal, "
      0x01, 0x00,                                                       // no public identifier
      0x00, 0x06, 0x01, 0x02, 0x00, 0x00, 0x01, 'd',  0x01,  // element d, value: child 1, end tag
      0x01, 0x00, 0x00, 0x01, 'a',  0x00, 0x00, 0x01, 'v',  0x01,  // attribute a='v'
      0x02, 0x00, 0x00, 0x01, 't',                                 // text
      0x04, 0x00, 0x00, 0x01, 'c',                                 // CDATA
      0x03, 0x00, 0x00, 0x01, 'm',                                 // comment
      0x0D, 0x00, 0x00, 0x03, 'p',  ' ',  'i',                     // instruction
      0x0E, 0x00, 0x00, 0x01, ' ',                                 // white space
      0x10};
  // No string occurs twice, so the table is empty and every record carries its strings in place,
  // in the order the nodes stand in the document.
  EXPECT_EQ(BinaryFormOf(*Doc), cPlainHeader + FromBytes(Payload));
}

// The binary form numbers the symbols by their use, most used first, and leaves the document
// with those numbers; where uses tie, the numbers are those earlier saves gave and files hold.
TEST(BinaryForm, SymbolsOfEqualUseKeepTheirNumbers) {
  auto Doc = TXmlDocument::Create();
  Doc->ReadFromString(
      "<r><a k='1'>x</a><b k='2'>y</b><c k='1'>y</c><d k='2'>x</d>"
      "<a/><b/><c/><d/><e>z</e><f>z</f><e/><f/></r>");
  // The form itself is thrown away: the save renumbers the document's own symbol table and the IDs
  // its nodes hold, and that renumbering is what the test reads.
  BinaryFormOf(*Doc);
  std::vector<std::string> ByNumber;
  TSymbolTable& Table = *Doc->SymbolTable();
  // IDs run from 1 to SymbolCount, so ByNumber[0] holds symbol 1 and the position in the vector is
  // the ID minus one.
  for (int32_t ID = 1; ID <= Table.SymbolCount(); ++ID) ByNumber.push_back(Table.GetString(ID));
  // "k" is used four times, "r" once, every other symbol twice.
  EXPECT_EQ(ByNumber, (std::vector<std::string>{"k", "d", "y", "c", "f", "z", "e", "1", "a", "x",
                                                "2", "b", "r"}));
  // Twelve symbols are used more than once, which is every symbol except "r". They sit at numbers
  // 1 to 12 and "r" comes last at 13.
  EXPECT_EQ(Table.PluralSymbolCount(), 12);
  const TElement* First = Doc->Root()->Elements(0)->AsElement();
  // The nodes now hold the new numbers: "a" stands ninth in the expected list, "k" first and "x"
  // tenth. Nodes(0) of the element is its attribute and Nodes(1) its text.
  EXPECT_EQ(First->NameID(), 9);
  EXPECT_EQ(First->Nodes(0)->AsAttribute()->NameID(), 1);
  EXPECT_EQ(First->Nodes(1)->AsCharData()->ValueID(), 10);
}

// Each case is refused on its header, before any record is read. Plain markup does not start with
// the signature, "$BX" is shorter than it, version 3 is above the current 2, and a coded payload
// arrives with no decoder set.
TEST(BinaryForm, HeaderFaultsLeaveTheDocumentAlone) {
  struct TCase {
    std::string Form;
    std::string Message;
  };
  const TCase Cases[] = {
      {"<a/>", "fail: invalid binary xml stream"},
      {"$BX", "fail: invalid binary xml stream"},
      {std::string("$BXM\x03none\n\x00\x10", 12), "fail: incompatible binary version"},
      {std::string("$BXM\x02zlib\n\x05xxxxx", 15), "fail: OnDecode event unassigned"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Message);
    // The root named "kept" shows whether a refused load replaced or emptied the existing tree.
    auto Doc = TXmlDocument::CreateName("kept");
    std::vector<TLoggedMessage> Log;
    RecordMessages(*Doc, Log);
    TStringStream S(Case.Form);
    Doc->LoadFromBinaryStream(S);
    // Exactly one message is logged, the failure. No node count follows, since no records were
    // read.
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].Line(), Case.Message);
    ASSERT_NE(Doc->Root(), nullptr);
    EXPECT_EQ(Doc->Root()->Name(), "kept");
  }
}

// A form of version 1 still loads: the version mismatch is reported as a warning, and the node
// count follows as it does for a current form.
TEST(BinaryForm, OlderVersionIsReadWithAWarning) {
  const TBinaryLoad Load(
      std::string("$BXM\x01none\n\x00\x00\x00\x00\x00\x00\x00\x01x\x00\x10", 22));
  EXPECT_EQ(Load.Messages,
            (std::vector<std::string>{"warn: loading binary version=1, current version=2",
                                      "info: total node count: 1"}));
  ASSERT_NE(Load.Doc->Root(), nullptr);
  EXPECT_EQ(Load.Doc->Root()->Name(), "x");
}

// bmZlib is requested but not available in this build. The save warns and falls back to the plain
// method, so the first ten bytes are the plain header. The four nodes come from CreateName: the
// declaration, its two attributes and the root.
TEST(BinaryForm, SavingReportsTheNodeCountAndTheUnavailableMethod) {
  auto Doc = TXmlDocument::CreateName("r");
  std::vector<TLoggedMessage> Log;
  RecordMessages(*Doc, Log);
  Doc->SetBinaryMethod(bmZlib);
  const std::string Form = BinaryFormOf(*Doc);
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_EQ(Log[0].Line(), "warn: binary method not available (check compiler defines)");
  EXPECT_EQ(Log[1].Line(), "info: total node count: 4");  // declaration, 2 attributes, root
  EXPECT_EQ(Form.substr(0, 10), cPlainHeader);
}

TEST(BinaryForm, ALoadIsSummarisedAsATextLoadIs) {
  auto Doc = TXmlDocument::CreateName("r");
  const std::string Form = BinaryFormOf(*Doc);

  TStringStream Cut(Form.substr(0, Form.size() - 3));
  Doc->LoadFromBinaryStream(Cut);
  EXPECT_TRUE(Doc->LastLoad().Failed());
  EXPECT_EQ(Doc->LastLoad().FirstFailure.Text, "binary xml stream ends early");
  EXPECT_EQ(Doc->LastLoad().FirstFailure.Line, 0);

  // Handed over by the text load, the messages count for that load.
  Doc->ReadFromString(Form.substr(0, Form.size() - 3));
  EXPECT_EQ(Doc->LastLoad().Count(wsFail), 1);

  TTempDir Dir;
  const std::string Path = Dir.File("r.bxm");
  Doc->ReadFromString(Form);
  // A whole form saved to a file and read back loads cleanly. Its only message is the node count
  // at info level.
  Doc->SaveToBinaryFile(Path);
  Doc->LoadFromBinaryFile(Path);
  EXPECT_TRUE(Doc->LastLoad().Clean());
  EXPECT_EQ(Doc->LastLoad().Count(wsInfo), 1);  // the node count
  // A file that cannot be opened leaves the last load as it was.
  TStringStream Bad("$BXM");
  // This gives the document a failed last load first, so the check after the missing file can show
  // that the summary was not replaced.
  Doc->LoadFromBinaryStream(Bad);
  ASSERT_TRUE(Doc->LastLoad().Failed());
  EXPECT_ANY_THROW(Doc->LoadFromBinaryFile(Dir.File("missing.bxm")));
  EXPECT_TRUE(Doc->LastLoad().Failed());
}

// A coder of its own: reverses the bytes.
Utf8String Reverse(TStream& AIn, TStream& AOut, const Utf8String& AName) {
  std::string Data(static_cast<size_t>(AIn.Size()), '\0');
  AIn.ReadBuffer(Data.data(), AIn.Size());
  const std::string Reversed(Data.rbegin(), Data.rend());
  AOut.WriteBuffer(Reversed.data(), static_cast<int32_t>(Reversed.size()));
  return AName;
}

class BinaryCoder : public testing::Test {
 protected:
  // Doc is declared before Codec, so it is built first and Codec receives a live document.
  // Swapping the two declarations would hand Codec a pointer from a member not yet constructed.
  BinaryCoder() : Doc(TXmlDocument::CreateName("root")), Codec(Doc.get()) {
    RecordMessages(*Doc, Log);
    Doc->Root()->SetValue("some text");
    Codec.SetDocument(*Doc, Doc->RootNodes());
  }
  // Each call writes to a fresh stream and returns the whole form, header included.
  std::string Save() {
    TStringStream S;
    Codec.SaveToStream(S);
    return S.DataString();
  }
  std::unique_ptr<TXmlDocument> Doc;
  TBinaryXml Codec;
  std::vector<TLoggedMessage> Log;
};

TEST_F(BinaryCoder, CodedFormRecordsThePlainSizeAndReadsBack) {
  const std::string Markup = Doc->WriteToLocalString();
  int64_t EncodeSize = -1;
  // The encoder is handed the plain payload's size, which is captured here so it can be compared
  // with the payload once the plain form is known.
  Codec.SetOnEncode([&EncodeSize](TStream& AIn, TStream& AOut, int64_t ASize) {
    EncodeSize = ASize;
    return Reverse(AIn, AOut, "rvrs");
  });
  const std::string Coded = Save();
  Codec.SetOnEncode(nullptr);
  const std::string Plain = Save();
  // The plain header is ten bytes ("$BXM", the version byte, the four-byte method name and a
  // newline), so everything after it is the payload.
  const std::string Payload = Plain.substr(10);
  // Under 128 bytes the plain size is expected as a single byte after the header. That single byte
  // is what the expected coded form is built with.
  ASSERT_LT(Payload.size(), 128u);
  EXPECT_EQ(EncodeSize, static_cast<int64_t>(Payload.size()));
  // The coded form carries the coder's returned name in place of "none", then the plain size, then
  // the encoder's output: here the payload reversed.
  EXPECT_EQ(Coded, "$BXM\x02rvrs\n" + std::string(1, static_cast<char>(Payload.size())) +
                       std::string(Payload.rbegin(), Payload.rend()));

  // The log is cleared so that Log[0] is the first message of the decode rather than one left over
  // from the saves.
  Log.clear();
  Codec.SetOnDecode(
      [](TStream& AIn, TStream& AOut, int64_t) { return Reverse(AIn, AOut, "back"); });
  TStringStream S(Coded);
  Codec.LoadFromStream(S);
  EXPECT_EQ(Doc->WriteToLocalString(), Markup);
  ASSERT_GE(Log.size(), 1u);
  EXPECT_EQ(Log[0].Sender, &Codec);
  // The coder name reported is the one the decoder returns, "back", not the "rvrs" in the header.
  // Both sizes are equal because reversal keeps the length.
  EXPECT_EQ(Log[0].Line(),
            "info: coder name: back, compressed size: " + std::to_string(Payload.size()) +
                ", plain size: " + std::to_string(Payload.size()));
  // The stream holds the decoded payload in place of the coded one.
  EXPECT_EQ(S.DataString().substr(10, Payload.size()), Payload);
}

TEST_F(BinaryCoder, ANameOtherThanFourBytesLeavesThePayloadPlain) {
  const std::string Plain = Save();
  Codec.SetOnEncode([](TStream& AIn, TStream& AOut, int64_t) { return Reverse(AIn, AOut, "abc"); });
  Log.clear();
  // A coder name must be exactly four bytes because the header holds the name in four bytes. "abc"
  // makes the save fail and write the plain form instead.
  EXPECT_EQ(Save(), Plain);
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_EQ(Log[1].Line(), "fail: coder name length <> 4");
}

TEST_F(BinaryCoder, ADecoderThatLosesBytesFailsTheLoad) {
  Codec.SetOnEncode(
      [](TStream& AIn, TStream& AOut, int64_t) { return Reverse(AIn, AOut, "rvrs"); });
  const std::string Coded = Save();
  Codec.SetOnDecode([](TStream&, TStream& AOut, int64_t) {
    // The decoder writes two bytes whatever it is given, which cannot match the plain size the
    // header records.
    AOut.WriteBuffer("\x00\x10", 2);
    return Utf8String("lossy");
  });
  Log.clear();
  TStringStream S(Coded);
  Codec.LoadFromStream(S);
  ASSERT_EQ(Log.size(), 2u);
  // The recorded plain size is the single byte right after the ten-byte header, Coded[10].
  EXPECT_EQ(Log[1].Line(), "fail: decoded size 2 <> plain size " +
                               std::to_string(static_cast<unsigned char>(Coded[10])));
  EXPECT_EQ(Doc->Root()->Value(), "some text");  // nothing replaced
}

TEST_F(BinaryCoder, APlainSizeOfFiveGroupsRaises) {
  Codec.SetOnDecode([](TStream&, TStream&, int64_t) { return Utf8String("none"); });
  TStringStream S(std::string("$BXM\x02zlib\n\x80\x80\x80\x80\x01", 15));
  // Unlike the record faults, which are logged and end the load, a plain size of five groups
  // escapes LoadFromStream as an exception with this message.
  EXPECT_TRUE(
      RaisesError([&] { Codec.LoadFromStream(S); }, "Exception", "invalid cardinal reader"));
}

}  // namespace
}  // namespace xml::test
