// The document: construction and defaults, its content, the settings that reach the
// declaration, white-space removal, walking and notifications.
#include "xml/document/XmlDocument.h"

#include <gtest/gtest.h>

#include "tests/model/ModelTestSupport.h"

namespace xml {
namespace {

using test::AddElement;
using test::ChildNames;

// Joins the type name of each top-level node with single spaces, so a declaration followed by the
// root gives "Declaration Element"; a document with no top-level nodes gives an empty string.
std::string RootKinds(const TXmlDocument& ADoc) {
  std::string Result;
  for (const TXmlNode* Node : ADoc.RootNodes()) {
    if (!Result.empty()) Result += ' ';
    Result += Node->ElementTypeName();
  }
  return Result;
}

TEST(XmlDocument, NewDocumentHasTheDefaults) {
  auto Doc = TXmlDocument::Create();
  EXPECT_EQ(Doc->ExternalEncoding(), seUTF8);
  EXPECT_EQ(Doc->ExternalCodepage(), 0);
  EXPECT_EQ(Doc->EolStyle(), esCRLF);
  EXPECT_EQ(Doc->XmlFormat(), xfPreserve);
  EXPECT_TRUE(Doc->PreserveWhiteSpace());
  EXPECT_EQ(Doc->NodeClosingStyle(), ncClose);
  EXPECT_EQ(Doc->IndentString(), "\t");
  EXPECT_EQ(Doc->DirectCloseTag(), "/>");
  EXPECT_EQ(Doc->FloatSignificantDigits(), 6);
  EXPECT_TRUE(Doc->FloatAllowScientific());
  EXPECT_TRUE(Doc->WriteOnDefault());
  EXPECT_FALSE(Doc->AbortParsing());
  EXPECT_EQ(Doc->BinaryMethod(), bmDefault);
  // The key is checked only for its shape: 32 hex digits of either case, whatever the digits are.
  EXPECT_EQ(Doc->AesKeyHex().size(), 32u);
  EXPECT_EQ(Doc->AesKeyHex().find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);
  // A document's own settings do not flow back into the defaults.
  Doc->SetEolStyle(esLF);
  Doc->SetIndentString("  ");
  // Each Create builds a fresh document, so these read the defaults a new document starts with,
  // after the first document changed its own EOL style and indent.
  EXPECT_EQ(TXmlDocument::Create()->EolStyle(), esCRLF);
  EXPECT_EQ(TXmlDocument::Create()->IndentString(), "\t");
}

TEST(XmlDocument, ConstructorsDecideTheContent) {
  // Create makes a single unnamed element and no declaration, so Charset and VersionString have
  // nothing to read and are empty.
  auto Plain = TXmlDocument::Create();
  EXPECT_EQ(RootKinds(*Plain), "Element");
  EXPECT_EQ(Plain->Root()->Name(), "");
  EXPECT_EQ(Plain->Declaration(), nullptr);
  EXPECT_EQ(Plain->Charset(), "");
  EXPECT_EQ(Plain->VersionString(), "");

  // CreateName puts a declaration in front of the root, stating version 1.0 and utf-8.
  auto Named = TXmlDocument::CreateName("root");
  EXPECT_EQ(RootKinds(*Named), "Declaration Element");
  EXPECT_EQ(Named->Declaration()->Version(), "1.0");
  EXPECT_EQ(Named->Declaration()->Encoding(), "utf-8");
  EXPECT_EQ(Named->Root()->Name(), "root");
  EXPECT_EQ(Named->Charset(), "utf-8");

  // With all three flags set and a name, the document gets a declaration, a DOCTYPE named after
  // the root and the root element, in that order.
  auto Full = TXmlDocument::CreateEx(nullptr, true, true, true, "r");
  EXPECT_EQ(RootKinds(*Full), "Declaration DocType Element");
  EXPECT_EQ(Full->DocType()->Name(), "r");
  EXPECT_EQ(Full->DocType()->ExternalID()->Value(), "SYSTEM");
  EXPECT_EQ(Full->RootContainerCount(), 3);
  EXPECT_EQ(Full->RootContainerByIndex(2), Full->Root());
  // Index 3 is one past the three containers: the lookup gives nullptr rather than throwing.
  EXPECT_EQ(Full->RootContainerByIndex(3), nullptr);

  // With every flag off and no name there are no top-level nodes at all, so Root is nullptr and
  // the document counts as empty.
  auto Nothing = TXmlDocument::CreateEx(nullptr, false, false, false, "");
  EXPECT_EQ(Nothing->RootNodeCount(), 0);
  EXPECT_EQ(Nothing->Root(), nullptr);
  EXPECT_TRUE(Nothing->IsEmpty());
}

TEST(XmlDocument, ClearResetsContentAndSymbolsButNotSettings) {
  auto Doc = TXmlDocument::Create();
  Doc->SetEolStyle(esLF);
  AddElement(Doc->Root(), "child")->SetValue("text");
  EXPECT_FALSE(Doc->IsEmpty());
  // Clear drops the children and empties the symbol table but keeps the EOL style set before it.
  Doc->Clear();
  EXPECT_EQ(RootKinds(*Doc), "Element");
  EXPECT_EQ(Doc->Root()->NodeCount(), 0);
  EXPECT_EQ(Doc->SymbolTable()->SymbolCount(), 0);
  EXPECT_EQ(Doc->EolStyle(), esLF);
  EXPECT_TRUE(Doc->IsEmpty());
  // New adds a declaration, and the Clear after it keeps that declaration, so Clear does not go
  // back to the shape Create gives.
  Doc->New();
  EXPECT_EQ(RootKinds(*Doc), "Declaration Element");
  Doc->Clear();
  EXPECT_EQ(RootKinds(*Doc), "Declaration Element");
}

TEST(XmlDocument, DeclarationStyleSheetAndCommentAreCreatedWhereExpected) {
  auto Doc = TXmlDocument::Create();
  // The declaration goes at index 0, and a second EnsureDeclaration returns the same node instead
  // of adding another.
  TDeclaration* Declaration = Doc->EnsureDeclaration();
  EXPECT_EQ(Doc->RootNodes().Items(0), Declaration);
  // Other parsers refuse a declaration without a version: a created one states "1.0".
  EXPECT_EQ(Declaration->AttributeCount(), 1);
  EXPECT_EQ(Declaration->Version(), "1.0");
  EXPECT_EQ(Doc->EnsureDeclaration(), Declaration);
  // The style sheet goes at index 1, after the declaration, and asking again returns the same
  // node.
  TStyleSheet* Sheet = Doc->StyleSheet();
  EXPECT_EQ(Doc->RootNodes().Items(1), Sheet);
  EXPECT_EQ(Doc->StyleSheet(), Sheet);
  // An empty comment on a document without one adds no node: the count stays at declaration, style
  // sheet and element.
  Doc->SetCommentString("");
  EXPECT_EQ(Doc->RootNodeCount(), 3);
  // A comment is placed at index 1, pushing the style sheet to index 2; the text is kept as given,
  // markup characters included.
  Doc->SetCommentString("made by <me>");
  EXPECT_EQ(RootKinds(*Doc), "Declaration Comment Stylesheet Element");
  EXPECT_EQ(Doc->CommentString(), "made by <me>");
  // Emptying an existing comment keeps the comment node: the count stays 4.
  Doc->SetCommentString("");
  EXPECT_EQ(Doc->CommentString(), "");
  EXPECT_EQ(Doc->RootNodeCount(), 4);
  // Position 1 needs a first node.
  auto Empty = TXmlDocument::CreateEx(nullptr, false, false, false, "");
  // Both calls throw on a document with no nodes, and neither leaves a node behind.
  EXPECT_THROW(Empty->StyleSheet(), EListError);
  EXPECT_THROW(Empty->SetCommentString("x"), EListError);
  EXPECT_EQ(Empty->RootNodeCount(), 0);
}

TEST(XmlDocument, VersionStringReachesTheLeadingDeclaration) {
  auto Doc = TXmlDocument::Create();
  // An empty version on a document without a declaration creates none.
  Doc->SetVersionString("");
  EXPECT_EQ(Doc->Declaration(), nullptr);
  Doc->SetVersionString("1.1");
  EXPECT_EQ(RootKinds(*Doc), "Declaration Element");
  EXPECT_EQ(Doc->VersionString(), "1.1");
  // Emptying the version afterwards keeps the declaration and its single attribute.
  Doc->SetVersionString("");
  EXPECT_EQ(Doc->VersionString(), "");
  EXPECT_EQ(Doc->Declaration()->AttributeCount(), 1);
}

TEST(XmlDocument, ExternalEncodingWritesItsNameIntoTheDeclaration) {
  struct TCase {
    TStringEncoding Encoding;
    int32_t Codepage;
    const char* Charset;
  };
  // Each encoding brings its code page and the charset name written into the declaration, e.g.
  // seUTF16BE gives 1201 and "unicodeFFFE".
  const TCase Cases[] = {{seUTF16LE, 1200, "utf-16"},
                         {seUTF16BE, 1201, "unicodeFFFE"},
                         {seUTF8, 65001, "utf-8"},
                         {seUTF32LE, 12000, "utf-32"}};
  for (const TCase& C : Cases) {
    auto Doc = TXmlDocument::Create();
    Doc->SetExternalEncoding(C.Encoding);
    EXPECT_EQ(Doc->ExternalEncoding(), C.Encoding);
    EXPECT_EQ(Doc->ExternalCodepage(), C.Codepage);
    ASSERT_NE(Doc->Declaration(), nullptr);
    EXPECT_EQ(Doc->Declaration()->Encoding(), C.Charset);
    // The declaration created for the encoding states its version first, as other parsers
    // require.
    EXPECT_EQ(Doc->Declaration()->Version(), "1.0");
    const std::string Expected =
        "<?xml version=\"1.0\" encoding=\"" + std::string(C.Charset) + "\"?>";
    // Only the start of the output is compared: the declaration must come first, with version
    // before encoding.
    EXPECT_EQ(Doc->WriteToLocalString().substr(0, Expected.size()), Expected);
  }
}

TEST(XmlDocument, RefusedEncodingsAndCodepagesChangeNothing) {
  auto Doc = TXmlDocument::Create();
  std::vector<TLoggedMessage> Messages;
  // Every message the document logs is collected here, so each refused setting can be matched to
  // exactly one message.
  RecordMessages(*Doc, Messages);
  Doc->SetExternalEncoding(seAnsi);
  Doc->SetExternalEncoding(seEBCDIC);
  Doc->SetExternalCodepage(12345);
  // A value outside the enumeration is refused like ANSI and EBCDIC, and the message shows its
  // number.
  Doc->SetExternalEncoding(static_cast<TStringEncoding>(42));  // not an encoding at all
  ASSERT_EQ(Messages.size(), 4u);
  EXPECT_EQ(Messages[0].Text, "external encoding \"ansi\" is not allowed (use ExternalCodepage)");
  EXPECT_EQ(Messages[1].Text, "external encoding \"ebcdic\" is not allowed (use ExternalCodepage)");
  EXPECT_EQ(Messages[2].Text, "external codepage \"12345\" not found");
  EXPECT_EQ(Messages[3].Text, "external encoding \"42\" is not allowed (use ExternalCodepage)");
  for (const TLoggedMessage& M : Messages) {
    EXPECT_EQ(M.Style, wsFail);
    EXPECT_EQ(M.Sender, Doc.get());
  }
  // After the four refusals the document still has the defaults and no declaration was created.
  EXPECT_EQ(Doc->ExternalEncoding(), seUTF8);
  EXPECT_EQ(Doc->ExternalCodepage(), 0);
  EXPECT_EQ(Doc->Declaration(), nullptr);
}

TEST(XmlDocument, ExternalCodepageSelectsEncodingAndTableName) {
  struct TCase {
    int32_t Codepage;
    TStringEncoding Encoding;
    const char* Charset;
  };
  // Code pages for single- and multi-byte sets such as 1252, 709 and 50220 all select seAnsi; only
  // the charset name tells them apart.
  const TCase Cases[] = {{1252, seAnsi, "windows-1252"}, {65001, seUTF8, "utf-8"},
                         {1200, seUTF16LE, "utf-16"},    {1201, seUTF16BE, "unicodeFFFE"},
                         {12001, seUTF32BE, "utf-32BE"}, {709, seAnsi, "ASMO-449+"},
                         {50220, seAnsi, "iso-2022-jp"}};
  for (const TCase& C : Cases) {
    auto Doc = TXmlDocument::CreateName("r");
    Doc->SetExternalCodepage(C.Codepage);
    EXPECT_EQ(Doc->ExternalCodepage(), C.Codepage);
    EXPECT_EQ(Doc->ExternalEncoding(), C.Encoding);
    EXPECT_EQ(Doc->Charset(), C.Charset);
  }
  // Setting the code page it already has changes nothing, not even the declaration.
  auto Doc = TXmlDocument::Create();
  // Zero is the code page a new document already has, so no declaration is created for it.
  Doc->SetExternalCodepage(0);
  EXPECT_EQ(Doc->Declaration(), nullptr);
}

TEST(XmlDocument, CharsetSetsDeclarationAndEncoding) {
  struct TCase {
    const char* Charset;
    int32_t Codepage;
    TStringEncoding Encoding;
  };
  // "UTF-16LE" and "UTF-16BE" (any letter case) are the names most programs write.
  const TCase Cases[] = {{"UTF-16", 1200, seUTF16LE},
                         {"UTF-16LE", 1200, seUTF16LE},
                         {"utf-16be", 1201, seUTF16BE},
                         {"windows-1252", 1252, seAnsi},
                         {"unknown-charset", 65001, seUTF8}};
  for (const TCase& C : Cases) {
    auto Doc = TXmlDocument::Create();
    Doc->SetCharset(C.Charset);
    EXPECT_EQ(Doc->Charset(), C.Charset);
    EXPECT_EQ(Doc->ExternalCodepage(), C.Codepage);
    EXPECT_EQ(Doc->ExternalEncoding(), C.Encoding);
  }
  auto Doc = TXmlDocument::Create();
  // An empty charset on a document without a declaration creates none.
  Doc->SetCharset("");
  EXPECT_EQ(Doc->Declaration(), nullptr);
  auto Named = TXmlDocument::CreateName("r");
  Named->SetCharset("utf-8");  // already the charset: nothing happens
  // The code page stays 0, not the 65001 that "utf-8" selects elsewhere, because setting the
  // charset it already has does nothing.
  EXPECT_EQ(Named->ExternalCodepage(), 0);
}

// A tree as a parse with preserved white space leaves it.
std::unique_ptr<TXmlDocument> DocumentWithWhiteSpace() {
  auto Doc = TXmlDocument::CreateName("r");
  TElement* Root = Doc->Root();
  // The stored value is set before the node is attached, so the text is in place when the parent
  // receives it.
  auto Add = [&](TXmlNode* Parent, std::unique_ptr<TCharData> Node, const char* Stored) {
    Node->SetCoreValue(Stored);
    Parent->NodeAdd(std::move(Node));
  };
  Add(Root, std::make_unique<TWhiteSpace>(Doc.get()), "\n  ");
  TElement* A = AddElement(Root, "a");
  Add(A, std::make_unique<TCharData>(Doc.get()), "  padded  ");
  Add(Root, std::make_unique<TCharData>(Doc.get()), " \n ");
  Add(Root, std::make_unique<TComment>(Doc.get()), "  kept  ");
  Add(Root, std::make_unique<TCData>(Doc.get()), "  kept  ");
  // Top-level white space and a comment follow the root, so the top level can be checked as well
  // as the root's five children.
  Doc->RootNodes().Add(std::make_unique<TWhiteSpace>(Doc.get()));
  Doc->RootNodes().Add(std::make_unique<TComment>(Doc.get()));
  return Doc;
}

TEST(XmlDocument, LeavingPreserveRemovesWhiteSpaceAndTrimsText) {
  auto Doc = DocumentWithWhiteSpace();
  // Turning preservation off does not by itself change the format; the removal comes with the
  // change to xfReadable.
  Doc->SetPreserveWhiteSpace(false);
  EXPECT_EQ(Doc->XmlFormat(), xfPreserve);
  Doc->SetXmlFormat(xfReadable);
  // The white-space node and the white-space-only text go, leaving three of the five children; the
  // comment and CDATA keep their padding.
  EXPECT_EQ(ChildNames(Doc->Root()), "a Comment CData");
  EXPECT_EQ(static_cast<TCharData*>(Doc->Root()->Elements(0)->Nodes(0))->StoredText(), "padded");
  EXPECT_EQ(static_cast<TCharData*>(Doc->Root()->Nodes(1))->StoredText(), "  kept  ");
  // At the top level the white space goes and the comment stays.
  EXPECT_EQ(RootKinds(*Doc), "Declaration Element Comment");
}

TEST(XmlDocument, OnlyLeavingPreserveRemovesWhiteSpace) {
  auto Doc = DocumentWithWhiteSpace();
  // Setting the format the document already has removes nothing: all five children remain.
  Doc->SetXmlFormat(xfPreserve);  // not a change of format
  EXPECT_EQ(Doc->Root()->NodeCount(), 5);
  Doc->SetXmlFormat(xfCompact);
  EXPECT_EQ(Doc->Root()->NodeCount(), 3);
  // This white space survives, because the change from readable to compact does not leave
  // preserve.
  Doc->Root()->NodeAdd(std::make_unique<TWhiteSpace>(Doc.get()));
  Doc->SetXmlFormat(xfReadable);
  Doc->SetXmlFormat(xfCompact);
  EXPECT_EQ(Doc->Root()->NodeCount(), 4);
  EXPECT_FALSE(Doc->PreserveWhiteSpace());
  // Turning preservation back on sets the format to xfPreserve again.
  Doc->SetPreserveWhiteSpace(true);
  EXPECT_EQ(Doc->XmlFormat(), xfPreserve);
}

TEST(XmlDocument, ForEachVisitsEveryNodeInDocumentOrder) {
  auto Doc = TXmlDocument::CreateName("root");
  Doc->Root()->AttributeAdd("id", "1");
  AddElement(Doc->Root(), "child");
  std::string Visited;
  TObject Sender;
  Doc->ForEach(&Sender, [&](TObject* S, TXmlNode* N) {
    EXPECT_EQ(S, &Sender);
    Visited += N->Name() + " ";
  });
  // The walk goes in document order: the declaration's attributes come after the declaration, and
  // the root's attribute before its child.
  EXPECT_EQ(Visited, "xml version encoding root id child ");
  int Calls = 0;
  // With a null sender the callback is never called; with a null callback the walk must simply do
  // nothing.
  Doc->ForEach(nullptr, [&](TObject*, TXmlNode*) { ++Calls; });
  Doc->ForEach(&Sender, nullptr);
  EXPECT_EQ(Calls, 0);
  EXPECT_EQ(Doc->FindFirst(), Doc->Declaration());
  // The root's node at index 1 is the last one the walk reaches, so there is nothing after it.
  EXPECT_EQ(Doc->FindNext(Doc->Root()->Nodes(1)), nullptr);
}

TEST(XmlDocument, NotificationsReachTheirHandlersWithTheDocumentAsSender) {
  auto Doc = TXmlDocument::Create();
  TElement Node(Doc.get());
  // Without handlers nothing happens.
  Doc->NotifyNodeNew(&Node);
  Doc->NotifyNodeLoaded(&Node);
  Doc->ReportProgress(1);
  std::vector<std::string> Calls;
  Doc->SetOnNodeNew([&](TObject* S, TXmlNode* N) {
    EXPECT_EQ(S, Doc.get());
    EXPECT_EQ(N, &Node);
    Calls.push_back("new");
  });
  Doc->SetOnNodeLoaded([&](TObject* S, TXmlNode*) {
    EXPECT_EQ(S, Doc.get());
    Calls.push_back("loaded");
  });
  Doc->SetOnProgress([&](TObject* S, int64_t Position) {
    EXPECT_EQ(S, Doc.get());
    Calls.push_back(std::to_string(Position));
  });
  Doc->NotifyNodeNew(&Node);
  Doc->NotifyNodeLoaded(&Node);
  // 2 to the power 40 must reach the handler unshortened as 1099511627776, which needs the full
  // 64-bit position.
  Doc->ReportProgress(int64_t(1) << 40);
  EXPECT_EQ(Calls, (std::vector<std::string>{"new", "loaded", "1099511627776"}));
}

TEST(XmlDocument, NodeMessagesReachTheDocumentsHandler) {
  TMessageLog Owner;
  TXmlDocument Doc(&Owner);
  TCharData Text(&Doc);
  // Char data cannot take a name, so SetName logs one failure message instead of renaming, and the
  // document passes it to its owner.
  Text.SetName("x");
  // Without a handler of its own the document passes the message up to its owner.
  ASSERT_EQ(Owner.Messages.size(), 1u);
  EXPECT_EQ(Owner.Messages[0].Text, "cannot set name on this type of element");
}

}  // namespace
}  // namespace xml
