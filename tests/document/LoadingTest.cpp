// Loading a document from a file, a stream or a text: the content it replaces, the file
// encoding it records, the progress it reports, and how it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/model/ModelTestSupport.h"
#include "tests/reading/ParseTestSupport.h"
#include "tests/reading/ParserSource.h"
#include "tests/support/TempDir.h"
#include "xml/document/XmlDocument.h"

namespace xml {
namespace {

using test::DumpTree;

void WriteFile(const std::string& APath, const std::string& AContent) {
  std::ofstream(APath, std::ios::binary) << AContent;
}

// A stream that remembers how much it was asked for and can fail after some reads.
class TWatchedStream : public TTrickleStream {
 public:
  explicit TWatchedStream(std::string AData, int32_t AFailAfterReads = -1)
      : TTrickleStream(std::move(AData)), FFailAfter(AFailAfterReads) {}
  int32_t Read(void* Buffer, int32_t Count) override {
    if (FFailAfter >= 0 && Reads >= FFailAfter) throw EReadError("read failed");
    ++Reads;
    LargestRequest = std::max(LargestRequest, Count);
    return TTrickleStream::Read(Buffer, Count);
  }
  int32_t Reads = 0;
  int32_t LargestRequest = 0;

 private:
  int32_t FFailAfter;
};

TEST(Loading, TaskTemplateInUtf16) {
  // As the task helper loads its templates: a readable document, set to UTF-16 beforehand.
  auto Doc = TXmlDocument::Create();
  Doc->SetXmlFormat(xfReadable);
  Doc->SetExternalEncoding(seUTF16LE);
  Doc->LoadFromFile(QV_TEST_DATA_DIR "/reading/task-utf16le.xml");

  EXPECT_EQ(Doc->ExternalEncoding(), seUTF16LE);
  EXPECT_EQ(Doc->ExternalCodepage(), 1200);
  const TBomInfo& Bom = Doc->ExternalBomInfo();
  EXPECT_TRUE(Bom.HasBOM);
  ASSERT_EQ(Bom.Len, 2);
  EXPECT_EQ(Bom.BOM[0], 0xFF);
  EXPECT_EQ(Bom.BOM[1], 0xFE);
  EXPECT_EQ(Doc->Charset(), "UTF-16");

  ASSERT_NE(Doc->Root(), nullptr);
  EXPECT_EQ(Doc->Root()->Name(), "Task");
  EXPECT_EQ(Doc->Root()->FindNode("/Task/RegistrationInfo/Author")->Value(), "DOMAIN\\user");
  EXPECT_EQ(Doc->Root()->FindNode("Description")->Value(),
            "Starts Quorvane at logon \xE2\x80\x93 sync \xC3\xA4\xC3\xB6\xC3\xBC");
  EXPECT_EQ(Doc->Root()->FindNode("Command")->Value(), "C:\\Program Files\\Quorvane\\quorvane.exe");
  // The layout between the elements is not kept in a readable document.
  EXPECT_EQ(Doc->Root()->NodeCount(), 3);  // the attribute and two elements
}

TEST(Loading, TheFileEncodingComesFromTheSource) {
  TTempDir Dir;
  const std::string Path = Dir.File("plain.xml");
  WriteFile(Path, "<a>caf\xC3\xA9</a>");
  auto Doc = TXmlDocument::Create();
  Doc->SetExternalEncoding(seUTF16LE);
  Doc->LoadFromFile(Path);
  EXPECT_EQ(Doc->ExternalEncoding(), seUTF8);
  EXPECT_EQ(Doc->ExternalCodepage(), 0);
  EXPECT_FALSE(Doc->ExternalBomInfo().HasBOM);
  EXPECT_EQ(Doc->Root()->Value(), "caf\xC3\xA9");
}

TEST(Loading, ALoadReplacesTheWholeDocument) {
  auto Doc = TXmlDocument::CreateName("old");
  Doc->ReadFromString("<a x='1'>text</a>");
  Doc->ReadFromString("<b/>");
  EXPECT_EQ(DumpTree(*Doc), "Element b\n");
  EXPECT_EQ(Doc->SymbolTable()->SymbolCount(), 1);  // only "b"

  // A stream is read from where it stands.
  TStringStream Source("junk<c/>");
  Source.SetPosition(4);
  Doc->LoadFromStream(Source);
  EXPECT_EQ(DumpTree(*Doc), "Element c\n");
}

TEST(Loading, ProgressEndsWithTheStreamSizeAlsoWhenTheLoadFails) {
  auto Doc = TXmlDocument::Create();
  std::vector<int64_t> Positions;
  Doc->SetOnProgress([&Positions](TObject*, int64_t Position) { Positions.push_back(Position); });
  Doc->ReadFromString("<r><a/><b/></r>");
  EXPECT_EQ(Positions, (std::vector<int64_t>{7, 11, 15, 15}));

  // A source that fails after its first chunk: the error reaches the caller, the encoding
  // settings keep what they were, and the progress still reports the size.
  Positions.clear();
  std::string Large = "<r>";
  while (Large.size() < 3000000) Large += "<item>text</item>";
  TWatchedStream Failing(Large, 1);
  EXPECT_THROW(Doc->LoadFromStream(Failing), EReadError);
  ASSERT_FALSE(Positions.empty());
  EXPECT_EQ(Positions.back(), static_cast<int64_t>(Large.size()));
  EXPECT_EQ(Doc->ExternalEncoding(), seUTF8);
  EXPECT_EQ(Doc->ExternalCodepage(), 0);
  EXPECT_GT(Doc->Root()->NodeCount(), 0);  // what was read before the failure stays
}

TEST(Loading, ASourceIsReadInChunksNotAsAWhole) {
  std::string Large = "<r>";
  int32_t Items = 0;
  for (; Large.size() < 20000000; ++Items) Large += "<item id='1'>some text</item>\n";
  Large += "</r>";
  TWatchedStream Source(Large);
  auto Doc = TXmlDocument::Create();
  Doc->LoadFromStream(Source);
  EXPECT_GT(Source.Reads, 10);
  EXPECT_LE(Source.LargestRequest, 1 << 20);
  EXPECT_EQ(Doc->Root()->ElementCount(), Items);
}

TEST(Loading, WhatCannotBeLoaded) {
  auto Doc = TXmlDocument::CreateName("kept");
  std::vector<TLoggedMessage> Messages;
  RecordMessages(*Doc, Messages);

  EXPECT_THROW(Doc->LoadFromFile("/nonexistent/dir/file.xml"), EFOpenError);
  EXPECT_EQ(Doc->Root()->Name(), "kept");

  EXPECT_EQ(Doc->LoadFromURL("http://example.com/a.xml"), 0);
  EXPECT_EQ(Doc->Root()->Name(), "kept");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Style, wsFail);
  EXPECT_EQ(Messages[0].Text, "not implemented (needs WININET)");

  // A binary form cut inside its header: the document is emptied and the load says why.
  Messages.clear();
  Doc->ReadFromString(std::string("$BXM\x02\x02\x03", 7));
  EXPECT_EQ(Doc->RootNodeCount(), 0);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Style, wsFail);
  EXPECT_EQ(Messages[0].Text, "binary xml stream ends early");
}

}  // namespace
}  // namespace xml
