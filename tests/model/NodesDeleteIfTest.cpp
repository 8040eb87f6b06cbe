// Deleting many children of a container in one pass keeps the tag and the value where they were.
#include <gtest/gtest.h>

#include "tests/model/ModelTestSupport.h"
#include "xml/model/Containers.h"

namespace xml {
namespace {

using test::AddElement;
using test::ChildNames;

// <e a="1" b="2">text<x/><y/></e>: two direct nodes, the value at index 2.
TElement* Sample(TXmlDocument& ADoc) {
  TElement* E = ADoc.Root();
  E->SetName("e");
  E->AttributeAdd("a", "1");
  E->AttributeAdd("b", "2");
  E->SetValue("text");
  AddElement(E, "x");
  AddElement(E, "y");
  return E;
}

TEST(NodesDeleteIf, IndicesFollowTheKeptNodes) {
  struct TCase {
    const char* Drop;  // names of the children to delete ("CharData" is the text)
    const char* Kept;
    int32_t DirectNodeCount;
    int32_t ValueIndex;
  };
  const TCase Cases[] = {
      {"", "a b CharData x y", 2, 2},  {"a", "b CharData x y", 1, 1},
      {"a b", "CharData x y", 0, 0},   {"x", "a b CharData y", 2, 2},
      {"CharData", "a b x y", 2, -1},  {"a CharData y", "b x", 1, -1},
      {"a b CharData x y", "", 0, -1},
  };
  for (const TCase& Case : Cases) {
    auto Doc = TXmlDocument::Create();
    TElement* E = Sample(*Doc);
    const std::string Drop = std::string(" ") + Case.Drop + " ";
    E->NodesDeleteIf([&Drop](TXmlNode& Child) {
      return Drop.find(std::string(" ").append(Child.Name()).append(" ")) != Drop.npos;
    });
    EXPECT_EQ(ChildNames(E), Case.Kept) << Case.Drop;
    EXPECT_EQ(E->DirectNodeCount(), Case.DirectNodeCount) << Case.Drop;
    EXPECT_EQ(E->ValueIndex(), Case.ValueIndex) << Case.Drop;
    EXPECT_EQ(E->Value(), Case.ValueIndex >= 0 ? "text" : "") << Case.Drop;
    for (int32_t I = 0; I < E->NodeCount(); ++I) EXPECT_EQ(E->Nodes(I)->Parent(), E);
  }
}

TEST(NodesDeleteIf, LongListKeepsItsOrder) {
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  constexpr int32_t cCount = 200000;
  for (int32_t I = 0; I < cCount; ++I) AddElement(Root, I % 2 ? "odd" : "even");
  int32_t Asked = 0;
  Root->NodesDeleteIf([&Asked](TXmlNode& Child) {
    ++Asked;
    return Child.Name() == "odd";
  });
  EXPECT_EQ(Asked, cCount);
  ASSERT_EQ(Root->NodeCount(), cCount / 2);
  for (int32_t I = 0; I < Root->NodeCount(); ++I) ASSERT_EQ(Root->Nodes(I)->Name(), "even");
}

}  // namespace
}  // namespace xml
