// Canonicalization: the declaration at the front goes, element text that refers to entities of
// the document type is replaced by what the references stand for, read as markup; entities that
// would expand without end stop the work.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/reading/ParseTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/MessageLog.h"
#include "xml/document/XmlDocument.h"

namespace xml {
namespace {

using test::DumpTree;

// A document read from AText and canonicalized, with the messages of the canonicalization.
struct TCanonicalized {
  explicit TCanonicalized(const std::string& AText) : Doc(TXmlDocument::Create()) {
    Doc->SetXmlFormat(xfCompact);
    Doc->ReadFromString(AText);
    // The canonicalizer is gone once the run ends: its class is noted while it reports.
    Doc->SetOnDebugOut([this](TObject* Sender, TWarnStyle Style, const Utf8String& Text) {
      Senders.push_back(Sender->ClassName());
      Lines.push_back(TLoggedMessage{Sender, Style, Text}.Line());
    });
    Doc->Canonicalize();
  }
  const std::vector<std::string>& Messages() const { return Lines; }
  // The tree below the root element, as the root's children stand after the run.
  std::string Content() const {
    const std::string Tree = DumpTree(*Doc);
    const size_t Root = Tree.find("Element r\n");
    return Root == std::string::npos ? "no root:\n" + Tree : Tree.substr(Root + 10);
  }

  std::unique_ptr<TXmlDocument> Doc;
  std::vector<std::string> Lines;  // as "level: text"
  std::vector<std::string> Senders;
};

// A document type declaring AEntities, then the root r holding ABody.
std::string WithEntities(const std::string& AEntities, const std::string& ABody) {
  return "<?xml version=\"1.0\"?><!DOCTYPE r [" + AEntities + "]><r>" + ABody + "</r>";
}

// Every node is the child its parent lists, and belongs to ADoc; every name and text reads
// from ADoc's symbol table.
void ExpectSoundTree(TXmlDocument& ADoc) {
  TNodeWalker Walker(ADoc.RootNodes());
  for (TXmlNode* Node = Walker.First(); Node; Node = Walker.Next(Node)) {
    EXPECT_EQ(Node->Document(), &ADoc) << Node->ElementTypeName();
    for (int32_t I = 0; I < Node->NodeCount(); ++I) {
      EXPECT_EQ(Node->Nodes(I)->Parent(), Node) << Node->Name() << " child " << I;
      EXPECT_EQ(Node->NodeIndexOf(Node->Nodes(I)), I);
    }
  }
}

TEST(Canonicalize, DocumentWithoutReferencesKeepsItsTreeAndIsCounted) {
  TCanonicalized C("<?xml version=\"1.0\"?><r a=\"1\"><b>x &amp; y</b><!--c-->text</r>");
  EXPECT_EQ(DumpTree(*C.Doc),
            "Element r\n  Attribute a=[1]\n  Element b\n    CharData [x &amp; y]\n"
            "  Comment [c]\n  CharData [text]\n");
  // r, a, b, its text, the comment and the text; the comment is character data too.
  EXPECT_EQ(C.Messages(), (std::vector<std::string>{
                              "info: total node count: 6, chardata count: 3, references count: 0",
                              "info: C14N created"}));
  EXPECT_EQ(C.Senders, (std::vector<std::string>{"TXmlCanonicalizer", "TXmlCanonicalizer"}));
}

TEST(Canonicalize, OnlyTheDeclarationAtTheFrontGoes) {
  TCanonicalized Later("<!--first--><?xml version=\"1.0\"?><r/>");
  EXPECT_EQ(DumpTree(*Later.Doc),
            "Comment [first]\nDeclaration xml\n  Attribute version=[1.0]\nElement r\n");
  TCanonicalized Front("<?xml version=\"1.0\" encoding=\"utf-8\"?><!--c--><r/>");
  EXPECT_EQ(DumpTree(*Front.Doc), "Comment [c]\nElement r\n");
}

TEST(Canonicalize, EntityReferencesInElementTextAreReplaced) {
  struct TCase {
    const char* Entities;
    const char* Body;
    const char* Content;  // the children of r afterwards
  };
  const TCase Cases[] = {
      // A literal gives its text, in whichever quotes it stands.
      {"<!ENTITY v \"1.2\">", "<t>&v;</t>", "  Element t\n    CharData [1.2]\n"},
      {"<!ENTITY v '1.2'>", "<t>&v;</t>", "  Element t\n    CharData [1.2]\n"},
      // Markup takes the place of the text, with the text around it trimmed.
      {"<!ENTITY m \"<b>bold</b> tail\">", "<t>&m;</t><u/>",
       "  Element t\n    Element b\n      CharData [bold]\n    CharData [tail]\n  Element u\n"},
      {"<!ENTITY m \"<b>bold</b>\">", "<t><i/>&m;<j/></t>",
       "  Element t\n    Element i\n    Element b\n      CharData [bold]\n    Element j\n"},
      {"<!ENTITY v \"x\">", "<t>&v;<i/>&v;</t>",
       "  Element t\n    CharData [x]\n    Element i\n    CharData [x]\n"},
      // References in what an entity brings are replaced in turn, in markup and in text.
      {"<!ENTITY m \"<b>&f;</b>\"><!ENTITY f \"deep\">", "<t>&m;</t>",
       "  Element t\n    Element b\n      CharData [deep]\n"},
      {"<!ENTITY e \"&f; x\"><!ENTITY f \"y\">", "<t>&e;</t>", "  Element t\n    CharData [y x]\n"},
      // The text around a reference stays as it is, other references included.
      {"<!ENTITY v \"x\">", "<t>a &v; b</t>", "  Element t\n    CharData [a x b]\n"},
      {"<!ENTITY v \"x\">", "<t>&v; tail</t>", "  Element t\n    CharData [x tail]\n"},
      {"<!ENTITY v \"x\">", "<t>&quot;q&quot; and &v;</t>",
       "  Element t\n    CharData [&quot;q&quot; and x]\n"},
      {"<!ENTITY v \"x\">", "<t>&#233; &#x41; &lt;b&gt; &amp; &v;</t>",
       "  Element t\n    CharData [&#233; &#x41; &lt;b&gt; &amp; x]\n"},
      {"<!ENTITY v \"x\">", "<t>&nope; &v;&v</t>", "  Element t\n    CharData [&nope; x&v]\n"},
      // Line ends of the value come back as LF, whatever the document writes.
      {"<!ENTITY m \"<b>one\ntwo</b>\">", "<t>&m;</t>",
       "  Element t\n    Element b\n"
       "      CharData [one\ntwo]\n"},
      // A reference nothing declares, and character references, leave the text as it is.
      {"<!ENTITY v \"x\">", "<t>&nope; &#65;</t>", "  Element t\n    CharData [&nope; &#65;]\n"},
      // An entity without a literal has no text, and neither has a parameter entity: the
      // reference stays.
      {"<!ENTITY v>", "<t>&v;</t>", "  Element t\n    CharData [&v;]\n"},
      {"<!ENTITY % v \"x\">", "<t>&v;</t>", "  Element t\n    CharData [&v;]\n"},
      // Of two declarations the first counts.
      {"<!ENTITY v \"1\"><!ENTITY v \"2\">", "<t>&v;</t>", "  Element t\n    CharData [1]\n"},
      // An empty value: the text goes and nothing takes its place.
      {"<!ENTITY v \"\">", "<t>&v;</t>", "  Element t\n"},
      // Comments, CDATA sections and instructions keep their "&" as text.
      {"<!ENTITY v \"x\">", "<!--&v;--><![CDATA[&v;]]><?pi &v;?>",
       "  Comment [&v;]\n  CData [&v;]\n  Instruction [pi &amp;v;]\n"},
  };
  for (const TCase& Case : Cases) {
    TCanonicalized C(WithEntities(Case.Entities, Case.Body));
    SCOPED_TRACE(Case.Body);
    EXPECT_EQ(C.Content(), Case.Content);
    ASSERT_FALSE(C.Messages().empty());
    EXPECT_EQ(C.Messages().back(), "info: C14N created");
    ExpectSoundTree(*C.Doc);
  }
}

TEST(Canonicalize, TheTextsValueGoesToTheTextReadInItsPlace) {
  TCanonicalized C(WithEntities("<!ENTITY v \"<b/>x\">", "<t>&v;</t><u>&v;<i/>y</u>"));
  EXPECT_EQ(C.Doc->Root()->NodeByName("t")->Value(), "x");
  EXPECT_EQ(C.Doc->Root()->NodeByName("u")->Value(), "x");
}

TEST(Canonicalize, TheDocumentTypeIsLeftAlone) {
  const std::string Dtd =
      "<!DOCTYPE r [<!ENTITY v \"x &w; y\"><!ENTITY w \"z\"><!ATTLIST r a CDATA \"&w;\">]>";
  TCanonicalized C(Dtd + "<r>&v;</r>");
  auto Expected = TXmlDocument::Create();
  Expected->SetXmlFormat(xfCompact);
  Expected->ReadFromString(Dtd + "<r/>");
  EXPECT_TRUE(C.Doc->DocType()->IsEqualTo(Expected->DocType(), TXmlCompareOptions::All()));
  EXPECT_EQ(C.Content(), "  CharData [x z y]\n");
}

TEST(Canonicalize, AnEntityThatIsNotMarkupStopsTheWork) {
  const char* Values[] = {"\"<a\"",       "\"<b>unclosed\"",   "\"</x>\"",
                          "\"<!bogus>\"", "\"<b a='1>x</b>\"", "\"<\"",
                          "\"&\"",        "\"x</>y\""};
  for (const char* Value : Values) {
    SCOPED_TRACE(Value);
    TCanonicalized C(WithEntities(std::string("<!ENTITY ok \"fine\"><!ENTITY v ") + Value + ">",
                                  "<s>&ok;</s><t>&v;<z/></t><u>&ok;</u>"));
    ASSERT_EQ(C.Messages().size(), 2u);
    EXPECT_EQ(C.Messages()[0].rfind("fail: entity \"v\" does not read as markup (", 0), 0u)
        << C.Messages()[0];
    EXPECT_NE(C.Messages()[0].find("), canonicalization stopped"), std::string::npos);
    EXPECT_EQ(C.Messages()[1].rfind("info: total node count: ", 0), 0u);
    // What came before stays done; the text and what follows are left as they were.
    EXPECT_EQ(C.Content(),
              "  Element s\n    CharData [fine]\n  Element t\n    CharData [&v;]\n    Element z\n"
              "  Element u\n    CharData [&ok;]\n");
    ExpectSoundTree(*C.Doc);
  }
}

TEST(Canonicalize, SubstitutedMarkupIsASoundTreeThatSavesAndReadsBack) {
  TCanonicalized C(
      WithEntities("<!ENTITY m \"<a x='1'><b>&n;</b><!--k--><c/></a>\">"
                   "<!ENTITY n \"<d>last</d>\">",
                   "<t>&m;</t><t>&m;</t>"));
  ExpectSoundTree(*C.Doc);
  EXPECT_EQ(C.Content(),
            "  Element t\n    Element a\n      Attribute x=[1]\n      Element b\n"
            "        Element d\n          CharData [last]\n      Comment [k]\n      Element c\n"
            "  Element t\n    Element a\n      Attribute x=[1]\n      Element b\n"
            "        Element d\n          CharData [last]\n      Comment [k]\n      Element c\n");
  // Names and texts are symbols of the document: the search by path finds them.
  const TXmlNode* D = C.Doc->Root()->FindNode("/r/t/a/b/d");
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->Value(), "last");

  auto Again = TXmlDocument::Create();
  Again->SetXmlFormat(xfCompact);
  Again->ReadFromString(C.Doc->WriteToLocalString());
  EXPECT_TRUE(Again->Root()->IsEqualTo(C.Doc->Root(), TXmlCompareOptions::All()));
}

TEST(Canonicalize, EntitiesReferringToEachOtherStayBounded) {
  // Through text: every level brings the reference back, and the depth limit stops it. The
  // text is read as a whole, so nothing of it is replaced.
  TCanonicalized Text(WithEntities("<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">", "&a;"));
  EXPECT_EQ(Text.Content(), "  CharData [&a;]\n");
  ASSERT_FALSE(Text.Messages().empty());
  EXPECT_EQ(Text.Messages()[0],
            "fail: entity references nested deeper than 32 levels, canonicalization stopped");

  // Through markup every level brings the reference back: the depth limit stops it.
  TCanonicalized Markup(
      WithEntities("<!ENTITY a \"<x>&b;</x>\"><!ENTITY b \"<y>&a;</y>\">", "&a;"));
  const std::vector<std::string> Messages = Markup.Messages();
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0],
            "fail: entity references nested deeper than 32 levels, "
            "canonicalization stopped");
  EXPECT_EQ(Messages[1].rfind("info: total node count: ", 0), 0u) << Messages[1];
  ExpectSoundTree(*Markup.Doc);
  // The document keeps what was expanded, down to the text that was not.
  const TXmlNode* Node = Markup.Doc->Root();
  int32_t Depth = 0;
  while (Node->NodeCount() == 1 && Node->Nodes(0)->ElementType() == xeElement) {
    Node = Node->Nodes(0);
    ++Depth;
  }
  EXPECT_EQ(Depth, TXmlCanonicalizer::cMaxExpansionDepth);
  EXPECT_EQ(Node->Nodes(0)->AsCharData()->StoredText(), "&a;");
}

// Ten entities, each ten references to the one before.
std::string Laughs(const std::string& AOpen, const std::string& AClose) {
  std::string Entities = "<!ENTITY l0 \"lol\">";
  for (int Level = 1; Level <= 9; ++Level) {
    std::string Value = AOpen;
    for (int I = 0; I < 10; ++I) Value += "&l" + std::to_string(Level - 1) + ";";
    Entities += "<!ENTITY l" + std::to_string(Level) + " \"" + Value + AClose + "\">";
  }
  return WithEntities(Entities, "&l9;");
}

TEST(Canonicalize, MultiplyingEntitiesStayBounded) {
  // As text each level multiplies the text by ten; the limit on entity text stops it.
  TCanonicalized Text(Laughs("", ""));
  EXPECT_EQ(Text.Content(), "  CharData [&l9;]\n");
  ASSERT_FALSE(Text.Messages().empty());
  EXPECT_EQ(Text.Messages()[0],
            "fail: entity text beyond 16777216 bytes, canonicalization stopped");

  // Through markup each level multiplies the text by ten; the limit on entity text stops it.
  TCanonicalized Markup(Laughs("<l>", "</l>"));
  const std::vector<std::string> Messages = Markup.Messages();
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0], "fail: entity text beyond 16777216 bytes, canonicalization stopped");
  ExpectSoundTree(*Markup.Doc);
}

TEST(Canonicalize, AnErrorWhileReadingASubstitutePassesToTheCaller) {
  auto Doc = TXmlDocument::Create();
  Doc->SetXmlFormat(xfCompact);
  Doc->ReadFromString(
      WithEntities("<!ENTITY m \"<x/>\"><!ENTITY n \"<y/>\">", "<a>&m;</a><b>&n;</b>"));
  // Elements announce themselves as they are read; the second substitute fails.
  Doc->SetOnNodeNew([](TObject*, TXmlNode* ANode) {
    if (ANode->Name() == "y") throw std::runtime_error("refused");
  });
  // The canonicalizer the document made is released on the way out (the sanitizer build reports
  // it otherwise).
  EXPECT_THROW(Doc->Canonicalize(), std::runtime_error);
  // What was done stays: the declaration is gone, a holds x; b keeps its text, since what was
  // read from it is dropped.
  EXPECT_EQ(Doc->RootNodes().Items(0)->ElementType(), xeDocType);
  EXPECT_EQ(DumpTree(*Doc).substr(DumpTree(*Doc).find("Element r")),
            "Element r\n  Element a\n    Element x\n  Element b\n    CharData [&n;]\n");
  ExpectSoundTree(*Doc);
  // The document goes on working: a second run replaces what the first could not.
  Doc->SetOnNodeNew(nullptr);
  std::vector<TLoggedMessage> Logged;
  RecordMessages(*Doc, Logged);
  Doc->Canonicalize();
  ASSERT_FALSE(Logged.empty());
  EXPECT_EQ(Logged.back().Text, "C14N created");
  EXPECT_NE(Doc->Root()->FindNode("/r/b/y"), nullptr);
}

TEST(Canonicalize, AHandlerCannotTakeAwayWhatTheWorkIsIn) {
  using TTakeAway = std::function<void(TXmlDocument & ADoc)>;
  const TTakeAway TakeAways[] = {
      [](TXmlDocument& ADoc) { ADoc.Root()->NodeDelete(0); },  // the element whose text is read
      [](TXmlDocument& ADoc) { ADoc.RootNodes().Delete(ADoc.RootNodes().Count() - 1); },  // r
      [](TXmlDocument& ADoc) { ADoc.Root()->Nodes(0)->NodeDelete(0); },  // the text itself
  };
  for (const TTakeAway& TakeAway : TakeAways) {
    auto Doc = TXmlDocument::Create();
    Doc->SetXmlFormat(xfCompact);
    Doc->ReadFromString(WithEntities("<!ENTITY m \"<x/>\">", "<a>&m;</a>"));
    TXmlDocument* Raw = Doc.get();
    Doc->SetOnNodeNew([Raw, &TakeAway](TObject*, TXmlNode* ANode) {
      if (ANode->Name() == "x") TakeAway(*Raw);
    });
    EXPECT_TRUE(test::RaisesError([&] { Doc->Canonicalize(); }, "EXmlError",
                                  "cannot remove a node while it is being read or written"));
    EXPECT_EQ(DumpTree(*Doc).substr(DumpTree(*Doc).find("Element r")),
              "Element r\n  Element a\n    CharData [&m;]\n");
    ExpectSoundTree(*Doc);
  }
}

TEST(Canonicalize, EveryLevelOfADeepDocumentIsExpanded) {
  constexpr int32_t cDepth = 100000;
  std::string Body;
  for (int32_t I = 0; I < cDepth; ++I) Body += "<a>";
  for (int32_t I = 0; I < cDepth; ++I) Body += "&e;</a>";
  TCanonicalized C(WithEntities("<!ENTITY e \"<b/>E\">", Body));
  ASSERT_EQ(C.Messages().back(), "info: C14N created");
  int32_t Levels = 0;
  for (const TXmlNode* A = C.Doc->Root()->Nodes(0); A; ++Levels) {
    const bool Deepest = A->NodeCount() == 2;
    ASSERT_EQ(A->NodeCount(), Deepest ? 2 : 3) << "level " << Levels;
    EXPECT_EQ(A->Nodes(Deepest ? 0 : 1)->Name(), "b");
    EXPECT_EQ(A->Value(), "E");
    A = Deepest ? nullptr : A->Nodes(0);
  }
  EXPECT_EQ(Levels, cDepth);
}

TEST(Canonicalize, ACanonicalizerOfItsOwnReportsToItsOwner) {
  auto Doc = TXmlDocument::Create();
  Doc->ReadFromString("<r/>");
  TMessageLog Log;
  TXmlCanonicalizer Canonicalizer(&Log);
  Canonicalizer.Canonicalize(*Doc);
  ASSERT_EQ(Log.Messages.size(), 2u);
  EXPECT_EQ(Log.Messages[0].Sender, &Canonicalizer);
  EXPECT_EQ(Log.Messages[0].Text, "total node count: 1, chardata count: 0, references count: 0");
}

}  // namespace
}  // namespace xml
