// The document's top-level reading: what becomes a root node, how the encoding is settled, the
// options that act on the top level, and parsing a fragment in place of a node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/model/ModelTestSupport.h"
#include "tests/reading/ParseTestSupport.h"
#include "xml/reading/DocumentParser.h"
#include "xml/reading/XmlParser.h"

namespace xml::test {
namespace {

// Each row parses Input with its settings, then compares the dumped tree and the posted message
// lines. An empty Settings brace means the compact defaults.
TEST(DocumentParsing, TopLevelNodes) {
  struct TCase {
    const char* Title;
    std::string Input;
    TParseSettings Settings;
    std::string Tree;
    std::vector<std::string> Messages;
  };
  const TCase Cases[] = {
      {"the line end after the declaration belongs to it",
       "<?xml version='1.0'?>\n<a/>\n",
       {},
       "Declaration xml\n  Attribute version=[1.0]\nElement a\n",
       {}},
      {"the line end after the root is a node when preserving",
       "<?xml version='1.0'?>\n<a/>\n",
       {xfPreserve},
       "Declaration xml\n  Attribute version=[1.0]\nElement a\nCharData [\n]\n",
       {}},
      {"text outside the root is stored as written",
       "x &amp; y<a/>",
       {},
       "CharData [x &amp; y]\nElement a\n",
       {}},
      {"several root elements, comments and instructions",
       "<!--c--><a/><?pi?><b/>",
       {},
       "Comment [c]\nElement a\nInstruction [pi]\nElement b\n",
       {}},
      {"a style sheet instruction reads like a declaration",
       "<?xml-stylesheet href='s.xsl'?><a/>",
       {},
       "Stylesheet xml-stylesheet\n  Attribute href=[s.xsl]\nElement a\n",
       {}},
      {"an end tag at the top level stops the parse",
       "<a/></a><b/>",
       {},
       "Element a\n",
       {"warn: unsupported tag (\"EndTag\") at pos 6"}},
      {"an unknown <! form at the top level stops the parse",
       "<a/><!x><b/>",
       {},
       "Element a\n",
       {"fail: illegal tag (\"x\") at pos 7", "warn: illegal tag (\"<\") at pos 7"}},
      {"a lone < at the end is dropped", "<a/><", {}, "Element a\n", {}},
      {"comments dropped at the top level only",
       "<!--top--><r><!--inner--></r><!--tail-->",
       {xfCompact, false, true},
       "Element r\n  Comment [inner]\n",
       {"info: option DropCommentsOnParse is true, deleting comment",
        "info: option DropCommentsOnParse is true, deleting comment"}},
  };
  // SCOPED_TRACE puts the row's title on any failure inside the pass, since every row runs in one
  // test.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Title);
    const TParsedDocument Parsed(Case.Input, Case.Settings);
    EXPECT_EQ(Parsed.Tree(), Case.Tree);
    EXPECT_EQ(Parsed.Messages(), Case.Messages);
  }
  // The tree keeps "&amp;" as written, but reading the value resolves it to a single &.
  EXPECT_EQ(TParsedDocument("x &amp; y<a/>").Root()->Value(), "x & y");
}

// Both comments reach OnNodeLoaded, yet only the root element is left. So a dropped comment is
// announced before it is deleted.
TEST(DocumentParsing, DroppedCommentsWereAnnouncedFirst) {
  auto Doc = TXmlDocument::Create();
  Doc->SetDropCommentsOnParse(true);
  int Loaded = 0;
  Doc->SetOnNodeLoaded([&Loaded](TObject*, TXmlNode* N) {
    if (N->ElementType() == xeComment) ++Loaded;
  });
  Doc->ReadFromString("<!--a--><r/><!--b-->");
  EXPECT_EQ(Loaded, 2);
  EXPECT_EQ(Doc->RootNodeCount(), 1);
}

TEST(DocumentParsing, TheDeclarationSettlesTheEncoding) {
  struct TCase {
    const char* Title;
    std::string Input;
    TStringEncoding Encoding;
    int32_t CodePage;
    std::string Bom;   // the mark's bytes when there is one
    std::string Text;  // the root element's text as stored
  };
  // The body carries é as the single byte 0xE9. In every row the stored text is its UTF-8 form C3
  // A9, so the stored text is UTF-8 whatever the external encoding.
  const std::string Latin1Body = std::string("<a>caf\xE9</a>");
  // Each byte of ALatin1 as one UTF-16 unit, behind the byte-order mark.
  auto Utf16 = [](const std::string& ALatin1, bool ABigEndian) {
    // The mark comes first. Each byte then becomes one unit with a zero high byte, e.g. '<'
    // becomes 00 3C big-endian and 3C 00 little-endian.
    std::string Out = ABigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char C : ALatin1) {
      Out += ABigEndian ? '\0' : C;
      Out += ABigEndian ? C : '\0';
    }
    return Out;
  };
  const std::string Utf16Le = Utf16("<?xml encoding='UTF-16'?>" + Latin1Body, false);
  const std::string Utf16Be = Utf16("<?xml encoding='unicodeFFFE'?>" + Latin1Body, true);
  // Compare the rows: a declaration without an encoding gives code page 65001, while a UTF-8 mark
  // with no declaration leaves the code page at 0. The UTF-16 rows get 1200 and 1201 from their
  // names.
  const TCase Cases[] = {
      {"a code page named by the declaration",
       "<?xml version='1.0' encoding='windows-1252'?>" + Latin1Body, seAnsi, 1252, "",
       "caf\xC3\xA9"},
      {"no encoding attribute means UTF-8", "<?xml version='1.0'?><a>caf\xC3\xA9</a>", seUTF8,
       65001, "", "caf\xC3\xA9"},
      {"a byte-order mark without declaration", "\xEF\xBB\xBF<a>caf\xC3\xA9</a>", seUTF8, 0,
       "\xEF\xBB\xBF", "caf\xC3\xA9"},
      {"UTF-16 little-endian named utf-16", Utf16Le, seUTF16LE, 1200, "\xFF\xFE", "caf\xC3\xA9"},
      {"UTF-16 big-endian named unicodeFFFE", Utf16Be, seUTF16BE, 1201, "\xFE\xFF", "caf\xC3\xA9"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Title);
    const TParsedDocument Parsed(Case.Input);
    const TXmlDocument& Doc = *Parsed.Doc;
    EXPECT_EQ(Doc.ExternalEncoding(), Case.Encoding);
    EXPECT_EQ(Doc.ExternalCodepage(), Case.CodePage);
    const TBomInfo& Bom = Doc.ExternalBomInfo();
    EXPECT_EQ(Bom.HasBOM, !Case.Bom.empty());
    // The mark's bytes are compared only when one was found, taking Len bytes from the BOM array.
    if (Bom.HasBOM) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bom.BOM.data()), Bom.Len), Case.Bom);
    }
    ASSERT_NE(Doc.Root(), nullptr);
    // The root's first child is the text node, since each body is "<a>caf…</a>" with nothing
    // before the text.
    EXPECT_EQ(static_cast<const TCharData*>(Doc.Root()->Nodes(0))->StoredText(), Case.Text);
  }
}

TEST(DocumentParsing, RepairClosesElementsLeftOpenAfterTheLastNode) {
  // "br" is recorded as left open; its content and its later siblings' content move out behind
  // each such element, attributes stay inside.
  const TParsedDocument Parsed("<r><p><br a='1'>x<i>y</i></p><br>z</r>", {xfCompact, true});
  // x and <i> end up beside the first br inside p, and z beside the second br inside r, while
  // a='1' stays under the first br.
  EXPECT_EQ(Parsed.Tree(),
            "Element r\n  Element p\n    Element br\n      Attribute a=[1]\n    CharData [x]\n"
            "    Element i\n      CharData [y]\n  Element br\n  CharData [z]\n");
  // Without the option the end tags are only reported.
  const TParsedDocument Plain("<r><p><br>x</p></r>");
  EXPECT_EQ(Plain.Tree(), "Element r\n  Element p\n    Element br\n      CharData [x]\n");
}

TEST(DocumentParsing, RecordOfElementsLeftOpenExistsOnlyDuringARepairingParse) {
  auto Doc = TXmlDocument::Create();
  // ParseDocument appends to the list it is given, so the root nodes that Create made are cleared
  // before driving the parser by hand.
  Doc->RootNodes().Clear();
  Doc->SetFixStructuralErrors(true);
  TStringStream Source("<r><p><br>x</p></r>");
  TXmlParser P(Doc.get(), Source, 256);
  bool SeenDuringTheParse = false;
  Doc->SetOnNodeLoaded(
      [&](TObject*, TXmlNode*) { SeenDuringTheParse |= P.SingleTagNames() != nullptr; });
  // The byte-order mark is read before ParseDocument, matching the order a full read takes.
  P.ReadBOM();
  TDocumentParser(*Doc).ParseDocument(P, Doc->RootNodes());
  EXPECT_TRUE(SeenDuringTheParse);
  EXPECT_EQ(P.SingleTagNames(), nullptr);
}

TEST(DocumentParsing, SubstituteContentReplacesANode) {
  auto Doc = TXmlDocument::Create();
  std::vector<TLoggedMessage> Messages;
  RecordMessages(*Doc, Messages);
  Doc->ReadFromString("<e><x/><y/><z/></e>");
  TXmlNode* E = Doc->Root();
  // Nodes(1) is y. The fragment removes it, and its nodes are appended at the end of e, after z,
  // not in y's place. The result is the first new node, b, and " tail " is stored trimmed.
  TXmlNode* Result = Doc->ParseSubstituteContentFromNode(E->Nodes(1), "<b>1</b> tail ");
  ASSERT_NE(Result, nullptr);
  EXPECT_EQ(Result->Name(), "b");
  EXPECT_EQ(DumpTree(*Doc),
            "Element e\n  Element x\n  Element z\n  Element b\n    CharData [1]\n"
            "  CharData [tail]\n");
  // A fragment of text only, escaped like top-level text; and nothing for a root-level node.
  TXmlNode* Text = Doc->ParseSubstituteContentFromNode(E->Nodes(0), " 1 &amp; 2 ");
  EXPECT_EQ(static_cast<TCharData*>(Text)->StoredText(), "1 &amp;amp; 2");
  // E is a root-level node, so nothing is parsed. The result is null and the document still has
  // one root node.
  EXPECT_EQ(Doc->ParseSubstituteContentFromNode(E, "<q/>"), nullptr);
  EXPECT_EQ(Doc->RootNodeCount(), 1);
}

TEST(DocumentParsing, SubstituteContentWithRepairOn) {
  // The repair may run in a fragment too; without the closing pass of a document parse there is
  // nothing to record the open element for.
  auto Doc = TXmlDocument::Create();
  Doc->SetFixStructuralErrors(true);
  Doc->ReadFromString("<r><old/></r>");
  Doc->ParseSubstituteContentFromNode(Doc->Root()->Nodes(0), "<p><br>x</p>");
  // Unlike the document parse in RepairClosesElementsLeftOpenAfterTheLastNode, br keeps x as its
  // child here, because nothing moves the content out after a fragment.
  EXPECT_EQ(DumpTree(*Doc), "Element r\n  Element p\n    Element br\n      CharData [x]\n");
}

}  // namespace
}  // namespace xml::test
