// Finding nodes by name, path and attribute value; sorting children; pruning empty nodes.
#include <gtest/gtest.h>

#include <random>

#include "tests/model/ModelTestSupport.h"

namespace xml {
namespace {

using test::AddElement;
using test::ChildNames;
using test::Names;

// Task(version="1.2", RegistrationInfo(Author "me"), Actions(Exec(Command "a"), Exec(Command "b")))
struct TTask {
  std::unique_ptr<TXmlDocument> Doc = TXmlDocument::CreateName("Task");
  TElement* Task = Doc->Root();
  TElement* Info;
  TElement* Exec1;
  TElement* Exec2;
  // Info, Exec1 and Exec2 are set in the body because the order of the AddElement calls builds the
  // tree.
  TTask() {
    Task->AttributeAdd("version", "1.2");
    Info = AddElement(Task, "RegistrationInfo");
    AddElement(Info, "Author")->SetValue("me");
    TElement* Actions = AddElement(Task, "Actions");
    Exec1 = AddElement(Actions, "Exec");
    AddElement(Exec1, "Command")->SetValue("a");
    Exec2 = AddElement(Actions, "Exec");
    AddElement(Exec2, "Command")->SetValue("b");
  }
};

TEST(Search, FindNodeByPathOrName) {
  TTask T;
  // Matching ignores case. A leading "/" means a full path from the document root, and a trailing
  // "/" matches nothing.
  const std::pair<const char*, TXmlNode*> Cases[] = {
      {"/Task/RegistrationInfo", T.Info},
      {"RegistrationInfo", T.Info},
      {"/task/registrationinfo", T.Info},
      {"/Task", nullptr},              // the node itself is never a candidate
      {"/RegistrationInfo", nullptr},  // a path names every level from the root
      {"/Task/RegistrationInfo/", nullptr},
      {"/Task/Actions/Exec", T.Exec1},  // the first in document order
      {"version", T.Task->Nodes(0)},    // a bare name meets attributes too
      {"Command", T.Exec1->Nodes(0)},
      {"missing", nullptr},
  };
  for (const auto& [Name, Expected] : Cases) EXPECT_EQ(T.Task->FindNode(Name), Expected) << Name;
  // An absolute path also works from a start below the root.
  EXPECT_EQ(T.Info->FindNode("/Task/RegistrationInfo/Author"), T.Info->Nodes(0));
}

TEST(Search, FindNodesCollectsEveryMatchInDocumentOrder) {
  TTask T;
  TNodeRefList Found{T.Task};  // cleared first
  T.Task->FindNodes("/Task/Actions/Exec/Command", Found);
  ASSERT_EQ(Found.size(), 2u);
  EXPECT_EQ(Found[0]->Value(), "a");
  EXPECT_EQ(Found[1]->Value(), "b");
  // The name "chardata" matches the three text nodes by kind name, ignoring case: those of Author
  // and the two Commands.
  T.Task->FindNodes("chardata", Found);
  EXPECT_EQ(Found.size(), 3u);
  // Task is the start and so never a candidate; the list, cleared first, ends empty.
  T.Task->FindNodes("/Task", Found);
  EXPECT_TRUE(Found.empty());
}

TEST(Search, ChildrenByName) {
  TTask T;
  TElement* E = AddElement(T.Task, "E");
  E->AttributeAdd("Author", "attr");
  AddElement(E, "Author");
  AddElement(E, "AUTHOR");
  // E holds the attribute Author at index 0, the element Author at 1 and AUTHOR at 2, and matching
  // ignores case.
  EXPECT_EQ(E->NodeByName("author"), E->Nodes(0));  // attributes come first
  EXPECT_EQ(E->NodeIndexByName("AUTHOR"), 0);
  EXPECT_EQ(E->NodeIndexByName("none"), -1);
  TNodeRefList Found;
  E->NodesByName("Author", &Found);
  EXPECT_EQ(Found.size(), 3u);
  // A null result list is accepted.
  E->NodesByName("Author", nullptr);
  EXPECT_EQ(T.Task->NodeByName("Author"), nullptr);  // children only
  EXPECT_EQ(E->NextSibling(E->Nodes(1)), E->Nodes(2));
  EXPECT_EQ(E->NextSibling(E->Nodes(2)), nullptr);
  EXPECT_EQ(E->FirstNodeByType(xeAttribute), E->Nodes(0));
  EXPECT_EQ(E->FirstNodeByType(xeComment), nullptr);
}

TEST(Search, AttributeNamesCaseAndPlace) {
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  TElement* Item = AddElement(Root, "item");
  Item->AttributeAdd("Key", "Value");
  // HasAttribute compares the name with case, while AttributeIndexByName below ignores it.
  EXPECT_FALSE(Item->HasAttribute("key"));
  EXPECT_TRUE(Item->HasAttribute("Key"));
  EXPECT_EQ(Item->AttributeIndexByName("key"), 0);
  // The node name and the value match without case, but the attribute name must match exactly, so
  // "key" finds nothing. The UnicodeString overload below behaves the same way.
  EXPECT_EQ(Root->NodeByAttributeValue("item", "key", Utf8String("Value"), false), nullptr);
  EXPECT_EQ(Root->NodeByAttributeValue("ITEM", "Key", Utf8String("vALUE"), false), Item);
  EXPECT_EQ(Root->NodeByAttributeValue("item", "Key", UnicodeString(u"value"), false), Item);
  // Only the direct nodes count as attributes for AttributeIndexByName.
  AddElement(Item, "inner");
  EXPECT_EQ(Item->AttributeIndexByName("inner"), -1);
}

TEST(Search, NodeByAttributeValueLooksAtAChildBeforeItsSubtree) {
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  TElement* Outer = AddElement(Root, "n");
  TElement* Inner = AddElement(Outer, "n");
  TElement* Next = AddElement(Root, "n");
  Inner->AttributeAdd("id", "x");
  Next->AttributeAdd("id", "x");
  // With recursion, Outer's subtree is searched before the next sibling, so Inner wins. Without
  // it, only direct children are checked and Next is found.
  EXPECT_EQ(Root->NodeByAttributeValue("n", "id", Utf8String("x"), true), Inner);
  EXPECT_EQ(Root->NodeByAttributeValue("n", "id", Utf8String("x"), false), Next);
  Outer->AttributeAdd("id", "X");
  // Outer's own attribute is checked before its subtree, and "X" matches "x" ignoring case.
  EXPECT_EQ(Root->NodeByAttributeValue("n", "id", Utf8String("x"), true), Outer);
}

TEST(Search, SortChildrenByNameOrByCompare) {
  auto Doc = TXmlDocument::Create();
  TElement* E = Doc->Root();
  for (const char* Name : {"b", "A", "c"}) AddElement(E, Name);
  // The default order compares names ignoring case, which puts A before b.
  E->SortChildNodes();
  EXPECT_EQ(ChildNames(E), "A b c");
  // Swapping the arguments reverses the order.
  E->SortChildNodes([](TXmlNode* A, TXmlNode* B) { return B->Name().compare(A->Name()); });
  EXPECT_EQ(ChildNames(E), "c b A");
  // A compare that is no order at all must neither run off the list nor loop.
  for (int I = 0; I < 20; ++I) AddElement(E, std::to_string(I));
  // A fixed seed makes the random compare results, each -1, 0 or 1, the same on every run.
  std::mt19937 Random(7);
  E->SortChildNodes([&Random](TXmlNode*, TXmlNode*) { return int32_t(Random() % 3) - 1; });
  EXPECT_EQ(E->NodeCount(), 23);
  E->SortChildNodes([](TXmlNode*, TXmlNode*) { return -1; });
  E->SortChildNodes([](TXmlNode*, TXmlNode*) { return 1; });
  // The count stays 23 after the constant compares: no node was lost or duplicated.
  EXPECT_EQ(E->NodeCount(), 23);
}

TEST(Search, SortKeepsTheOrderOfNodesWithEqualKeys) {
  auto Doc = TXmlDocument::Create();
  TElement* E = Doc->Root();
  std::string As;
  std::string Bs;
  for (int I = 0; I < 40; ++I) {
    const std::string Tag = I % 2 == 0 ? "a" : "b";
    AddElement(E, Tag)->SetValue(Tag + std::to_string(I));
    (I % 2 == 0 ? As : Bs) += " " + Tag + std::to_string(I);
  }
  const auto Values = [E] {
    std::string Result;
    for (int32_t I = 0; I < E->NodeCount(); ++I) Result += " " + E->Nodes(I)->Value();
    return Result;
  };
  E->SortChildNodes();
  // All a's come before all b's, each group keeping its insertion order, so the sort is stable.
  EXPECT_EQ(Values(), As + Bs);
  // By a compare that sees only the number's last digit: equal digits keep their order.
  E->SortChildNodes([](TXmlNode* A, TXmlNode* B) {
    // This compares the last character of each value; for example "a10" and "b30" both end in '0'
    // and compare equal.
    return int32_t(A->Value().back()) - int32_t(B->Value().back());
  });
  std::string ByDigit;
  // Expected order: by last digit, and within one digit by I, e.g. " a0 a10 a20 a30 b1 b11 ..." in
  // that pattern.
  for (char Digit = '0'; Digit <= '9'; ++Digit)
    for (int I = 0; I < 40; ++I)
      if (std::to_string(I).back() == Digit)
        ByDigit += std::string(" ") + (I % 2 == 0 ? "a" : "b") + std::to_string(I);
  EXPECT_EQ(Values(), ByDigit);
}

TEST(Search, SortKeepsAttributesInsideTheTag) {
  auto Doc = TXmlDocument::Create();
  TElement* E = Doc->Root();
  E->AttributeAdd("z", "1");
  E->AttributeAdd("b", "2");
  AddElement(E, "y");
  E->SetValue("text");
  AddElement(E, "a");
  E->SortChildNodes();
  // The attributes are sorted among themselves inside the tag (b z). The rest are sorted by name
  // ignoring case: a, then CharData, then y.
  EXPECT_EQ(ChildNames(E), "b z a CharData y");
  EXPECT_EQ(E->DirectNodeCount(), 2);
  EXPECT_EQ(E->Value(), "text");
}

TEST(Search, DeleteEmptyNodesPrunesWholeEmptySubtrees) {
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  TElement* Keep = AddElement(Root, "keep");
  Keep->AttributeAdd("empty", "");
  Keep->AttributeAdd("full", "1");
  AddElement(AddElement(AddElement(Root, "a"), "b"), "c");  // empty all the way down
  TElement* Text = AddElement(Root, "text");
  Text->SetValue("t");
  AddElement(Text, "gone");
  // The empty attribute goes while full stays. The whole a/b/c chain goes because each level is
  // empty once its child is gone. text keeps its value but loses its empty child.
  Root->DeleteEmptyNodes();
  EXPECT_EQ(ChildNames(Root), "keep text");
  EXPECT_EQ(ChildNames(Keep), "full");
  EXPECT_EQ(Keep->DirectNodeCount(), 1);
  EXPECT_EQ(ChildNames(Text), "CharData");
  // The node asked is not judged itself; an emptied root stays.
  TElement* Lone = AddElement(Root, "lone");
  AddElement(Lone, "x");
  // Lone's empty child x is removed, but Lone itself is not judged and stays in Root.
  Lone->DeleteEmptyNodes();
  EXPECT_EQ(Lone->NodeCount(), 0);
  EXPECT_EQ(Root->NodeByName("lone"), Lone);
}

// The path search leaves subtrees whose paths have too many levels; it must find exactly what a
// comparison of every descendant's full path finds, also for names that are not ASCII, hold a
// "/" or end in broken UTF-8.
TEST(Search, PathSearchFindsWhatComparingEveryFullPathFinds) {
  const Utf8String Names[] = {"a",   "A",    "b",        "\xc3\xa9", "\xc3\x89",
                              "x/y", "\xc3", "\x80\xaf", "",         "\xf0\x9f\x98\x80"};
  // The fixed seed rebuilds the same random tree of 401 elements on every run, each new one placed
  // under a random existing node.
  std::mt19937 Random(11);
  auto Doc = TXmlDocument::Create();
  Doc->Root()->SetName("r");
  std::vector<TXmlNode*> All{Doc->Root()};
  for (int I = 0; I < 400; ++I) {
    TXmlNode* Parent = All[Random() % All.size()];
    All.push_back(AddElement(Parent, Names[Random() % std::size(Names)]));
  }
  // The fixed paths test the empty root, case and a multi-level miss. The 60 paths taken from
  // existing nodes make most searches find something.
  std::vector<Utf8String> Paths{"/r", "/", "//", "/r/a/b", "/R/x/y/a"};
  for (int I = 0; I < 60; ++I) Paths.push_back(All[Random() % All.size()]->FullPath());
  for (TXmlNode* Start : {All[0], All[1], All[5]}) {
    for (const Utf8String& Path : Paths) {
      TNodeRefList Expected;
      // Reference result: FindNext walks the whole document after Start. Nodes outside Start's
      // subtree are dropped by the ancestor check, and a node is kept when its full path equals
      // Path under xmlUtf8CompareText.
      for (TXmlNode* N = Doc->FindNext(Start); N; N = Doc->FindNext(N)) {
        bool Below = false;
        for (TXmlNode* P = N->Parent(); P; P = P->Parent()) Below |= P == Start;
        if (Below && xmlUtf8CompareText(N->FullPath(), Path) == 0) Expected.push_back(N);
      }
      TNodeRefList Found;
      Start->FindNodes(Path, Found);
      EXPECT_EQ(Found, Expected) << Path;
      // FindNode must return the first node of the same list, or null when the list is empty.
      EXPECT_EQ(Start->FindNode(Path), Expected.empty() ? nullptr : Expected[0]);
    }
  }
}

}  // namespace
}  // namespace xml
