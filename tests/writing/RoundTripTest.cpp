// Load and save again: the preserving layout gives back the bytes it read, and every layout and
// writable encoding gives a tree that loads back equal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "xml/document/XmlDocument.h"
#include "xml/model/TreeWalk.h"

namespace xml {
namespace {

// Documents whose layout the preserving layout keeps byte for byte (with LF line ends and each
// element closing as it was read).
const char* const cPreservedDocuments[] = {
    "<?xml version=\"1.0\"?>\n<a>\n\t<b c=\"1\">x</b>\n</a>\n",
    "<a x='1'  y=\"2\"\n   z=\"3\"/>",
    "<a><e/><e></e><f   /></a>",
    "<p>Hello <b>x</b> world</p>",
    ("<!DOCTYPE a [\n<!ELEMENT a (#PCDATA)>\n<!ATTLIST a id CDATA #IMPLIED>\n"
     "<!ENTITY v \"1.2\">\n]>\n<a>&v; &amp; &#65;</a>"),  // one document on two lines
    "<!DOCTYPE a SYSTEM \"a.dtd\" >\n<a/>",
    "<!DOCTYPE a PUBLIC \"p\" \"s\" ><a/>",
    "<a><!-- c --><![CDATA[ <raw> & ]]><?pi data?></a>",
    "<a>a&lt;b &quot;q&quot; &apos; \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>",
    "<a>\n  <b>line1\n  line2</b>\n</a>\n<!-- after -->\n",
    "<?pi a &lt; b?><a/>",
};

// What the writer makes of markup whose layout it does not keep.
struct TNormalised {
  const char* Input;
  const char* Output;
};
const TNormalised cNormalisedDocuments[] = {
    // The declaration always ends its line.
    {"<?xml version=\"1.0\"?><a/>", "<?xml version=\"1.0\"?>\n<a/>"},
    // Blanks around "=" are not kept; those between attributes are.
    {"<a x = \"1\"  y=\"2\"/>", "<a x=\"1\"  y=\"2\"/>"},
    // A document type always has a blank before its ">".
    {"<!DOCTYPE a>\n<a/>", "<!DOCTYPE a >\n<a/>"},
};

std::unique_ptr<TXmlDocument> PreservingDocument() {
  auto Doc = TXmlDocument::Create();
  Doc->SetNodeClosingStyle(ncDefault);
  Doc->SetEolStyle(esLF);
  return Doc;
}

TEST(RoundTrip, PreservingLayoutGivesBackTheInput) {
  for (const char* Input : cPreservedDocuments) {
    auto Doc = PreservingDocument();
    Doc->ReadFromString(Input);
    EXPECT_EQ(Doc->WriteToLocalString(), Input);
  }
  for (const TNormalised& Case : cNormalisedDocuments) {
    auto Doc = PreservingDocument();
    Doc->ReadFromString(Case.Input);
    EXPECT_EQ(Doc->WriteToLocalString(), Case.Output);
  }
}

std::string ReadFile(const std::filesystem::path& APath) {
  std::ifstream In(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// Every file of the test data, and the shared-mime-info database when it is installed: a real
// document with a DTD and text in many scripts.
std::vector<std::filesystem::path> DataFiles() {
  std::vector<std::filesystem::path> Files;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(QV_TEST_DATA_DIR))
    if (Entry.is_regular_file() && Entry.path().extension() == ".xml")
      Files.push_back(Entry.path());
  const std::filesystem::path Mime = "/usr/share/mime/packages/freedesktop.org.xml";
  if (std::filesystem::exists(Mime)) Files.push_back(Mime);
  return Files;
}

TEST(RoundTrip, DataFilesArePreservedByteForByte) {
  for (const auto& Path : DataFiles()) {
    const std::string Input = ReadFile(Path);
    auto Doc = PreservingDocument();
    Doc->LoadFromFile(Path.string());
    // Loading turns CR LF into LF; writing it back takes the line end the file had (in UTF-8
    // or in UTF-16 of either byte order).
    const bool Crlf =
        Input.find("\r\n") != Input.npos || Input.find(std::string("\r\0\n", 3)) != Input.npos;
    Doc->SetEolStyle(Crlf ? esCRLF : esLF);
    TFastMemStream Saved(4096);
    Doc->SaveToStream(Saved);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Saved.Memory()), size_t(Saved.Size())),
              Input)
        << Path;
  }
}

// Node by node in document order: kind, name, value and child count. IsEqualTo pairs children
// by name, the first of that name, so it can only judge trees whose siblings have distinct names
// (it finds a tree with repeated names, such as a list of records or a DTD's ELEMENT and ATTLIST
// for one element, unequal even to itself); this comparison judges every tree.
void ExpectSameNodes(TXmlDocument& AExpected, TXmlDocument& AActual, const std::string& AWhat) {
  TNodeWalker Expected(AExpected.RootNodes());
  TNodeWalker Actual(AActual.RootNodes());
  TXmlNode* A = Expected.First();
  TXmlNode* B = Actual.First();
  for (; A && B; A = Expected.Next(A), B = Actual.Next(B)) {
    if (A->ElementType() != B->ElementType() || A->Name() != B->Name() ||
        A->Value() != B->Value() || A->NodeCount() != B->NodeCount()) {
      ADD_FAILURE() << AWhat << ": " << A->FullPath() << " " << A->ElementTypeName() << " \""
                    << A->Value() << "\" became " << B->ElementTypeName() << " \"" << B->Value()
                    << "\"";
      return;
    }
  }
  EXPECT_TRUE(!A && !B) << AWhat << ": the trees differ in size";
}

// Returns how many root nodes IsEqualTo could judge.
int ExpectEqualTrees(TXmlDocument& AExpected, TXmlDocument& AActual, const std::string& AWhat) {
  int Judged = 0;
  EXPECT_EQ(AExpected.RootNodeCount(), AActual.RootNodeCount()) << AWhat;
  if (AExpected.RootNodeCount() != AActual.RootNodeCount()) return 0;
  for (int32_t I = 0; I < AExpected.RootNodeCount(); ++I) {
    const TXmlNode* A = AExpected.RootNodes().Items(I);
    const TXmlNode* B = AActual.RootNodes().Items(I);
    if (!A->IsEqualTo(A, TXmlCompareOptions::All())) continue;  // see ExpectSameNodes
    ++Judged;
    EXPECT_TRUE(A->IsEqualTo(B, TXmlCompareOptions::All())) << AWhat << ", root node " << I;
    EXPECT_TRUE(B->IsEqualTo(A, TXmlCompareOptions::All())) << AWhat << ", root node " << I;
  }
  ExpectSameNodes(AExpected, AActual, AWhat);
  return Judged;
}

TEST(RoundTrip, EveryLayoutAndEncodingLoadsBackEqual) {
  std::vector<std::pair<std::string, std::string>> Inputs;  // name, file form
  for (const auto& Path : DataFiles()) Inputs.push_back({Path.filename().string(), ReadFile(Path)});
  for (const char* Doc : cPreservedDocuments) Inputs.push_back({Doc, Doc});
  const char* const Charsets[] = {"utf-8", "utf-16", "unicodeFFFE", "windows-1252"};
  int Judged = 0;
  for (const auto& [Name, Input] : Inputs)
    for (TXmlFormatType Format : {xfCompact, xfReadable, xfPreserve})
      for (const char* Charset : Charsets) {
        const std::string What =
            Name.substr(0, 40) + ", layout " + std::to_string(Format) + ", " + Charset;
        auto First = TXmlDocument::Create();
        First->SetXmlFormat(Format);
        TFastMemStream Source(4096);
        Source.Write(Input.data(), int32_t(Input.size()));
        Source.SetPosition(0);
        First->LoadFromStream(Source);
        First->SetCharset(Charset);
        bool Substituted = false;
        First->SetOnDebugOut([&Substituted](TObject*, TWarnStyle, const Utf8String& AMessage) {
          Substituted |= AMessage == "default char used for codepage substitution";
        });
        TFastMemStream Saved(4096);
        First->SaveToStream(Saved);
        // Text the code page cannot hold is lost, and reported; the rest must survive.
        if (Substituted) continue;
        Saved.SetPosition(0);
        auto Second = TXmlDocument::Create();
        Second->SetXmlFormat(Format);
        Second->LoadFromStream(Saved);
        EXPECT_EQ(Second->ExternalEncoding(), First->ExternalEncoding()) << What;
        Judged += ExpectEqualTrees(*First, *Second, What);
      }
  EXPECT_GT(Judged, 100);  // most of the examples have distinct sibling names
}

}  // namespace
}  // namespace xml
