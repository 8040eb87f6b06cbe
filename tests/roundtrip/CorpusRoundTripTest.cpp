// Round trips over real documents: the project's samples and test data, documents built here with
// every construct, and every XML file the machine's packages ship under /usr/share that loads
// without a failure. Each is loaded in each layout and saved in UTF-8, UTF-16LE, UTF-16BE and
// windows-1252 (when its characters fit), the save is loaded in the same layout and the two trees
// must agree node for node. In the layout the source is read in (whitespace kept), xmllint's
// canonical form of every save must equal that of the source: an independent reader sees the
// same document. The binary form of each document loaded in each layout loads back into the same
// tree, which writes the same markup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/Xmllint.h"
#include "xml/document/XmlDocument.h"

namespace xml {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& APath) {
  std::ifstream File(APath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
}

std::unique_ptr<TXmlDocument> Loaded(const std::string& ABytes, TXmlFormatType ALayout) {
  auto Doc = TXmlDocument::Create();
  Doc->SetOnDebugOut([](TObject*, TWarnStyle, const Utf8String&) {});
  Doc->SetXmlFormat(ALayout);
  TStringStream Input(ABytes);
  Doc->LoadFromStream(Input);
  return Doc;
}

// One save: an encoding of the document's own table, or windows-1252 by its code-page name.
struct TSaveEncoding {
  const char* Label;
  TStringEncoding Encoding;
  bool CodePage1252;
};
const TSaveEncoding cSaveEncodings[] = {{"UTF-8", seUTF8, false},
                                        {"UTF-16LE", seUTF16LE, false},
                                        {"UTF-16BE", seUTF16BE, false},
                                        {"windows-1252", seAnsi, true}};
const TXmlFormatType cLayouts[] = {xfCompact, xfReadable, xfPreserve};
const char* const cLayoutNames[] = {"compact", "readable", "preserve"};

std::string Saved(TXmlDocument& ADoc, const TSaveEncoding& AEncoding) {
  if (AEncoding.CodePage1252)
    ADoc.SetCharset("windows-1252");
  else
    ADoc.SetExternalEncoding(AEncoding.Encoding);
  TStringStream Output;
  ADoc.SaveToStream(Output);
  return Output.DataString();
}

// True when every character of the UTF-8 text has a place in windows-1252.
bool FitsCodePage1252(const std::string& AUtf8) {
  static const char32_t cUpperHalf[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
                                        0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
                                        0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
  for (size_t I = 0; I < AUtf8.size();) {
    const auto Lead = static_cast<unsigned char>(AUtf8[I]);
    const int Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
    char32_t Code = Length == 1 ? Lead : Lead & (0x3F >> (Length - 1));
    for (int K = 1; K < Length && I + K < AUtf8.size(); ++K)
      Code = (Code << 6) | (static_cast<unsigned char>(AUtf8[I + K]) & 0x3F);
    I += Length;
    if (Code < 0x80 || (Code >= 0xA0 && Code <= 0xFF)) continue;
    if (std::find(std::begin(cUpperHalf), std::end(cUpperHalf), Code) == std::end(cUpperHalf))
      return false;
  }
  return true;
}

// The first place where the two trees differ, in document order; empty when they agree.
std::string TreeDifference(const TXmlDocument& AExpected, const TXmlDocument& AActual) {
  const TXmlNode* Expected = AExpected.FindFirst();
  const TXmlNode* Actual = AActual.FindFirst();
  for (int Index = 0; Expected || Actual; ++Index) {
    const auto Describe = [](const TXmlNode* ANode) {
      return ANode ? std::string(cElementTypeNames[ANode->ElementType()]) + " '" + ANode->Name() +
                         "' = '" + ANode->Value() + "'"
                   : std::string("nothing");
    };
    if (!Expected || !Actual || Expected->ElementType() != Actual->ElementType() ||
        Expected->Name() != Actual->Name() || Expected->Value() != Actual->Value())
      return "node " + std::to_string(Index) + ": expected " + Describe(Expected) + ", got " +
             Describe(Actual);
    Expected = AExpected.FindNext(Expected);
    Actual = AActual.FindNext(Actual);
  }
  return {};
}

// Saves that other readers refuse: their trees are compared, their canonical forms not.
bool KnownEncodingFault(const TSaveEncoding& AEncoding) {
  // A UTF-16BE save names its encoding "unicodeFFFE", a name other readers do not know.
  return !AEncoding.CodePage1252 && AEncoding.Encoding == seUTF16BE;
}

struct TCounts {
  int Files = 0;
  int Saves = 0;
  int TreeComparisons = 0;
  int CanonicalComparisons = 0;
  int BinaryForms = 0;
  int SkippedFailedLoads = 0;
  int NoCanonicalForm = 0;  // sources xmllint itself refuses
};

class TRoundTrip {
 public:
  // ACanonical: also compare xmllint's canonical forms.
  explicit TRoundTrip(bool ACanonical) : FCanonical(ACanonical) {}

  // Checks the document ABytes, named AName in messages; AIfLoadable skips it quietly when its
  // first load fails, otherwise that is a failure.
  void Check(const std::string& AName, const std::string& ABytes, bool AIfLoadable) {
    if (Loaded(ABytes, xfPreserve)->LastLoad().Failed()) {
      ++FCounts.SkippedFailedLoads;
      EXPECT_TRUE(AIfLoadable) << AName << " does not load";
      return;
    }
    ++FCounts.Files;
    const std::optional<std::string> SourceForm =
        FCanonical ? test::XmllintCanonical(ABytes) : std::nullopt;
    if (FCanonical && !SourceForm) ++FCounts.NoCanonicalForm;

    for (size_t L = 0; L < std::size(cLayouts); ++L) {
      CheckBinaryForm(AName, ABytes, cLayouts[L], cLayoutNames[L]);
      for (const TSaveEncoding& Encoding : cSaveEncodings) {
        auto Doc = Loaded(ABytes, cLayouts[L]);
        if (Encoding.CodePage1252 && !FitsCodePage1252(Doc->WriteToLocalString())) continue;
        const std::string Save = Saved(*Doc, Encoding);
        ++FCounts.Saves;
        auto Again = Loaded(Save, cLayouts[L]);
        ++FCounts.TreeComparisons;
        EXPECT_EQ(TreeDifference(*Doc, *Again), "")
            << AName << " saved " << cLayoutNames[L] << " in " << Encoding.Label;
        if (SourceForm && cLayouts[L] == xfPreserve && !KnownEncodingFault(Encoding)) {
          ++FCounts.CanonicalComparisons;
          EXPECT_EQ(test::XmllintCanonical(Save), SourceForm)
              << "canonical form of " << AName << " saved in " << Encoding.Label
              << " (none: xmllint refuses the save)";
        }
      }
    }
  }

  // The binary form of the document loaded in ALayout loads back without a failure into a tree
  // that agrees node for node and writes the same markup.
  void CheckBinaryForm(const std::string& AName, const std::string& ABytes, TXmlFormatType ALayout,
                       const char* ALayoutName) {
    auto Doc = Loaded(ABytes, ALayout);
    const std::string Markup = Doc->WriteToLocalString();
    TStringStream Form;
    Doc->SaveToBinaryStream(Form);
    Form.SetPosition(0);
    auto Again = TXmlDocument::Create();
    Again->SetOnDebugOut([](TObject*, TWarnStyle, const Utf8String&) {});
    Again->SetXmlFormat(ALayout);
    Again->LoadFromBinaryStream(Form);
    ++FCounts.BinaryForms;
    EXPECT_FALSE(Again->LastLoad().Failed()) << AName << " in binary form, loaded " << ALayoutName
                                             << ": " << Again->LastLoad().FirstFailure.Text;
    EXPECT_EQ(TreeDifference(*Doc, *Again), "") << AName << " in binary form, " << ALayoutName;
    EXPECT_EQ(Again->WriteToLocalString(), Markup) << AName << " in binary form, " << ALayoutName;
  }

  void CheckFile(const fs::path& ASource, bool AIfLoadable) {
    Check(ASource.string(), ReadFile(ASource), AIfLoadable);
  }

  void Print(const char* ACorpus) const {
    std::printf(
        "%s: %d files, %d saves, %d tree comparisons, %d canonical comparisons, %d binary "
        "forms (%d not loadable, skipped; %d refused by xmllint, trees only)\n",
        ACorpus, FCounts.Files, FCounts.Saves, FCounts.TreeComparisons,
        FCounts.CanonicalComparisons, FCounts.BinaryForms, FCounts.SkippedFailedLoads,
        FCounts.NoCanonicalForm);
  }

 private:
  bool FCanonical;
  TCounts FCounts;
};

std::vector<fs::path> XmlFilesBelow(const fs::path& ARoot) {
  std::vector<fs::path> Files;
  std::error_code Error;
  if (!fs::is_directory(ARoot, Error)) return Files;
  for (fs::recursive_directory_iterator
           It(ARoot, fs::directory_options::skip_permission_denied, Error),
       End;
       !Error && It != End; It.increment(Error)) {
    if (It->path().extension() == ".xml" && It->is_regular_file(Error)) Files.push_back(*It);
  }
  std::sort(Files.begin(), Files.end());
  return Files;
}

// Ends a test that compared trees only, as a skip that says so.
#define QV_SKIP_WITHOUT_XMLLINT()                                                            \
  if (!test::XmllintAvailable())                                                             \
  GTEST_SKIP() << "xmllint (package libxml2-utils) is absent: the trees were compared, the " \
                  "canonical forms were not"

// Documents with every construct: a declaration, a style sheet instruction, a document type with
// an internal subset of every declaration kind and a parameter entity, comments, instructions,
// CDATA, references, CR LF and bare LF, tabs, characters beyond the Basic Multilingual Plane.
const char* const cGeneratedDocuments[][2] = {
    {"every-construct.xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
     "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\r\n"
     "<!DOCTYPE r [\r\n"
     "  <!ELEMENT r ANY>\r\n"
     "  <!ATTLIST r a CDATA #IMPLIED b (x|y) \"x\" c CDATA '>'>\r\n"
     "  <!ENTITY e \"entity &#x263A; text\">\r\n"
     "  <!ENTITY % p \"<!ENTITY q 'Q'>\">\r\n"
     "  %p;\r\n"
     "  <!NOTATION n SYSTEM \"n.exe\">\r\n"
     "  <!-- in the subset -->\r\n"
     "  <?subset pi?>\r\n"
     "]>\r\n"
     "<!-- before the root -->\r\n"
     "<r a=\"1 &amp; &quot;2&quot; &lt;3&gt; &#9;\" b='y'>\r\n"
     "\t<![CDATA[<markup> & ]] ]]>\r\n"
     "\t<?pi a < b & c?>\r\n"
     "\t<t>&e; &q; &#x1F600; \xF0\x9F\x98\x80 \xF0\x90\x8D\x88 caf\xC3\xA9 &#233;</t>\n"
     "\t<empty/><full></full>\r\n"
     "  <mixed>one <b>two</b> three\r\n  four</mixed>\r\n"
     "</r>\r\n"
     "<!-- after the root -->\r\n"
     "<?after?>\r\n"},
    {"western.xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<!DOCTYPE prices [<!ENTITY euro \"\xE2\x82\xAC\">]>\n"
     "<prices currency=\"&euro;\">\r\n"
     "  <p name=\"caf\xC3\xA9 cr\xC3\xA8me\">3,50 \xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9C"
     "br\xC3\xBBl\xC3\xA9"
     "e\xE2\x80\x9D \xE2\x80\xA6</p>\r\n"
     "  <!-- \xC2\xA9 \xC2\xBD \xC3\x9F -->\r\n"
     "  <p><![CDATA[\xC3\xA4\xC3\xB6\xC3\xBC & \xE2\x80\xB0]]></p>\r\n"
     "</prices>\r\n"},
    {"no-declaration.xml",
     "<r xmlns=\"urn:x\" xmlns:p=\"urn:p\"><p:a p:b=\"&#x10FFFF;\">\xF4\x8F\xBF\xBF</p:a>"
     "<c>a\r\nb\rc</c></r>"},
};

fs::path SourceDir() {
  return fs::path(QV_SOURCE_DIR);
}

TEST(DocumentCorpus, ProjectAndGeneratedDocuments) {
  TRoundTrip Run(test::XmllintAvailable());
  for (const char* Folder : {"samples", "tests/data"}) {
    const std::vector<fs::path> Files = XmlFilesBelow(SourceDir() / Folder);
    EXPECT_FALSE(Files.empty()) << "no document in " << Folder;
    for (const fs::path& File : Files) Run.CheckFile(File, false);
  }
  for (const auto& Document : cGeneratedDocuments) Run.Check(Document[0], Document[1], false);
  Run.Print("project and generated documents");
  QV_SKIP_WITHOUT_XMLLINT();
}

// The installed packages' shared data: many producers, many styles. Files that fail to load are
// left out (some are templates or fragments); none at all is a skip, not a pass.
TEST(DocumentCorpus, InstalledSharedData) {
  const std::vector<fs::path> Files = XmlFilesBelow("/usr/share");
  if (Files.empty()) GTEST_SKIP() << "no XML file under /usr/share on this machine";
  TRoundTrip Run(test::XmllintAvailable());
  for (const fs::path& File : Files) Run.CheckFile(File, true);
  Run.Print("/usr/share");
  QV_SKIP_WITHOUT_XMLLINT();
}

}  // namespace
}  // namespace xml
