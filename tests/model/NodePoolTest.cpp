// Node memory: nodes created while a document parses come from its pool and go back to it; a
// node taken out of the tree keeps the pool alive after its document is gone.
#include "xml/model/NodePool.h"

#include <gtest/gtest.h>

#include <memory>

#include "xml/document/XmlDocument.h"

namespace xml {
namespace {

TEST(NodePool, NodesOfAScopeComeFromThePoolAndGoBack) {
  auto Doc = TXmlDocument::Create();
  TNodePool* Pool = TNodePool::Create();
  {
    const TNodePoolScope Scope(Pool);
    auto Element = std::make_unique<TElement>(Doc.get());
    auto Text = std::make_unique<TCharData>(Doc.get());
    EXPECT_EQ(Pool->LiveNodes(), 2u);
    Element.reset();
    EXPECT_EQ(Pool->LiveNodes(), 1u);
    // Memory given back is used again, for a node of the same size.
    auto Again = std::make_unique<TElement>(Doc.get());
    EXPECT_EQ(Pool->LiveNodes(), 2u);
  }
  EXPECT_EQ(Pool->LiveNodes(), 0u);
  auto Outside = std::make_unique<TElement>(Doc.get());  // no scope: from the heap
  EXPECT_EQ(Pool->LiveNodes(), 0u);
  Pool->ReleaseOwner();
}

TEST(NodePool, ANodeTakenOutOutlivesItsDocument) {
  std::unique_ptr<TXmlNode> Kept;
  {
    auto Doc = TXmlDocument::Create();
    Doc->ReadFromString("<r><a x='1'>text</a><b/></r>");
    Kept = Doc->Root()->NodeExtract(Doc->Root()->Nodes(0));
    ASSERT_NE(Kept, nullptr);
  }
  // The document and its other nodes are gone; the pool that holds this subtree is not.
  EXPECT_EQ(Kept->NodeCount(), 2);
  Kept.reset();
}

}  // namespace
}  // namespace xml
