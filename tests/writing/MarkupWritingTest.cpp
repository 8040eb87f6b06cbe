// Markup of the node kinds and the three layouts, on trees built through the node API.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/model/ModelTestSupport.h"
#include "xml/document/XmlDocument.h"

namespace xml {
namespace {

using test::AddElement;

// A declaration with version 1.0, then <a> holding <b c="1">x</b>.
std::unique_ptr<TXmlDocument> SmallDocument() {
  auto Doc = TXmlDocument::Create();
  Doc->EnsureDeclaration()->SetVersion("1.0");
  Doc->Root()->SetName("a");
  TElement* B = AddElement(Doc->Root(), "b");
  B->AttributeAdd("c", "1");
  B->SetValue("x");
  return Doc;
}

TEST(MarkupWriting, SmallDocumentInEachLayoutAndLineEnd) {
  struct TCase {
    TXmlFormatType Format;
    TEolStyle Eol;
    std::string Expected;
  };
  const TCase Cases[] = {
      {xfReadable, esCRLF, "<?xml version=\"1.0\"?>\r\n<a>\r\n\t<b c=\"1\">x</b>\r\n</a>\r\n"},
      {xfReadable, esLF, "<?xml version=\"1.0\"?>\n<a>\n\t<b c=\"1\">x</b>\n</a>\n"},
      {xfReadable, esCR, "<?xml version=\"1.0\"?>\r<a>\r\t<b c=\"1\">x</b>\r</a>\r"},
      // Only the declaration's line end is written outside the readable layout.
      {xfCompact, esCRLF, "<?xml version=\"1.0\"?>\r\n<a><b c=\"1\">x</b></a>"},
      {xfCompact, esLF, "<?xml version=\"1.0\"?>\n<a><b c=\"1\">x</b></a>"},
      {xfPreserve, esCRLF, "<?xml version=\"1.0\"?>\r\n<a><b c=\"1\">x</b></a>"},
      {xfPreserve, esCR, "<?xml version=\"1.0\"?>\r<a><b c=\"1\">x</b></a>"},
  };
  for (const TCase& Case : Cases) {
    auto Doc = SmallDocument();
    Doc->SetXmlFormat(Case.Format);
    Doc->SetEolStyle(Case.Eol);
    EXPECT_EQ(Doc->WriteToLocalString(), Case.Expected)
        << "format " << int(Case.Format) << ", eol " << int(Case.Eol);
  }
}

TEST(MarkupWriting, IndentStringAndDepth) {
  auto Doc = TXmlDocument::Create();
  Doc->SetXmlFormat(xfReadable);
  Doc->SetEolStyle(esLF);
  Doc->SetIndentString("  ");
  Doc->Root()->SetName("r");
  TElement* Deep = AddElement(AddElement(AddElement(Doc->Root(), "x"), "y"), "z");
  Deep->SetValue("v");
  EXPECT_EQ(Doc->WriteToLocalString(),
            "<r>\n  <x>\n    <y>\n      <z>v</z>\n    </y>\n  </x>\n</r>\n");
  // A node written alone keeps the indentation of its place in the tree.
  EXPECT_EQ(Deep->Parent()->WriteToString(), "    <y>\n      <z>v</z>\n    </y>\n");
  Doc->SetEolStyle(esCRLF);
  Doc->SetIndentString("\t");
  EXPECT_EQ(Deep->WriteToString(), "\t\t\t<z>v</z>\r\n");
}

TEST(MarkupWriting, ClosingStyleOfEmptyElements) {
  struct TCase {
    TNodeClosingStyle DocumentStyle;
    TNodeClosingStyle NodeStyle;
    std::string Expected;
  };
  const TCase Cases[] = {
      {ncClose, ncDefault, "<e x=\"1\"/>"},
      {ncClose, ncFull, "<e x=\"1\"/>"},  // the document's style decides for every element
      {ncFull, ncClose, "<e x=\"1\"></e>"},
      {ncFull, ncDefault, "<e x=\"1\"></e>"},
      // Under ncDefault each element's own style decides: a parsed <e/> keeps its form, a
      // parsed <e></e> its form, and an element made by the program gets the full form.
      {ncDefault, ncClose, "<e x=\"1\"/>"},
      {ncDefault, ncFull, "<e x=\"1\"></e>"},
      {ncDefault, ncDefault, "<e x=\"1\"></e>"},
  };
  for (const TCase& Case : Cases) {
    auto Doc = TXmlDocument::Create();
    Doc->SetNodeClosingStyle(Case.DocumentStyle);
    TElement* E = Doc->Root();
    E->SetName("e");
    E->AttributeAdd("x", "1");
    E->SetNodeClosingStyle(Case.NodeStyle);
    EXPECT_EQ(E->WriteToString(), Case.Expected)
        << int(Case.DocumentStyle) << "/" << int(Case.NodeStyle);
  }
}

TEST(MarkupWriting, EmptyElementInReadableLayoutEndsItsLine) {
  auto Doc = TXmlDocument::Create();
  Doc->SetXmlFormat(xfReadable);
  Doc->Root()->SetName("a");
  AddElement(Doc->Root(), "b");
  EXPECT_EQ(Doc->WriteToLocalString(), "<a>\r\n\t<b/>\r\n</a>\r\n");
  Doc->SetNodeClosingStyle(ncFull);
  EXPECT_EQ(Doc->WriteToLocalString(), "<a>\r\n\t<b></b>\r\n</a>\r\n");
}

TEST(MarkupWriting, AttributeQuotesAndStoredValues) {
  auto Doc = TXmlDocument::Create();
  TElement* E = Doc->Root();
  E->SetName("e");
  E->AttributeAdd("c", "1");
  E->AttributeAdd("d", "a<b");  // escaped when it is set
  E->Attributes(0)->CoreValue()->SetQuoteStyle(qsApos);
  // Parsed text is stored as it stood and written back unchanged.
  E->AttributeAdd("f", "");
  E->Attributes(2)->CoreValue()->SetCoreValue("a&amp;b");
  EXPECT_EQ(E->WriteToString(), "<e c='1' d=\"a&lt;b\" f=\"a&amp;b\"/>");
  E->SetValue("1 < 2 & \"q\"");
  EXPECT_EQ(E->WriteToString(),
            "<e c='1' d=\"a&lt;b\" f=\"a&amp;b\">1 &lt; 2 &amp; &quot;q&quot;</e>");
}

TEST(MarkupWriting, LineEndsInsideTextFollowTheStyle) {
  struct TCase {
    TEolStyle Eol;
    std::string Break;
  };
  const TCase Cases[] = {{esLF, "\n"}, {esCRLF, "\r\n"}, {esCR, "\r"}};
  for (const TCase& Case : Cases) {
    auto Doc = TXmlDocument::Create();
    Doc->SetXmlFormat(xfCompact);
    Doc->SetEolStyle(Case.Eol);
    TElement* Root = Doc->Root();
    Root->SetName("r");
    Root->AttributeAdd("v", "a\nb");
    Root->SetValue("a\nb");
    auto Comment = std::make_unique<TComment>(Doc.get());
    Comment->SetValue("a\nb");
    Root->NodeAdd(std::move(Comment));
    auto CData = std::make_unique<TCData>(Doc.get());
    CData->SetValue("a\nb");
    Root->NodeAdd(std::move(CData));
    const std::string B = "a" + Case.Break + "b";
    EXPECT_EQ(Root->WriteToString(),
              "<r v=\"" + B + "\">" + B + "<!--" + B + "--><![CDATA[" + B + "]]></r>")
        << int(Case.Eol);
  }
  // A CR already in the stored text is left alone, so CR LF becomes CR CR LF.
  auto Doc = TXmlDocument::Create();
  Doc->Root()->SetName("r");
  auto Text = std::make_unique<TCharData>(Doc.get());
  Text->SetCoreValue("a\r\nb");
  Doc->Root()->NodeAdd(std::move(Text));
  EXPECT_EQ(Doc->Root()->WriteToString(), "<r>a\r\r\nb</r>");
}

TEST(MarkupWriting, MixedContentGoesOnLinesOfItsOwnBesideElements) {
  auto Doc = TXmlDocument::Create();
  Doc->SetXmlFormat(xfReadable);
  Doc->SetEolStyle(esLF);
  TElement* P = Doc->Root();
  P->SetName("p");
  P->SetValue("Hello ");
  AddElement(P, "b")->SetValue("x");
  auto World = std::make_unique<TCharData>(Doc.get());
  World->SetValue(" world");
  P->NodeAdd(std::move(World));
  EXPECT_EQ(Doc->WriteToLocalString(), "<p>Hello \n\t<b>x</b>\n\t world\n</p>\n");
}

TEST(MarkupWriting, CommentsAndInstructionsInReadableLayout) {
  // A root-level comment adds no line end of its own.
  auto Doc = SmallDocument();
  Doc->SetXmlFormat(xfReadable);
  Doc->SetCommentString("c");
  EXPECT_EQ(Doc->WriteToLocalString(),
            "<?xml version=\"1.0\"?>\r\n<!--c--><a>\r\n\t<b c=\"1\">x</b>\r\n</a>\r\n");

  // A comment as first child keeps the child list on the start tag's line.
  auto First = TXmlDocument::Create();
  First->SetXmlFormat(xfReadable);
  TElement* A = First->Root();
  A->SetName("a");
  auto Comment = std::make_unique<TComment>(First.get());
  Comment->SetValue("c");
  A->NodeAdd(std::move(Comment));
  AddElement(A, "b");
  EXPECT_EQ(A->WriteToString(), "<a><!--c-->\r\n\t<b/>\r\n</a>\r\n");

  // An instruction after an element child is indented by its parent and by itself, and
  // followed by its own line end and the parent's.
  auto Pi = TXmlDocument::Create();
  Pi->SetXmlFormat(xfReadable);
  TElement* R = Pi->Root();
  R->SetName("r");
  AddElement(R, "e");
  auto Instruction = std::make_unique<TInstruction>(Pi.get());
  Instruction->SetValue("pi");
  R->NodeAdd(std::move(Instruction));
  EXPECT_EQ(R->WriteToString(), "<r>\r\n\t<e/>\r\n\t\t<?pi?>\r\n\r\n</r>\r\n");
}

TEST(MarkupWriting, InstructionWritesItsValueWithReferencesResolved) {
  auto Doc = TXmlDocument::Create();
  auto Instruction = std::make_unique<TInstruction>(Doc.get());
  Instruction->SetCoreValue("target a &lt; b");
  TInstruction* Pi = Instruction.get();
  Doc->RootNodes().Insert(0, std::move(Instruction));
  EXPECT_EQ(Pi->WriteToString(), "<?target a < b?>");
}

TEST(MarkupWriting, StyleSheetAndDeclarationAttributes) {
  auto Doc = TXmlDocument::CreateName("r");
  Doc->StyleSheet()->SetAttributeValueByName("href", "s.xsl");
  Doc->StyleSheet()->SetAttributeValueByName("type", "text/xsl");
  EXPECT_EQ(Doc->WriteToLocalString(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<?xml-stylesheet href=\"s.xsl\" type=\"text/xsl\"?><r/>");
  Doc->SetXmlFormat(xfReadable);
  EXPECT_EQ(Doc->WriteToLocalString(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<?xml-stylesheet href=\"s.xsl\" type=\"text/xsl\"?>\r\n<r/>\r\n");
}

TEST(MarkupWriting, DocumentTypeForms) {
  auto Doc = TXmlDocument::Create();
  auto Owned = std::make_unique<TDocType>(Doc.get());
  TDocType* DocType = Owned.get();
  Doc->RootNodes().Insert(0, std::move(Owned));
  DocType->SetName("a");
  EXPECT_EQ(DocType->WriteToString(), "<!DOCTYPE a >");

  DocType->ExternalID()->SetValue("SYSTEM");
  DocType->SystemLiteral()->SetValue("root.dtd");
  EXPECT_EQ(DocType->WriteToString(), "<!DOCTYPE a SYSTEM \"root.dtd\" >");

  DocType->ExternalID()->SetValue("PUBLIC");
  DocType->PubIDLiteral()->SetValue("p");
  DocType->SystemLiteral()->SetValue("s");
  EXPECT_EQ(DocType->WriteToString(), "<!DOCTYPE a PUBLIC \"p\" \"s\" >");

  // Any other keyword writes no identifier at all.
  DocType->ExternalID()->SetValue("system");
  EXPECT_EQ(DocType->WriteToString(), "<!DOCTYPE a >");
}

TEST(MarkupWriting, InternalSubsetDeclarations) {
  auto Doc = TXmlDocument::Create();
  Doc->Root()->SetName("a");
  auto Owned = std::make_unique<TDocType>(Doc.get());
  TDocType* DocType = Owned.get();
  Doc->RootNodes().Insert(0, std::move(Owned));
  DocType->SetName("a");

  struct TDecl {
    std::unique_ptr<TDtdElement> Node;
    const char* Name;
    const char* Body;
  };
  std::vector<TDecl> Decls;
  Decls.push_back({std::make_unique<TDtdElement>(Doc.get()), "a", "(#PCDATA)"});
  Decls.push_back({std::make_unique<TDtdAttList>(Doc.get()), "a", "id CDATA #IMPLIED"});
  Decls.push_back({std::make_unique<TDtdNotation>(Doc.get()), "n", "SYSTEM"});
  for (TDecl& Decl : Decls) {
    Decl.Node->SetName(Decl.Name);
    auto Body = std::make_unique<TCharData>(Doc.get());
    Body->SetCoreValue(Decl.Body);
    Decl.Node->NodeAdd(std::move(Body));
    DocType->NodeAdd(std::move(Decl.Node));
  }
  auto Entity = std::make_unique<TDtdEntity>(Doc.get());
  Entity->SetName("v");
  auto Literal = std::make_unique<TQuotedText>(Doc.get());
  Literal->SetValue("1.2");
  Entity->NodeAdd(std::move(Literal));
  DocType->NodeAdd(std::move(Entity));

  EXPECT_EQ(Doc->WriteToLocalString(),
            "<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!ATTLIST a id CDATA #IMPLIED>"
            "<!NOTATION n SYSTEM><!ENTITY v \"1.2\">]><a/>");
  Doc->SetXmlFormat(xfReadable);
  Doc->SetEolStyle(esLF);
  EXPECT_EQ(Doc->WriteToLocalString(),
            "<!DOCTYPE a [\n<!ELEMENT a (#PCDATA)>\n<!ATTLIST a id CDATA #IMPLIED>\n"
            "<!NOTATION n SYSTEM>\n<!ENTITY v \"1.2\">\n]>\n<a/>\n");
}

TEST(MarkupWriting, WhiteSpaceNodesCarryThePreservedLayout) {
  // As the parser keeps them: the line break after the declaration and the indentation inside
  // the root are nodes of their own, written as they are after the declaration's own line end.
  auto Doc = SmallDocument();
  Doc->SetEolStyle(esLF);
  auto AfterDeclaration = std::make_unique<TWhiteSpace>(Doc.get());
  AfterDeclaration->SetCoreValue("\n");
  Doc->RootNodes().Insert(1, std::move(AfterDeclaration));
  auto Indent = std::make_unique<TWhiteSpace>(Doc.get());
  Indent->SetCoreValue("\n  ");
  Doc->Root()->NodeInsert(0, std::move(Indent));
  auto Close = std::make_unique<TWhiteSpace>(Doc.get());
  Close->SetCoreValue("\n");
  Doc->Root()->NodeAdd(std::move(Close));
  EXPECT_EQ(Doc->WriteToLocalString(), "<?xml version=\"1.0\"?>\n\n<a>\n  <b c=\"1\">x</b>\n</a>");
  // Leaving the preserving layout drops them, so readable output does not carry them twice.
  Doc->SetXmlFormat(xfReadable);
  EXPECT_EQ(Doc->WriteToLocalString(), "<?xml version=\"1.0\"?>\n<a>\n\t<b c=\"1\">x</b>\n</a>\n");
}

TEST(MarkupWriting, ContainersOtherThanElementsAreNotWrittenInsideElements) {
  auto Doc = TXmlDocument::Create();
  Doc->Root()->SetName("a");
  Doc->Root()->NodeAdd(std::make_unique<TDeclaration>(Doc.get()));
  AddElement(Doc->Root(), "b");
  EXPECT_EQ(Doc->Root()->WriteToString(), "<a><b/></a>");
}

TEST(MarkupWriting, WriteAttributeListWritesTheFirstCountChildren) {
  auto Doc = TXmlDocument::Create();
  TElement* E = Doc->Root();
  E->AttributeAdd("a", "1");
  E->AttributeAdd("b", "2");
  E->SetValue("text");
  struct TCase {
    int32_t Count;
    std::string Expected;
  };
  // The text child is character data and counts when asked for; counts past the end are safe.
  const TCase Cases[] = {{0, ""},
                         {1, " a=\"1\""},
                         {2, " a=\"1\" b=\"2\""},
                         {3, " a=\"1\" b=\"2\"text"},
                         {INT32_MAX, " a=\"1\" b=\"2\"text"},
                         {-1, ""}};
  for (const TCase& Case : Cases) {
    TStringStream S;
    E->WriteAttributeList(S, Case.Count);
    EXPECT_EQ(S.DataString(), Case.Expected) << Case.Count;
  }
}

// A stream that takes at most Room bytes in all.
class TShortStream : public TStream {
 public:
  explicit TShortStream(int32_t ARoom) : FRoom(ARoom) {}
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t Count) override {
    const int32_t Taken = std::min(Count, FRoom);
    FRoom -= Taken;
    return Taken;
  }
  int32_t Seek(int32_t, uint16_t) override { return 0; }

 private:
  int32_t FRoom;
};

TEST(MarkupWriting, AStreamThatTakesLessThanTheMarkupFailsTheWrite) {
  // Markup lost on the way out is an error, not a write that seems to have worked.
  auto Doc = SmallDocument();
  for (const int32_t Room : {0, 10}) {
    TShortStream Short(Room);
    EXPECT_THROW(Doc->Root()->WriteStream(Short), EWriteError) << Room;
  }
  TShortStream Enough(1000);
  Doc->Root()->WriteStream(Enough);
}

TEST(MarkupWriting, MillionLevelsAreWrittenWithoutRecursion) {
  constexpr int32_t cDepth = 1000000;
  auto Doc = TXmlDocument::Create();
  Doc->SetXmlFormat(xfCompact);
  TXmlNode* Node = Doc->Root();
  Node->SetName("r");
  for (int32_t I = 0; I < cDepth; ++I) Node = Node->NodeNew("e");
  Node->SetValue("v");
  const std::string Markup = Doc->WriteToLocalString();
  ASSERT_EQ(Markup.size(), size_t(3 + 4 + cDepth * (3 + 4) + 1));
  EXPECT_EQ(Markup.substr(0, 9), "<r><e><e>");
  EXPECT_EQ(Markup.substr(3 + 3 * (cDepth - 1), 8), "<e>v</e>");
  EXPECT_EQ(Markup.substr(Markup.size() - 8), "</e></r>");
}

}  // namespace
}  // namespace xml
