#include "xml/model/NodeList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/model/ModelTestSupport.h"
#include "xml/model/TreeWalk.h"

namespace xml {
namespace {

using test::AddElement;
using test::Names;

// A declaration with version and encoding, then a root with one attribute and one child.
std::unique_ptr<TXmlDocument> SmallDocument() {
  auto Doc = TXmlDocument::CreateName("root");
  Doc->Root()->AttributeAdd("id", "1");
  AddElement(Doc->Root(), "child");
  return Doc;
}

TNodeRefList WalkWithFindNext(const TNodeList& ARoots) {
  TNodeRefList Visited;
  for (TXmlNode* N = ARoots.FindFirst(); N; N = ARoots.FindNext(N)) Visited.push_back(N);
  return Visited;
}

TNodeRefList WalkWithWalker(const TNodeList& ARoots) {
  TNodeRefList Visited;
  TNodeWalker Walker(ARoots);
  for (TXmlNode* N = Walker.First(); N; N = Walker.Next(N)) Visited.push_back(N);
  return Visited;
}

TEST(NodeList, WalksDocumentOrderWithAttributes) {
  auto Doc = SmallDocument();
  EXPECT_EQ(Names(WalkWithFindNext(Doc->RootNodes())), "xml version encoding root id child");
  EXPECT_EQ(WalkWithWalker(Doc->RootNodes()), WalkWithFindNext(Doc->RootNodes()));
  // The attribute's value node is not a child, so the walk does not enter it.
  EXPECT_EQ(Doc->RootNodes().FindNext(Doc->Root()->Nodes(1)), nullptr);
}

TEST(NodeList, EmptyListAndOutOfRangeGiveNil) {
  TNodeList Empty;
  EXPECT_EQ(Empty.FindFirst(), nullptr);
  EXPECT_EQ(Empty.FindNext(nullptr), nullptr);
  EXPECT_EQ(Empty.LastSiblingOf(nullptr), nullptr);
  auto Doc = SmallDocument();
  const TNodeList& Roots = Doc->RootNodes();
  EXPECT_EQ(Roots.Items(-1), nullptr);
  EXPECT_EQ(Roots.Items(Roots.Count()), nullptr);
  EXPECT_EQ(Roots.ByType(xeDocType), nullptr);
  EXPECT_EQ(Roots.ByType(xeElement), Doc->Root());
}

TEST(NodeList, NextSiblingOfANodeOutsideTheListRaises) {
  auto Doc = SmallDocument();
  TElement Stray(Doc.get());
  EXPECT_THROW(
      {
        try {
          Doc->RootNodes().NextSiblingOf(&Stray);
        } catch (const EXmlError& E) {
          EXPECT_STREQ(E.what(), "index must be >= 0");
          throw;
        }
      },
      EXmlError);
  // A node with a parent is looked up in its parent, whatever list is asked.
  TNodeList Other;
  TXmlNode* Id = Doc->Root()->Nodes(0);
  EXPECT_EQ(Other.NextSiblingOf(Id), Doc->Root()->Nodes(1));
}

TEST(NodeList, ChangesKeepOrderAndOwnership) {
  auto Doc = TXmlDocument::Create();
  TNodeList List;
  for (int I = 0; I < 100; ++I)
    List.Add(TXmlNode::CreateWithName<TElement>(Doc.get(), std::to_string(I)));
  List.Insert(0, TXmlNode::CreateWithName<TElement>(Doc.get(), "first"));
  List.Insert(List.Count(), TXmlNode::CreateWithName<TElement>(Doc.get(), "last"));
  List.Delete(1);                                     // "0"
  std::unique_ptr<TXmlNode> Taken = List.Extract(1);  // "1"
  List.Exchange(0, List.Count() - 1);
  List.Pack();
  EXPECT_EQ(Taken->Name(), "1");
  ASSERT_EQ(List.Count(), 100);
  EXPECT_EQ(List.Items(0)->Name(), "last");
  EXPECT_EQ(List.Items(1)->Name(), "2");
  EXPECT_EQ(List.Items(98)->Name(), "99");
  EXPECT_EQ(List.Items(99)->Name(), "first");
  EXPECT_EQ(List.IndexOf(Taken.get()), -1);

  for (int Bad : {-1, 101}) {
    EXPECT_THROW(List.Insert(Bad, std::make_unique<TElement>(Doc.get())), EListError);
  }
  EXPECT_THROW(List.Delete(100), EListError);
  EXPECT_THROW(List.Extract(-1), EListError);
  EXPECT_THROW(List.Exchange(0, 100), EListError);
  EXPECT_EQ(List.Count(), 100);
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.begin() != List.end(), false);
}

TEST(NodeWalker, FollowsChangesMadeBetweenSteps) {
  // A tree a(b(c, d), e) at the top level beside a comment; the walker must give what FindNext
  // gives, also when the tree changes under it.
  auto Doc = TXmlDocument::Create();
  TElement* A = Doc->Root();
  A->SetName("a");
  TElement* B = AddElement(A, "b");
  AddElement(B, "c");
  TElement* D = AddElement(B, "d");
  AddElement(A, "e");
  Doc->SetCommentString("note");

  TNodeWalker Walker(Doc->RootNodes());
  TNodeRefList Visited;
  for (TXmlNode* N = Walker.First(); N; N = Walker.Next(N)) {
    Visited.push_back(N);
    if (N == D) {
      // Siblings inserted before the current node and before an ancestor shift every position.
      B->NodeInsert(0, TXmlNode::CreateWithName<TElement>(Doc.get(), "early"));
      A->NodeInsert(0, TXmlNode::CreateWithName<TElement>(Doc.get(), "earlier"));
      // A child added to the current node is visited next.
      AddElement(D, "inner");
    }
  }
  EXPECT_EQ(Names(Visited), "a b c d inner e Comment");
}

// Records a visit as "+name" on entering and "-name" on leaving; refuses to enter ASkip.
struct TVisitLog : TNodeVisitor {
  explicit TVisitLog(std::string ASkip = "") : Skip(std::move(ASkip)) {}
  bool Enter(TXmlNode& ANode) override {
    Log += " +" + ANode.Name();
    return ANode.Name() != Skip;
  }
  void Leave(TXmlNode& ANode) override { Log += " -" + ANode.Name(); }
  std::string Skip;
  std::string Log;
};

TEST(NodeVisitor, EntersAndLeavesInDocumentOrder) {
  auto Doc = SmallDocument();
  TVisitLog All;
  Doc->Visit(All);
  EXPECT_EQ(All.Log,
            " +xml +version -version +encoding -encoding -xml"
            " +root +id -id +child -child -root");
  // A node that is not entered has neither its children visited nor a Leave of its own.
  TVisitLog Skipping("root");
  Doc->Visit(Skipping);
  EXPECT_EQ(Skipping.Log, " +xml +version -version +encoding -encoding -xml +root");
  // A visit of a subtree stays inside it.
  AddElement(Doc->Root()->Elements(0), "grandchild");
  AddElement(Doc->Root(), "sibling");
  TVisitLog Subtree;
  Doc->Root()->Elements(0)->Visit(Subtree);
  EXPECT_EQ(Subtree.Log, " +child +grandchild -grandchild -child");
}

// r(a(a1 a2) b c(c1)), walked with a log of "+name@depth.index" and "-name".
TEST(SubtreeWalk, StepsInOrderAndFollowsTheCallbacks) {
  auto Doc = TXmlDocument::CreateName("r");
  TElement* A = AddElement(Doc->Root(), "a");
  AddElement(A, "a1");
  AddElement(A, "a2");
  AddElement(Doc->Root(), "b");
  AddElement(AddElement(Doc->Root(), "c"), "c1");
  struct TCase {
    const char* Over;  // entered, its children not walked
    const char* Stop;  // ends the walk
    TWalkDirection Direction;
    bool Completed;
    const char* Log;
  };
  const TCase Cases[] = {
      {"", "", TWalkDirection::Forward, true,
       " +r@0.-1 +a@1.0 +a1@2.0 -a1 +a2@2.1 -a2 -a +b@1.1 -b +c@1.2 +c1@2.0 -c1 -c -r"},
      {"a", "", TWalkDirection::Forward, true, " +r@0.-1 +a@1.0 +b@1.1 -b +c@1.2 +c1@2.0 -c1 -c -r"},
      {"", "a2", TWalkDirection::Forward, false, " +r@0.-1 +a@1.0 +a1@2.0 -a1 +a2@2.1"},
      {"", "", TWalkDirection::Backward, true,
       " +r@0.-1 +c@1.2 +c1@2.0 -c1 -c +b@1.1 -b +a@1.0 +a2@2.1 -a2 +a1@2.0 -a1 -a -r"},
  };
  for (const TCase& Case : Cases) {
    std::string Log;
    const bool Completed = WalkSubtree(
        *Doc->Root(),
        [&](TXmlNode& ANode, TWalkPlace At) {
          Log += " +" + ANode.Name() + "@" + std::to_string(At.Depth) + "." +
                 std::to_string(At.Index);
          if (ANode.Name() == Case.Stop) return TWalkOn::Stop;
          return ANode.Name() == Case.Over ? TWalkOn::Over : TWalkOn::Into;
        },
        [&](TXmlNode& ANode, TWalkPlace) { Log += " -" + ANode.Name(); }, Case.Direction);
    EXPECT_EQ(Log, Case.Log);
    EXPECT_EQ(Completed, Case.Completed);
  }
  // Children that entering a node gives it are walked.
  std::string Log;
  WalkSubtree(*Doc->Root(), [&Log](TXmlNode& ANode, TWalkPlace) {
    Log += " " + ANode.Name();
    if (ANode.Name() == "b") AddElement(&ANode, "new");
    return TWalkOn::Into;
  });
  EXPECT_EQ(Log, " r a a1 a2 b new c c1");
}

}  // namespace
}  // namespace xml
