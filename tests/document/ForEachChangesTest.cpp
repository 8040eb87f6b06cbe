// ForEach with a handler that changes the tree it walks: the node it is given, an ancestor, the
// node the walk would visit next, the whole document. Each change is safe, and the walk goes on
// where TNodeWalker::Each says.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/model/ModelTestSupport.h"

namespace xml {
namespace {

// A name for every node of the sample: elements by name, comments by "!" and their text.
std::string Label(const TXmlNode& ANode) {
  return ANode.ElementType() == xeComment ? "!" + ANode.Value() : ANode.Name();
}

TXmlNode* FindLabel(TXmlDocument& ADoc, const std::string& ALabel) {
  for (TXmlNode* N = ADoc.FindFirst(); N; N = ADoc.FindNext(N))
    if (Label(*N) == ALabel) return N;
  return nullptr;
}

struct TChangeCase {
  const char* Name;
  const char* At;  // the label of the node whose visit changes the tree
  std::function<void(TXmlDocument&, TXmlNode&)> Change;
  const char* Visited;  // the labels of the nodes visited, in order
  const char* After;    // the root element written afterwards
};

void PrintTo(const TChangeCase& ACase, std::ostream* AOut) {
  *AOut << ACase.Name;
}

void DeleteLabel(TXmlDocument& ADoc, const char* ALabel) {
  FindLabel(ADoc, ALabel)->Delete();
}

const TChangeCase cChangeCases[] = {
    {"NodeItself", "!x", [](TXmlDocument&, TXmlNode& N) { N.Delete(); }, "r !x a b !y c d",
     "<r><a><b/><!--y--><c/></a><d/></r>"},
    {"NodeAndTheOneBefore", "c",
     [](TXmlDocument& D, TXmlNode& N) {
       DeleteLabel(D, "!y");
       N.Delete();
     },
     "r !x a b !y c d", "<r><!--x--><a><b/></a><d/></r>"},
    {"Parent", "b", [](TXmlDocument&, TXmlNode& N) { N.Parent()->Delete(); }, "r !x a b d",
     "<r><!--x--><d/></r>"},
    {"ParentOfTheLastChild", "c", [](TXmlDocument&, TXmlNode& N) { N.Parent()->Delete(); },
     "r !x a b !y c d", "<r><!--x--><d/></r>"},
    {"RootElementFromTheRootList", "b",
     [](TXmlDocument& D, TXmlNode&) { D.RootNodes().Delete(D.RootNodes().IndexOf(D.Root())); },
     "r !x a b", ""},
    {"NextSibling", "b", [](TXmlDocument& D, TXmlNode&) { DeleteLabel(D, "!y"); }, "r !x a b c d",
     "<r><!--x--><a><b/><c/></a><d/></r>"},
    {"FirstChild", "a", [](TXmlDocument& D, TXmlNode&) { DeleteLabel(D, "b"); }, "r !x a !y c d",
     "<r><!--x--><a><!--y--><c/></a><d/></r>"},
    {"EveryChildOfTheParent", "b", [](TXmlDocument&, TXmlNode& N) { N.Parent()->Clear(); },
     "r !x a b d", "<r><!--x--><a/><d/></r>"},
    // A node replaced by a new one in its place: the walk goes on with the sibling after it, so
    // a handler that replaces every comment does not replace its own comments for ever.
    {"ReplacedInPlace", "!x",
     [](TXmlDocument& D, TXmlNode& N) {
       auto Replacement = std::make_unique<TComment>(&D);
       Replacement->SetValue("z");
       N.Parent()->NodeInsert(N.IndexInParent(), std::move(Replacement));
       N.Delete();
     },
     "r !x a b !y c d", "<r><!--z--><a><b/><!--y--><c/></a><d/></r>"},
    // Taken out and put back further on: the node is visited again there.
    {"MovedAhead", "b",
     [](TXmlDocument& D, TXmlNode& N) {
       TXmlNode* R = D.Root();
       R->NodeAdd(N.Parent()->NodeExtract(&N));
     },
     "r !x a b !y c d b", "<r><!--x--><a><!--y--><c/></a><d/><b/></r>"},
    {"ChildrenAdded", "d", [](TXmlDocument&, TXmlNode& N) { N.NodeNew("e")->NodeNew("f"); },
     "r !x a b !y c d e f", "<r><!--x--><a><b/><!--y--><c/></a><d><e><f/></e></d></r>"},
    {"WholeDocument", "b", [](TXmlDocument& D, TXmlNode&) { D.Clear(); }, "r !x a b", "</>"},
    {"ByLoadingAnother", "b", [](TXmlDocument& D, TXmlNode&) { D.ReadFromString("<n><m/></n>"); },
     "r !x a b", "<n><m/></n>"},
};

class ForEachChanges : public testing::TestWithParam<TChangeCase> {};

TEST_P(ForEachChanges, WalkGoesOnWhereTheTreeNowStands) {
  const TChangeCase& Case = GetParam();
  auto Doc = TXmlDocument::Create();
  Doc->ReadFromString("<r><!--x--><a><b/><!--y--><c/></a><d/></r>");
  std::string Visited;
  bool Changed = false;
  Doc->ForEach(Doc.get(), [&](TObject*, TXmlNode* N) {
    const std::string L = Label(*N);
    Visited += (Visited.empty() ? "" : " ") + L;
    if (L == Case.At && !Changed) {
      Changed = true;
      Case.Change(*Doc, *N);
    }
  });
  EXPECT_TRUE(Changed);
  EXPECT_EQ(Visited, Case.Visited);
  EXPECT_EQ(Doc->Root() ? Doc->Root()->WriteToString() : "", Case.After);
}

INSTANTIATE_TEST_SUITE_P(All, ForEachChanges, testing::ValuesIn(cChangeCases),
                         [](const auto& AInfo) { return AInfo.param.Name; });

// The natural way to delete every comment, at every depth.
TEST(ForEachChanges, DeletingEveryCommentLeavesTheRest) {
  auto Doc = TXmlDocument::Create();
  Doc->ReadFromString("<r><!--1--><!--2--><a><!--3--><b/><!--4--></a><!--5--></r>");
  int32_t Calls = 0;
  Doc->ForEach(Doc.get(), [&Calls](TObject*, TXmlNode* N) {
    ++Calls;
    if (N->ElementType() == xeComment) N->Delete();
  });
  EXPECT_EQ(Calls, 8);
  EXPECT_EQ(Doc->Root()->WriteToString(), "<r><a><b/></a></r>");
}

}  // namespace
}  // namespace xml
