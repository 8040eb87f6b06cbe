// A tree is as deep as its input makes it: a chain of a million nested elements must survive
// every operation that walks a whole subtree, without running out of call stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "tests/model/ModelTestSupport.h"

namespace xml {
namespace {

constexpr int32_t cDepth = 1000000;

// root > e > e > ... > e (cDepth elements below the root); the deepest has an attribute and text.
TElement* BuildChain(TXmlDocument& ADoc) {
  TXmlNode* Node = ADoc.Root();
  Node->SetName("root");
  for (int32_t I = 0; I < cDepth; ++I) Node = Node->NodeNew("e");
  auto* Deepest = static_cast<TElement*>(Node);
  Deepest->SetName("deepest");
  Deepest->AttributeAdd("id", "x");
  Deepest->SetValue("bottom");
  return Deepest;
}

TEST(DeepTree, MillionLevelsSurviveEveryWholeTreeOperation) {
  auto Doc = TXmlDocument::Create();
  TElement* Deepest = BuildChain(*Doc);
  TElement* Root = Doc->Root();

  EXPECT_EQ(Deepest->TreeDepth(), cDepth);
  EXPECT_EQ(Deepest->FullPath().size(), size_t(5 + 2 * (cDepth - 1) + 8));
  EXPECT_EQ(Root->FindNode("deepest"), Deepest);
  EXPECT_EQ(Root->FindNode("/root/e/e/e")->TreeDepth(), 3);
  EXPECT_EQ(Root->NodeByAttributeValue("deepest", "id", Utf8String("x"), true), Deepest);
  TNodeRefList Found;
  Root->FindNodes("CharData", Found);
  EXPECT_EQ(Found.size(), 1u);

  int64_t Walked = 0;
  for (TXmlNode* N = Doc->FindFirst(); N; N = Doc->FindNext(N)) ++Walked;
  EXPECT_EQ(Walked, cDepth + 3);  // root, the chain, the attribute and the text
  Walked = 0;
  Doc->ForEach(Doc.get(), [&Walked](TObject*, TXmlNode*) { ++Walked; });
  EXPECT_EQ(Walked, cDepth + 3);
  // A visit opens every level before it closes the deepest.
  struct TDepthCounter : TNodeVisitor {
    int64_t Open = 0, Deepest = 0, Left = 0;
    bool Enter(TXmlNode&) override {
      Deepest = std::max(Deepest, ++Open);
      return true;
    }
    void Leave(TXmlNode&) override {
      --Open;
      ++Left;
    }
  } Counter;
  Doc->Visit(Counter);
  EXPECT_EQ(Counter.Deepest, cDepth + 2);
  EXPECT_EQ(Counter.Left, cDepth + 3);
  EXPECT_EQ(Counter.Open, 0);

  auto Other = TXmlDocument::Create();
  Other->Root()->CopyFrom(Root);
  EXPECT_TRUE(Other->Root()->IsEqualTo(Root, TXmlCompareOptions::All()));
  Deepest->SetValue("changed");
  TNodeRefList Mismatch;
  EXPECT_FALSE(Other->Root()->IsEqualTo(Root, TXmlCompareOptions::All(), &Mismatch));
  // The copy's deepest twice: as a child whose value differs, then by its own node check.
  TXmlNode* CopiedDeepest = Other->Root()->FindNode("deepest");
  ASSERT_EQ(Mismatch.size(), 2u);
  EXPECT_EQ(Mismatch[0], CopiedDeepest);
  EXPECT_EQ(Mismatch[1], CopiedDeepest);

  // Pruning works bottom-up: once the text and the attribute go, the whole chain is empty.
  CopiedDeepest->AttributesClear();
  CopiedDeepest->SetValue("");
  Other->Root()->DeleteEmptyNodes();
  EXPECT_EQ(Other->Root()->NodeCount(), 0);

  // Switching the layout walks the whole tree too.
  Doc->SetXmlFormat(xfReadable);
  EXPECT_EQ(Deepest->Value(), "changed");
  // Destroying the documents tears both trees down.
}

// Declarations of the internal subset nest too when built in code, and their value is the markup
// of their body: writing either walks the whole chain.
TEST(DeepTree, NestedDeclarationsAreWrittenAndReadWithoutRecursion) {
  constexpr int32_t cDeclarations = 100000;
  auto Doc = TXmlDocument::Create();
  auto Top = std::make_unique<TDtdElement>(Doc.get());
  Top->SetName("x");
  TXmlNode* Node = Top.get();
  for (int32_t I = 1; I < cDeclarations; ++I) Node = Node->NodeNew("x");
  const std::string Open = "<!ELEMENT x ";
  std::string Body;
  for (int32_t I = 1; I < cDeclarations; ++I) Body += Open;
  Body += std::string(cDeclarations - 1, '>');
  EXPECT_EQ(Top->Value(), Body);
  EXPECT_EQ(Top->Content(), Body);
  EXPECT_EQ(Top->WriteToString(), Open + Body + ">");
}

TEST(DeepTree, DetachedChainIsDestroyedByItsOwner) {
  auto Doc = TXmlDocument::Create();
  BuildChain(*Doc);
  std::unique_ptr<TXmlNode> Chain = Doc->Root()->NodeExtract(Doc->Root()->Nodes(0));
  EXPECT_EQ(Chain->Parent(), nullptr);
  Chain.reset();
  Doc->Clear();
  EXPECT_EQ(Doc->Root()->NodeCount(), 0);
}

}  // namespace
}  // namespace xml
