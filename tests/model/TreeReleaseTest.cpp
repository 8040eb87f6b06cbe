// Releasing a document's trees by whole pool blocks: it happens only when the trees hold every
// piece of the pool and nothing in them needs its destructor; otherwise nothing changes and the
// nodes go one by one.
#include "xml/model/TreeRelease.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "xml/document/XmlDocument.h"

namespace xml {
namespace {

// An element class of a program's own, with a member that owns heap memory.
class TTaggedElement : public TElement {
 public:
  explicit TTaggedElement(TComponent* AOwner)
      : TElement(AOwner), FTag("a tag long enough to need a heap block of its own") {}

 private:
  std::string FTag;
};

// A document built by a parse and in code: a DTD, elements, attributes, text, a comment, CDATA.
std::unique_ptr<TXmlDocument> BuiltDocument() {
  auto Doc = TXmlDocument::Create();
  Doc->ReadFromString(
      "<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e 'x'>]><r "
      "a='1'><b>text</b><!--c--><![CDATA[x]]></r>");
  for (int I = 0; I < 100; ++I) {
    TXmlNode* Item = Doc->Root()->NodeNew("item");
    Item->AttributeAdd("id", std::to_string(I));
    Item->SetValue("value " + std::to_string(I));
  }
  return Doc;
}

TEST(TreeRelease, TreesThatHoldThePoolGoByWholeBlocks) {
  auto Doc = BuiltDocument();
  ASSERT_GT(Doc->NodePool()->LiveNodes(), 300u);
  EXPECT_TRUE(TTreeRelease::TryRelease(Doc->RootNodes(), *Doc));
  EXPECT_EQ(Doc->RootNodeCount(), 0);
  EXPECT_EQ(Doc->NodePool()->LiveNodes(), 0u);
  // The document goes on as after a clear.
  Doc->ReadFromString("<again x='y'/>");
  EXPECT_EQ(Doc->Root()->AttributeValueByName("x"), "y");
}

TEST(TreeRelease, OtherTreesGoNodeByNode) {
  struct TCase {
    const char* What;
    std::function<void(TXmlDocument&, std::unique_ptr<TXmlNode>&)> Prepare;
  };
  const TCase Cases[] = {
      {"a node taken out of the tree lives on",
       [](TXmlDocument& Doc, std::unique_ptr<TXmlNode>& Kept) {
         Kept = Doc.Root()->NodeExtract(Doc.Root()->Nodes(1));
       }},
      {"a node created for the document, not yet added",
       [](TXmlDocument& Doc, std::unique_ptr<TXmlNode>& Kept) { Kept = Doc.NodeNew("loose"); }},
      {"a node from the heap in the tree",
       [](TXmlDocument& Doc, std::unique_ptr<TXmlNode>&) {
         Doc.Root()->NodeAdd(std::make_unique<TElement>(&Doc));
       }},
      {"a node of a class of the caller's own, which may hold more than pool memory",
       [](TXmlDocument& Doc, std::unique_ptr<TXmlNode>&) {
         Doc.Root()->NodeAdd(TXmlNode::MakeFor<TTaggedElement>(Doc));
       }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    auto Doc = BuiltDocument();
    std::unique_ptr<TXmlNode> Kept;
    Case.Prepare(*Doc, Kept);
    const int32_t Children = Doc->Root()->NodeCount();
    const int32_t KeptChildren = Kept ? Kept->NodeCount() : 0;
    EXPECT_FALSE(TTreeRelease::TryRelease(Doc->RootNodes(), *Doc));
    EXPECT_EQ(Doc->Root()->NodeCount(), Children);
    // Clearing still works, node by node, and leaves a node kept outside intact (the sanitizer
    // build sees a use of freed memory otherwise).
    Doc->Clear();
    if (Kept) {
      EXPECT_EQ(Kept->NodeCount(), KeptChildren);
      Kept.reset();
    }
  }
}

}  // namespace
}  // namespace xml
