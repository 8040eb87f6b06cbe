// The binary form is input like any other: a form cut anywhere or with any byte changed, and
// forms whose counts and references do not fit, end the load with a message and leave a sound
// tree that can be written and saved again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/binary/BinaryTestSupport.h"
#include "tests/support/TreeInvariants.h"

namespace xml::test {
namespace {

bool HasMessage(const TBinaryLoad& ALoad, const std::string& AMessage) {
  // A case passes only if one logged line matches the message in full; its position among the
  // other lines does not matter.
  return std::find(ALoad.Messages.begin(), ALoad.Messages.end(), AMessage) != ALoad.Messages.end();
}

// What a loaded tree must survive afterwards: writing, and a save and load of its own.
void ExpectUsableTree(const TBinaryLoad& ALoad) {
  // The tree must keep every invariant even after a failed load, because the load keeps what it
  // read before the fault.
  ASSERT_EQ(TreeFault(*ALoad.Doc), "");
  const std::string Markup = ALoad.Doc->WriteToLocalString();
  // The partial tree is saved again and reloaded, so a fault that slipped into the tree would show
  // up as a second failure or as changed markup.
  const TBinaryLoad Again(BinaryFormOf(*ALoad.Doc));
  ASSERT_EQ(TreeFault(*Again.Doc), "");
  // A table that holds one text twice is saved as it is, and read back with the same note.
  for (const std::string& M : Again.Messages) {
    // rfind with a start of 0 tests for the prefix only, so every failure message is caught,
    // whatever follows "fail: ".
    if (M.rfind("fail: ", 0) == 0) {
      EXPECT_EQ(M, "fail: duplicate symbol!");
    }
  }
  EXPECT_EQ(Again.Doc->WriteToLocalString(), Markup);
}

TEST(BinaryHostileInput, CutAtEveryByte) {
  auto Doc = EveryKindOfNodeDocument();
  const std::string Form = BinaryFormOf(*Doc);
  // Every proper prefix is tried, from the empty string up to one byte short of the whole form,
  // and each must fail.
  for (size_t Length = 0; Length < Form.size(); ++Length) {
    SCOPED_TRACE("cut at " + std::to_string(Length));
    const TBinaryLoad Load(Form.substr(0, Length));
    EXPECT_TRUE(Load.Failed());
    ExpectUsableTree(Load);
  }
  // The uncut form loads without failure, so the failures above come from the cuts alone.
  EXPECT_FALSE(TBinaryLoad(Form).Failed());
}

TEST(BinaryHostileInput, EveryByteChanged) {
  auto Doc = EveryKindOfNodeDocument();
  const std::string Form = BinaryFormOf(*Doc);
  for (size_t Position = 0; Position < Form.size(); ++Position) {
    // The masks flip the lowest bit, the low four bits, the top bit and all eight bits of each
    // byte in turn, giving four variants per position.
    for (const int Mask : {0x01, 0x0F, 0x80, 0xFF}) {
      SCOPED_TRACE("byte " + std::to_string(Position) + " ^ " + std::to_string(Mask));
      std::string Changed = Form;
      Changed[Position] = static_cast<char>(Changed[Position] ^ Mask);
      // A changed byte need not make the form unreadable; a changed letter in a name, for one,
      // still loads. So only usability is checked here, not failure.
      ExpectUsableTree(TBinaryLoad(Changed));
    }
  }
}

TEST(BinaryHostileInput, FormsThatDoNotFitEndTheLoad) {
  struct TCase {
    std::string Payload;  // after the header
    std::string Message;
    int32_t RootNodes;  // what stays
  };
  // Each payload breaks one rule the loader checks: the stream ends early, a count or reference is
  // larger than what it refers to, a kind stands where markup cannot hold it, a kind or style is
  // unknown, or a number is too long. RootNodes counts the root-level nodes the load keeps, which
  // is 1 where the root element was already built.
  const TCase Cases[] = {
      {std::string("\x00\x00\x00\x00", 4), "fail: binary xml stream ends early", 1},
      {std::string("\x00\x00\x00\x00\x00\x00\x00\x05"
                   "ab",
                   10),
       "fail: binary xml stream ends early", 1},
      {std::string("\x00\x00\x00\x00\x00\x01\x00", 7), "fail: binary xml stream ends early", 1},
      {std::string("\x02\x00\x01"
                   "a\x00",
                   5),
       "fail: binary xml stream ends early", 0},
      {std::string("\xFF\xFF\xFF\xFF\x0F", 5), "fail: binary xml stream ends early", 0},
      {std::string("\x00\x00\x00\x00\x00\x05\x00\x10", 8),
       "fail: symbol reference 4 beyond the 0 symbols read", 1},
      {std::string("\x00\x00\x7F\x00\x00\x01\x00\x10", 8),
       "fail: child count 127 larger than the stream can hold", 1},
      {std::string("\x00\x00\x01\x02\x00\x01\x00\x02\x01\x10", 10),
       "fail: direct node count 2 larger than the child count 1", 1},
      {std::string("\x00\x00\x01\x00\x03\x01\x00\x02\x01\x10", 10),
       "fail: value index 2 beyond the child count 1", 1},
      {std::string("\x00\x00\x01\x00\x01\x01\x00\x00\x00\x00\x00\x01\x00\x10", 14),
       "fail: value index 0 names no text", 1},
      {std::string("\x00\x01\x01\x01\x00\x10", 6), "fail: Attribute cannot stand at the root level",
       0},
      {std::string("\x00\x00\x02\x00\x00\x01\x00\x02\x01\x10\x10\x10\x10", 13),
       "fail: end mark inside an open node", 1},
      {std::string("\x00\x11", 2), "fail: unknown element type 17", 0},
      {std::string("\x00\x00\x01\x01\x00\x01\x00\x01\x01\x01\x05\x10", 12),
       "fail: invalid quote style 5", 1},
      {std::string("\x00\x00\x00\x00\x00\x01\x07\x10", 8), "fail: invalid closing style 7", 1},
      {std::string("\x00\x00\x00\x00\x00\x00\x06\x80\x80\x80\x80\x80", 12),
       "fail: invalid cardinal: more than five bytes", 1},
      // A number of five groups in a record: the kind of the first one.
      {std::string("\x00\x80\x80\x80\x80\x01\x00\x00\x00\x00\x00\x03"
                   "abc\x00\x10",
                   17),
       "fail: invalid cardinal reader", 0},
      // Only an entity record carries the marker of a parameter entity.
      {std::string("\x00\x00\x00\x00\x00\x01\x04\x10", 8), "fail: invalid closing style 4", 1},
      // r with two children in its tag: an attribute, then an element.
      {std::string("\x00\x00\x02\x02\x00\x01\x00\x01\x01\x01\x00\x00\x00\x00\x00\x01\x00\x10", 18),
       "fail: Element cannot stand in the tag of Element", 1},
      // r with an attribute in its content.
      {std::string("\x00\x00\x01\x00\x00\x01\x00\x01\x01\x01\x00\x10", 12),
       "fail: Attribute cannot stand inside Element", 1},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Message);
    // Each payload follows the plain header, so these faults are found while the records are read,
    // not in the header.
    const TBinaryLoad Load(cPlainHeader + Case.Payload);
    EXPECT_TRUE(HasMessage(Load, Case.Message)) << testing::PrintToString(Load.Messages);
    EXPECT_EQ(Load.Doc->RootNodeCount(), Case.RootNodes);
    ExpectUsableTree(Load);
  }
}

// Trees built in code can hold what markup cannot express; their forms are refused on loading
// as a hostile form would be, and the node goes nowhere near the tree.
TEST(BinaryHostileInput, RecordsThatWouldWriteOtherMarkupEndTheLoad) {
  using TBuild = std::function<void(TXmlDocument & ADoc, TXmlNode & ARoot)>;
  // The node is moved into the parent, which then owns it.
  const auto Add = [](TXmlNode& AParent, std::unique_ptr<TXmlNode> ANode) {
    AParent.NodeAdd(std::move(ANode));
  };
  struct TCase {
    TBuild Build;
    std::string Message;
    int32_t RootNodes;  // what stays
  };
  // The trees are built in code and saved without complaint; only the load refuses them. Each case
  // holds a node out of place, a name that is not a name, or text that would end its own markup
  // early.
  const TCase Cases[] = {
      {[&](TXmlDocument& D, TXmlNode& R) { Add(R, std::make_unique<TDocType>(&D)); },
       "fail: DocType cannot stand inside Element", 1},
      {[&](TXmlDocument& D, TXmlNode& R) { Add(R, std::make_unique<TDeclaration>(&D)); },
       "fail: Declaration cannot stand inside Element", 1},
      {[&](TXmlDocument& D, TXmlNode& R) { Add(R, std::make_unique<TDtdEntity>(&D)); },
       "fail: DtdEntity cannot stand inside Element", 1},
      {[&](TXmlDocument& D, TXmlNode&) {
         auto DocType = std::make_unique<TDocType>(&D);
         DocType->AttributeAdd("a", "1");
         // Inserting at position 0 puts the document type ahead of the root element at the root
         // level.
         D.RootNodes().Insert(0, std::move(DocType));
       },
       "fail: Attribute cannot stand in the tag of DocType", 1},
      {[&](TXmlDocument& D, TXmlNode&) { D.RootNodes().Add(std::make_unique<TQuotedText>(&D)); },
       "fail: QuotedText cannot stand at the root level", 1},
      {[](TXmlDocument&, TXmlNode& R) { R.SetName("</r><evil/>"); },
       "fail: Element name \"</r><evil/>\" is not a name", 0},
      {[](TXmlDocument&, TXmlNode& R) { R.AttributeAdd("a=\"1\" b", "2"); },
       "fail: Attribute name \"a=\"1\" b\" is not a name", 1},
      {[](TXmlDocument& D, TXmlNode& R) {
         auto Attribute = std::make_unique<TAttribute>(&D);
         Attribute->SetName("a");
         // The quote is set on the core value, so it goes into the form as it stands.
         Attribute->CoreValue()->SetCoreValue("\"");
         R.AttributeAdd(std::move(Attribute));
       },
       "fail: Attribute text holds \"\"\"", 1},
      {[&](TXmlDocument& D, TXmlNode& R) {
         auto Text = std::make_unique<TCharData>(&D);
         Text->SetCoreValue("</r><evil/>");
         Add(R, std::move(Text));
       },
       "fail: CharData text holds \"<\"", 1},
      {[&](TXmlDocument& D, TXmlNode& R) {
         auto Comment = std::make_unique<TComment>(&D);
         Comment->SetCoreValue("--><evil/>");
         Add(R, std::move(Comment));
       },
       "fail: Comment text holds \"-->\"", 1},
      {[&](TXmlDocument& D, TXmlNode& R) {
         auto Section = std::make_unique<TCData>(&D);
         Section->SetCoreValue("]]><evil/>");
         Add(R, std::move(Section));
       },
       "fail: CData text holds \"]]>\"", 1},
      {[&](TXmlDocument& D, TXmlNode& R) {
         auto Instruction = std::make_unique<TInstruction>(&D);
         Instruction->SetCoreValue("pi ?><evil/>");
         Add(R, std::move(Instruction));
       },
       "fail: Instruction text holds \"?>\"", 1},
      {[&](TXmlDocument& D, TXmlNode& R) {
         auto Blank = std::make_unique<TWhiteSpace>(&D);
         Blank->SetCoreValue(" <evil/>");
         Add(R, std::move(Blank));
       },
       "fail: WhiteSpace text holds more than blanks", 1},
      {[&](TXmlDocument& D, TXmlNode&) {
         auto DocType = std::make_unique<TDocType>(&D);
         DocType->SetName("r");
         DocType->ExternalID()->SetCoreValue("[<!ENTITY x 'y'>]");
         D.RootNodes().Insert(0, std::move(DocType));
       },
       "fail: DocType external identifier \"[<!ENTITY x 'y'>]\" is not SYSTEM or PUBLIC", 0},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Message);
    auto Doc = TXmlDocument::Create();
    Doc->Root()->SetName("r");
    Case.Build(*Doc, *Doc->Root());
    // The save writes what the code built, and only the load of that form is expected to refuse
    // it.
    const TBinaryLoad Load(BinaryFormOf(*Doc));
    EXPECT_TRUE(HasMessage(Load, Case.Message)) << testing::PrintToString(Load.Messages);
    EXPECT_EQ(Load.Doc->RootNodeCount(), Case.RootNodes);
    // "evil" occurs only inside the refused content, so its absence shows that nothing of the
    // refused node reached the written markup.
    EXPECT_EQ(Load.Doc->WriteToLocalString().find("evil"), std::string::npos);
    ExpectUsableTree(Load);
  }
}

}  // namespace
}  // namespace xml::test
