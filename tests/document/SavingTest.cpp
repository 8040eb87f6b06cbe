// Saving: the file form in each writable encoding, the refusals, saving to files without
// destroying what was there, the string forms and the progress reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/model/ModelTestSupport.h"
#include "tests/support/TempDir.h"
#include "xml/document/XmlDocument.h"

namespace xml {
namespace {

// Copies every byte the stream holds, from the start up to Size, whatever its current position.
std::string Bytes(TFastMemStream& S) {
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
}

// Saves into a new memory stream and returns all of its bytes.
std::string SavedBytes(TXmlDocument& ADoc) {
  TFastMemStream S(64);
  ADoc.SaveToStream(S);
  return Bytes(S);
}

// The UTF-16 units of AText as bytes, in either order.
std::string Utf16Bytes(std::u16string_view AText, bool BigEndian) {
  std::string Result;
  for (char16_t Unit : AText) {
    // Splits each 16-bit unit into its two bytes; for example, U+00E9 becomes E9 00 in
    // little-endian order and 00 E9 in big-endian order.
    const char Low = static_cast<char>(Unit & 0xFF), High = static_cast<char>(Unit >> 8);
    Result += BigEndian ? std::string{High, Low} : std::string{Low, High};
  }
  return Result;
}

std::string ReadFile(const std::string& APath) {
  std::ifstream In(APath, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(In), {});
}

void WriteFile(const std::string& APath, const std::string& AContent) {
  std::ofstream(APath, std::ios::binary) << AContent;
}

// <?xml version="1.0" encoding="utf-8"?> and <r>é</r>.
std::unique_ptr<TXmlDocument> AccentDocument() {
  // CreateName gives a document whose root element is "r"; the value is é as the UTF-8 bytes C3
  // A9.
  auto Doc = TXmlDocument::CreateName("r");
  Doc->Root()->SetValue("\xC3\xA9");
  return Doc;
}

TEST(Saving, NewDocumentIsUtf8WithoutMark) {
  auto Doc = AccentDocument();
  EXPECT_EQ(SavedBytes(*Doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<r>\xC3\xA9</r>");
  EXPECT_EQ(Doc->ExternalBomInfo().Encoding, seUTF8);
  EXPECT_FALSE(Doc->ExternalBomInfo().HasBOM);
  EXPECT_EQ(Doc->ExternalBomInfo().Len, 0);
}

// The expected bytes show that UTF-16BE is declared as "unicodeFFFE", code page 1252 writes é as
// the single byte E9 with no mark, and the charset "utf-16" selects little-endian with the FF FE
// mark.
TEST(Saving, EachWritableEncodingWithItsMarkAndDeclaration) {
  struct TCase {
    const char* Name;
    void (*Select)(TXmlDocument&);
    std::string Expected;
    TStringEncoding Encoding;
    int32_t BomLength;
  };
  const TCase Cases[] = {
      {"utf-16le", [](TXmlDocument& D) { D.SetExternalEncoding(seUTF16LE); },
       "\xFF\xFE" +
           Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<r>\u00E9</r>", false),
       seUTF16LE, 2},
      {"utf-16be", [](TXmlDocument& D) { D.SetExternalEncoding(seUTF16BE); },
       "\xFE\xFF" +
           Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"unicodeFFFE\"?>\r\n<r>\u00E9</r>", true),
       seUTF16BE, 2},
      {"windows-1252", [](TXmlDocument& D) { D.SetExternalCodepage(1252); },
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<r>\xE9</r>", seAnsi, 0},
      {"charset utf-16", [](TXmlDocument& D) { D.SetCharset("utf-16"); },
       "\xFF\xFE" +
           Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<r>\u00E9</r>", false),
       seUTF16LE, 2},
  };
  for (const TCase& Case : Cases) {
    auto Doc = AccentDocument();
    Case.Select(*Doc);
    EXPECT_EQ(SavedBytes(*Doc), Case.Expected) << Case.Name;
    EXPECT_EQ(Doc->ExternalBomInfo().Encoding, Case.Encoding) << Case.Name;
    EXPECT_EQ(Doc->ExternalBomInfo().Len, Case.BomLength) << Case.Name;
    EXPECT_EQ(Doc->ExternalBomInfo().HasBOM, Case.BomLength > 0) << Case.Name;
    // The local string stays UTF-8 without mark, whatever the file form.
    EXPECT_EQ(Doc->WriteToLocalString(),
              "<?xml version=\"1.0\" encoding=\"" + Doc->Charset() + "\"?>\r\n<r>\xC3\xA9</r>")
        << Case.Name;
  }
}

TEST(Saving, UnsupportedEncodingWritesNothing) {
  auto Doc = AccentDocument();
  std::vector<TLoggedMessage> Messages;
  RecordMessages(*Doc, Messages);
  // UTF-32 can be selected, but saving in it writes zero bytes, posts one failure, and leaves the
  // mark settings as they were.
  Doc->SetExternalEncoding(seUTF32LE);
  ASSERT_EQ(Doc->ExternalEncoding(), seUTF32LE);
  const TBomInfo Before = Doc->ExternalBomInfo();
  // Drops the messages posted while the encoding was set, so only those from the save are counted.
  Messages.clear();
  EXPECT_EQ(SavedBytes(*Doc), "");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Style, wsFail);
  EXPECT_EQ(Messages[0].Text, "unsupported encoding (utf-32)");
  EXPECT_EQ(Doc->ExternalBomInfo().Encoding, Before.Encoding);
  EXPECT_EQ(Doc->ExternalBomInfo().Len, Before.Len);
}

// Four warnings come from three substituted fields: the name is written twice (start and end tag),
// the attribute's two omegas give one warning, and the text gives one. é maps to E9 and needs
// none.
TEST(Saving, CodePageSubstitutionIsReportedOncePerNameOrValue) {
  auto Doc = TXmlDocument::Create();
  std::vector<TLoggedMessage> Messages;
  RecordMessages(*Doc, Messages);
  Doc->SetExternalCodepage(1252);
  Doc->Root()->SetName("\xCE\xA9");  // Greek omega: not in code page 1252
  Doc->Root()->AttributeAdd("a", "\xCE\xA9\xCE\xA9");
  Doc->Root()->SetValue("\xCE\xA9 \xC3\xA9");
  Messages.clear();
  EXPECT_EQ(SavedBytes(*Doc),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<? a=\"??\">? \xE9</?>");
  std::vector<std::string> Warnings;
  for (const TLoggedMessage& Message : Messages)
    if (Message.Style == wsWarn) Warnings.push_back(Message.Text);
  EXPECT_EQ(Warnings, std::vector<std::string>(4, "default char used for codepage substitution"));
}

TEST(Saving, BrokenUtf8AtTheEndOfAValueDoesNotSwallowTheMarkupAfterIt) {
  // A value set from arbitrary bytes may end in half a character. Converted to UTF-16 the broken
  // bytes become U+FFFD, and the quote and tags after them must survive.
  auto Doc = TXmlDocument::Create();
  Doc->SetExternalEncoding(seUTF16LE);
  Doc->Root()->SetName("r");
  // A lone lead byte and, below, a three-byte lead with only one continuation byte; each is
  // expected as a single U+FFFD.
  Doc->Root()->AttributeAdd("a", "x\xC3");
  Doc->Root()->SetValue("y\xE2\x82");
  const std::string Saved = SavedBytes(*Doc);
  EXPECT_EQ(
      Saved,
      "\xFF\xFE" +
          Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<r a=\"x\uFFFD\">y\uFFFD</r>",
                     false));
}

TEST(Saving, InfoMessageNamesTheDeclaredEncoding) {
  auto Doc = AccentDocument();
  std::vector<TLoggedMessage> Messages;
  RecordMessages(*Doc, Messages);
  Doc->SetExternalEncoding(seUTF16LE);
  Messages.clear();
  SavedBytes(*Doc);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Style, wsInfo);
  EXPECT_EQ(Messages[0].Text, "writing declaration with encoding \"utf-16\" and codepage 1200");
  EXPECT_EQ(Messages[0].Sender, Doc.get());

  // Without a leading declaration there is nothing to announce.
  auto Plain = TXmlDocument::Create();
  // The same vector is hooked to the second document and then cleared, so only messages from
  // Plain's save can appear.
  RecordMessages(*Plain, Messages);
  Messages.clear();
  SavedBytes(*Plain);
  EXPECT_TRUE(Messages.empty());
}

// With 100 children the save reports progress more than 100 times. Positions count output bytes,
// so under UTF-16 the last one is the byte size of the stream, not the number of characters.
TEST(Saving, ProgressRunsFromZeroToTheSizeOfTheOutput) {
  auto Doc = TXmlDocument::CreateName("r");
  for (int I = 0; I < 100; ++I) test::AddElement(Doc->Root(), "child")->SetValue("some text");
  std::vector<int64_t> Positions;
  Doc->SetOnProgress([&Positions](TObject* Sender, int64_t Position) {
    EXPECT_NE(Sender, nullptr);
    Positions.push_back(Position);
  });
  for (TStringEncoding Encoding : {seUTF8, seUTF16LE}) {
    Doc->SetExternalEncoding(Encoding);
    Positions.clear();
    TFastMemStream S(64);
    Doc->SaveToStream(S);
    ASSERT_GT(Positions.size(), 100u);
    EXPECT_EQ(Positions.front(), 0);
    EXPECT_EQ(Positions.back(), S.Size());
    // Reports never go backwards, and the middle one is past zero, so progress advances during the
    // save and not only at its end.
    for (size_t I = 1; I < Positions.size(); ++I) EXPECT_LE(Positions[I - 1], Positions[I]);
    EXPECT_GT(Positions[Positions.size() / 2], 0);
  }
  Positions.clear();
  const Utf8String Local = Doc->WriteToLocalString();
  EXPECT_EQ(Positions.front(), 0);
  // For the local string the last report equals its UTF-8 length.
  EXPECT_EQ(Positions.back(), int64_t(Local.size()));
}

// Each Write call reports zero bytes taken, so nothing written to it is ever accepted.
class TRefusingStream : public TStream {
 public:
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t) override { return 0; }
  int32_t Seek(int32_t, uint16_t) override { return 0; }
};

TEST(Saving, DestinationThatTakesNothingFailsTheSave) {
  // The whole output fits in the last chunk, which goes out when the save ends; its failure
  // must reach the caller.
  auto Doc = AccentDocument();
  TRefusingStream Full;
  EXPECT_THROW(Doc->SaveToStream(Full), EWriteError);
}

TEST(Saving, StringForms) {
  auto Doc = AccentDocument();
  // WriteToString and the local form give the same UTF-16 text while the file form is still UTF-8.
  const std::u16string Text = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<r>\u00E9</r>";
  EXPECT_EQ(Doc->WriteToString(), Text);
  EXPECT_EQ(Doc->WriteToLocalUnicodeString(), Text);
  Doc->SetExternalEncoding(seUTF16LE);
  // The local forms do not depend on the file form.
  EXPECT_EQ(Doc->WriteToLocalUnicodeString(),
            u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<r>\u00E9</r>");
}

TEST(SavingToFile, WritesTheFileFormInPlace) {
  TTempDir Dir;
  const std::string Path = Dir.File("doc.xml");
  // The existing content is longer than the new output, so the equality below also checks that its
  // tail does not survive.
  WriteFile(Path, std::string(5000, 'x'));  // longer than what replaces it
  namespace fs = std::filesystem;
  fs::permissions(Path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::perms Before = fs::status(Path).permissions();

  auto Doc = AccentDocument();
  Doc->SetExternalEncoding(seUTF16BE);
  Doc->SaveToFile(Path);
  // The file must match a stream save byte for byte, mark included.
  EXPECT_EQ(ReadFile(Path), SavedBytes(*Doc));
  EXPECT_EQ(ReadFile(Path).substr(0, 2), "\xFE\xFF");
  // Permissions set before the save are expected unchanged afterward.
  EXPECT_EQ(fs::status(Path).permissions(), Before);

  // A file that did not exist yet gets the same bytes.
  const std::string Created = Dir.File("new.xml");
  Doc->SaveToFile(Created);
  EXPECT_EQ(ReadFile(Created), ReadFile(Path));
}

TEST(SavingToFile, RefusedEncodingLeavesTheFileAlone) {
  TTempDir Dir;
  const std::string Existing = Dir.File("existing.xml");
  WriteFile(Existing, "<keep/>");
  const std::string Missing = Dir.File("missing.xml");
  auto Doc = AccentDocument();
  std::vector<TLoggedMessage> Messages;
  RecordMessages(*Doc, Messages);
  Doc->SetExternalEncoding(seUTF32BE);
  Messages.clear();
  // Each refused save posts one failure, two in all, and neither touches the disk: the old content
  // stays and no new file appears.
  Doc->SaveToFile(Existing);
  Doc->SaveToFile(Missing);
  EXPECT_EQ(ReadFile(Existing), "<keep/>");
  EXPECT_FALSE(std::filesystem::exists(Missing));
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0].Style, wsFail);
  EXPECT_EQ(Messages[0].Text, "unsupported encoding (utf-32BE)");
}

TEST(SavingToFile, ErrorWhileWritingNodesLeavesTheFileAlone) {
  TTempDir Dir;
  const std::string Path = Dir.File("doc.xml");
  WriteFile(Path, "<keep/>");
  auto Doc = TXmlDocument::CreateName("r");
  for (int I = 0; I < 1000; ++I) test::AddElement(Doc->Root(), "e");
  int Reports = 0;
  // The handler throws on its 500th report, partway through writing the 1000 elements.
  Doc->SetOnProgress([&Reports](TObject*, int64_t) {
    if (++Reports == 500) throw std::runtime_error("stopped by the handler");
  });
  // The handler's own exception type reaches the caller, and the file keeps its earlier content.
  EXPECT_THROW(Doc->SaveToFile(Path), std::runtime_error);
  EXPECT_EQ(ReadFile(Path), "<keep/>");
}

TEST(SavingToFile, UncreatableFileRaises) {
  TTempDir Dir;
  auto Doc = AccentDocument();
  // Both a path under missing folders and a path naming the directory itself raise EFCreateError.
  EXPECT_THROW(Doc->SaveToFile(Dir.File("no/such/folder/doc.xml")), EFCreateError);
  EXPECT_THROW(Doc->SaveToFile(Dir.Path()), EFCreateError);
}

}  // namespace
}  // namespace xml
