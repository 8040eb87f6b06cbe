// Replacing children by the content of other containers in one pass: the new nodes stand where
// the old ones stood, the tag and the value stay with their nodes, and a replacement that does
// not fit changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/model/ModelTestSupport.h"
#include "tests/support/ExpectError.h"
#include "xml/model/Containers.h"

namespace xml {
namespace {

using test::AddElement;
using test::ChildNames;

// <e a="1">text<x/><y/></e>: one direct node, the value at index 1.
TElement* Sample(TXmlDocument& ADoc) {
  TElement* E = ADoc.Root();
  E->SetName("e");
  E->AttributeAdd("a", "1");
  E->SetValue("text");
  AddElement(E, "x");
  AddElement(E, "y");
  return E;
}

// A container of ADoc holding elements named by the words of ANames, after its value "new"
// when they start with "T".
std::unique_ptr<TContainerNode> Content(TXmlDocument& ADoc, const std::string& ANames) {
  auto Result = std::make_unique<TElement>(&ADoc);
  size_t Start = 0;
  while (Start < ANames.size()) {
    size_t End = ANames.find(' ', Start);
    if (End == std::string::npos) End = ANames.size();
    const std::string Name = ANames.substr(Start, End - Start);
    if (Name == "T")
      Result->SetValue("new");
    else
      AddElement(Result.get(), Name);
    Start = End + 1;
  }
  return Result;
}

TEST(NodesReplace, NewNodesStandWhereTheOldOnesStood) {
  struct TCase {
    const char* Replaced;  // child names, one content each
    const char* Contents[2];
    const char* Children;
    int32_t ValueIndex;
    const char* Value;
  };
  const TCase Cases[] = {
      {"CharData", {"T p q"}, "a CharData p q x y", 1, "new"},
      // Only a replaced value passes the value on.
      {"x", {"T p"}, "a CharData CharData p y", 1, "text"},
      {"CharData", {"p"}, "a p x y", -1, ""},
      {"x", {"p q"}, "a CharData p q y", 1, "text"},
      {"x y", {"", "p q r"}, "a CharData p q r", 1, "text"},
      {"CharData y", {"T", "p"}, "a CharData x p", 1, "new"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Replaced);
    auto Doc = TXmlDocument::Create();
    TElement* E = Sample(*Doc);
    std::vector<TContainerNode::TChildReplacement> Replacements;
    const std::string Replaced = Case.Replaced;
    for (int32_t I = 0, K = 0; I < E->NodeCount(); ++I)
      if ((" " + Replaced + " ").find(" " + E->Nodes(I)->Name() + " ") != std::string::npos)
        Replacements.push_back({E->Nodes(I), Content(*Doc, Case.Contents[K++])});
    E->NodesReplace(std::move(Replacements));
    EXPECT_EQ(ChildNames(E), Case.Children);
    EXPECT_EQ(E->DirectNodeCount(), 1);
    EXPECT_EQ(E->ValueIndex(), Case.ValueIndex);
    EXPECT_EQ(E->Value(), Case.Value);
    for (int32_t I = 0; I < E->NodeCount(); ++I) EXPECT_EQ(E->Nodes(I)->Parent(), E);
  }
}

TEST(NodesReplace, AReplacementThatDoesNotFitChangesNothing) {
  using TMake =
      std::function<std::vector<TContainerNode::TChildReplacement>(TXmlDocument&, TElement&)>;
  auto Other = TXmlDocument::Create();
  const TMake Cases[] = {
      // an attribute of the tag
      [](TXmlDocument& D, TElement& E) {
        std::vector<TContainerNode::TChildReplacement> R;
        R.push_back({E.Nodes(0), Content(D, "p")});
        return R;
      },
      // a node that is not a child
      [](TXmlDocument& D, TElement& E) {
        std::vector<TContainerNode::TChildReplacement> R;
        R.push_back({E.Nodes(2)->NodeNew("deeper"), Content(D, "p")});
        return R;
      },
      // the same child twice
      [](TXmlDocument& D, TElement& E) {
        std::vector<TContainerNode::TChildReplacement> R;
        R.push_back({E.Nodes(2), Content(D, "p")});
        R.push_back({E.Nodes(2), Content(D, "q")});
        return R;
      },
      // content of another document
      [&Other](TXmlDocument&, TElement& E) {
        std::vector<TContainerNode::TChildReplacement> R;
        R.push_back({E.Nodes(2), Content(*Other, "p")});
        return R;
      },
      // content with a tag of its own
      [](TXmlDocument& D, TElement& E) {
        std::vector<TContainerNode::TChildReplacement> R;
        auto Tagged = Content(D, "p");
        Tagged->AttributeAdd("b", "2");
        R.push_back({E.Nodes(2), std::move(Tagged)});
        return R;
      },
  };
  for (size_t C = 0; C < std::size(Cases); ++C) {
    SCOPED_TRACE(C);
    auto Doc = TXmlDocument::Create();
    TElement* E = Sample(*Doc);
    std::vector<TContainerNode::TChildReplacement> Replacements = Cases[C](*Doc, *E);
    const std::string Before = ChildNames(E);
    EXPECT_TRUE(test::RaisesError([&] { E->NodesReplace(std::move(Replacements)); }, "EXmlError",
                                  "cannot replace a node by this content"));
    EXPECT_EQ(ChildNames(E), Before);
    EXPECT_EQ(E->ValueIndex(), 1);
  }
}

}  // namespace
}  // namespace xml
