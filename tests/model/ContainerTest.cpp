// Containers and elements: the child list with its two indices, element values, attribute and
// child operations, closing styles and deep copies.
#include "xml/model/Containers.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/model/ModelTestSupport.h"
#include "tests/support/ExpectError.h"

namespace xml {
namespace {

using test::AddElement;
using test::ChildNames;

// An element with two attributes, a text and one empty child element, built the way the
// parser leaves it: attributes as direct nodes, then the content.
struct TSample {
  std::unique_ptr<TXmlDocument> Doc = TXmlDocument::Create();
  // E is the root element, owned by Doc. After construction its children are a, b, CharData,
  // child, with two direct nodes and the value at index 2.
  TElement* E = Doc->Root();
  TSample(bool WithText = true) {
    E->SetName("e");
    E->AttributeAdd("a", "1");
    E->AttributeAdd("b", "2");
    if (WithText) E->SetValue("text");
    AddElement(E, "child");
  }
};

TEST(Container, CountsSeparateTheTagFromTheContent) {
  TSample S;
  EXPECT_EQ(S.E->DirectNodeCount(), 2);
  // DirectNodeCount counts only the attributes written inside the tag, while NodeCount counts all
  // four children.
  EXPECT_EQ(S.E->NodeCount(), 4);
  EXPECT_EQ(S.E->AttributeCount(), 2);
  EXPECT_EQ(S.E->ElementCount(), 1);
  EXPECT_EQ(S.E->ContainerCount(), 1);
  EXPECT_EQ(S.E->ValueIndex(), 2);
  EXPECT_EQ(S.E->Value(), "text");
  EXPECT_EQ(S.E->Elements(0)->Name(), "child");
  // The only container child is the element, so both accessors return the same node.
  EXPECT_EQ(S.E->Containers(0), S.E->Elements(0));
  EXPECT_EQ(S.E->Attributes(1)->Name(), "b");
  // Out-of-range reads give null rather than throwing, unlike the insert, delete and exchange
  // errors tested later.
  for (int32_t Bad : {-1, 4}) EXPECT_EQ(S.E->Nodes(Bad), nullptr);
  EXPECT_EQ(S.E->Elements(1), nullptr);
  EXPECT_EQ(S.E->Elements(-1), nullptr);
  EXPECT_EQ(S.E->Attributes(2), nullptr);
  EXPECT_EQ(S.E->AttributeName(5), "");
  EXPECT_TRUE(S.E->HasSubContainers());
}

TEST(Container, WritingTheValuePlacesTextRightAfterTheTag) {
  TSample S(false);
  // The text node goes at index DirectNodeCount, 2, which puts it ahead of child, which was
  // already there.
  S.E->SetValue("text");
  EXPECT_EQ(ChildNames(S.E), "a b CharData child");
  EXPECT_EQ(S.E->ValueIndex(), 2);
  S.E->SetValue("again");  // the same node is written, no second text node
  EXPECT_EQ(S.E->NodeCount(), 4);
  EXPECT_EQ(S.E->Value(), "again");
  // An empty value removes the text node entirely, and the index drops to -1.
  S.E->SetValue("");
  EXPECT_EQ(ChildNames(S.E), "a b child");
  EXPECT_EQ(S.E->ValueIndex(), -1);
  EXPECT_EQ(S.E->Value(), "");
}

TEST(Container, AddingAnAttributeKeepsTheValueOnItsNode) {
  TSample S;
  // c goes after b at index 2, pushing the text from 2 to 3, and ValueIndex follows it.
  S.E->AttributeAdd("c", "3");
  EXPECT_EQ(ChildNames(S.E), "a b c CharData child");
  EXPECT_EQ(S.E->DirectNodeCount(), 3);
  EXPECT_EQ(S.E->ValueIndex(), 3);
  EXPECT_EQ(S.E->Value(), "text");
}

TEST(Container, RemovalsAdjustTheIndices) {
  struct TCase {
    const char* Removed;
    int32_t DirectNodeCount;
    int32_t ValueIndex;
  };
  // Children: a b CharData child.
  const TCase Cases[] = {{"a", 1, 1}, {"CharData", 2, -1}, {"child", 2, 2}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Removed);
    for (bool Extract : {false, true}) {
      TSample S;
      TXmlNode* Node = S.E->NodeByName(C.Removed);
      if (Extract) {
        // An extracted node comes back to the caller detached, while the counts match those of a
        // plain removal.
        std::unique_ptr<TXmlNode> Taken = S.E->NodeExtract(Node);
        EXPECT_EQ(Taken.get(), Node);
        EXPECT_EQ(Taken->Parent(), nullptr);
      } else {
        S.E->NodeRemove(Node);
      }
      EXPECT_EQ(S.E->DirectNodeCount(), C.DirectNodeCount);
      EXPECT_EQ(S.E->ValueIndex(), C.ValueIndex);
      EXPECT_EQ(S.E->NodeCount(), 3);
    }
  }
  TSample S;
  TElement Stranger(S.Doc.get());
  // For a node that is not a child, extract returns null and remove does nothing.
  EXPECT_EQ(S.E->NodeExtract(&Stranger), nullptr);
  S.E->NodeRemove(&Stranger);
  EXPECT_EQ(S.E->NodeCount(), 4);
}

TEST(Container, InsertionsKeepTheValueOnItsNode) {
  TSample S;
  // Asked to go among the attributes, an element goes first in the content.
  S.E->NodeInsert(0, TXmlNode::CreateWithName<TElement>(S.Doc.get(), "first"));
  // The element lands at index 2, after both attributes, so the text moves to 3.
  EXPECT_EQ(S.E->ValueIndex(), 3);
  EXPECT_EQ(S.E->Value(), "text");
  // Inserting after the value node leaves the index alone.
  S.E->NodeInsert(4, TXmlNode::CreateWithName<TElement>(S.Doc.get(), "later"));
  EXPECT_EQ(S.E->ValueIndex(), 3);
  TXmlNode* Child = S.E->NodeByName("child");
  S.E->NodeInsertNear(TXmlNode::CreateWithName<TElement>(S.Doc.get(), "before"), Child, true);
  S.E->NodeInsertNear(TXmlNode::CreateWithName<TElement>(S.Doc.get(), "after"), Child, false);
  // After child shifts to 6, before goes at 6 and after at 8.
  EXPECT_EQ(ChildNames(S.E), "a b first CharData later before child after");
  // Near a node that is no child: before it is index -1 (an index error), after it index 0,
  // which for an element is the first place of the content.
  TElement Stranger(S.Doc.get());
  EXPECT_THROW(S.E->NodeInsertNear(std::make_unique<TElement>(S.Doc.get()), &Stranger, true),
               EListError);
  // Index 0 is moved up to the first content place, 2, so the direct count stays 2.
  S.E->NodeInsertNear(TXmlNode::CreateWithName<TElement>(S.Doc.get(), "zero"), &Stranger, false);
  EXPECT_EQ(S.E->Nodes(2)->Name(), "zero");
  EXPECT_EQ(S.E->DirectNodeCount(), 2);
}

TEST(Container, IndexErrorsChangeNothing) {
  TSample S;
  // The list has four children, so 5 for insert and 4 for delete are out of range. Each refusal
  // leaves the list and ValueIndex as built.
  EXPECT_THROW(S.E->NodeInsert(5, std::make_unique<TElement>(S.Doc.get())), EListError);
  EXPECT_THROW(S.E->NodeDelete(4), EListError);
  EXPECT_THROW(S.E->NodeExchange(-1, 0), EListError);
  EXPECT_EQ(ChildNames(S.E), "a b CharData child");
  EXPECT_EQ(S.E->ValueIndex(), 2);
  // A null node is not added, and the call returns -1.
  EXPECT_EQ(S.E->NodeAdd(nullptr), -1);
}

TEST(Container, ExchangeCarriesTheValueIndexAlong) {
  TSample S;
  // Both nodes are content, so the direct count stays 2 while the text moves from 2 to 3 with its
  // index.
  S.E->NodeExchange(2, 3);
  EXPECT_EQ(ChildNames(S.E), "a b child CharData");
  EXPECT_EQ(S.E->ValueIndex(), 3);
  EXPECT_EQ(S.E->Value(), "text");
  EXPECT_EQ(S.E->DirectNodeCount(), 2);
}

TEST(Container, ClearKeepsNameAndClosingStyle) {
  TSample S;
  S.E->SetNodeClosingStyle(ncFull);
  // Clear empties the children and resets both indices, but keeps the name and the node's own
  // closing style.
  S.E->Clear();
  EXPECT_EQ(S.E->NodeCount(), 0);
  EXPECT_EQ(S.E->DirectNodeCount(), 0);
  EXPECT_EQ(S.E->ValueIndex(), -1);
  EXPECT_EQ(S.E->Name(), "e");
  // With the document at ncDefault, the element's own style shows through.
  S.Doc->SetNodeClosingStyle(ncDefault);
  EXPECT_EQ(S.E->NodeClosingStyle(), ncFull);
  TSample T;
  T.E->NodesClear();
  EXPECT_EQ(T.E->NodeCount(), 0);
  EXPECT_EQ(T.E->ValueIndex(), -1);
}

TEST(Container, DocumentClosingStyleOverridesTheNodesOwn) {
  TSample S;
  S.E->SetNodeClosingStyle(ncFull);
  // Any document style other than ncDefault wins over the node's own.
  S.Doc->SetNodeClosingStyle(ncClose);
  EXPECT_EQ(S.E->NodeClosingStyle(), ncClose);
  S.Doc->SetNodeClosingStyle(ncDefault);
  EXPECT_EQ(S.E->NodeClosingStyle(), ncFull);
}

TEST(Container, NodeNewMakesAChildOfTheParentsOwnKind) {
  auto Doc = TXmlDocument::Create();
  Doc->Root()->SetName("Actions");
  // NodeNew creates a child of the parent's own class, here TElement.
  TXmlNode* Exec = Doc->Root()->NodeNew("Exec");
  EXPECT_EQ(typeid(*Exec), typeid(TElement));
  EXPECT_EQ(Exec->Name(), "Exec");
  EXPECT_EQ(Doc->Root()->Nodes(0), Exec);
  TXmlNode* First = Doc->Root()->NodeNewAtIndex(0, "First");
  EXPECT_EQ(Doc->Root()->Nodes(0), First);
  // "exec" finds the existing Exec, so the lookup ignores case and creates nothing.
  EXPECT_EQ(Doc->Root()->NodeFindOrCreate("exec"), Exec);
  // No Arguments child exists yet, so one is made to hold the value.
  Doc->Root()->WriteNodeValue("Arguments", "/run");
  EXPECT_EQ(Doc->Root()->NodeByName("Arguments")->Value(), "/run");
  // A declaration would make a declaration, which refuses the name.
  TDeclaration Declaration(Doc.get());
  EXPECT_THROW(Declaration.NodeNew("x"), EXmlError);
  // The refused call leaves the declaration without children.
  EXPECT_EQ(Declaration.NodeCount(), 0);
}

TEST(Container, RefusesNodesOfAnotherDocument) {
  TSample S;
  std::vector<TLoggedMessage> Messages;
  RecordMessages(*S.Doc, Messages);
  auto Other = TXmlDocument::Create();
  auto Foreign = std::make_unique<TAttribute>(Other.get());
  // An attribute from another document is refused with one logged failure, and it is not added.
  S.E->AttributeAdd(std::move(Foreign));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Style, wsFail);
  EXPECT_EQ(Messages[0].Sender, S.E);
  EXPECT_EQ(Messages[0].Text, "XML owner is not assigned");
  EXPECT_NE(Foreign, nullptr);  // still the caller's
  EXPECT_EQ(S.E->NodeCount(), 4);
  // A null attribute also logs a message and adds nothing.
  S.E->AttributeAdd(std::unique_ptr<TAttribute>());
  EXPECT_EQ(Messages.size(), 2u);
  // Other nodes of another document would name their text through that document's table.
  EXPECT_THROW(S.E->NodeAdd(std::make_unique<TElement>(Other.get())), EXmlError);
  EXPECT_THROW(S.E->NodeInsert(0, std::make_unique<TElement>(Other.get())), EXmlError);
  // Neither thrown call left a node behind.
  EXPECT_EQ(S.E->NodeCount(), 4);
}

TEST(Container, NewAttributeByValueGoesAmongTheDirectNodes) {
  TSample S;
  // "B" matches b regardless of case. A new name goes after the last attribute and before the
  // text, like AttributeAdd.
  S.E->SetAttributeValueByName("B", "changed");
  EXPECT_EQ(S.E->AttributeValueByName("b"), "changed");
  S.E->SetAttributeValueByName("c", "3");
  EXPECT_EQ(ChildNames(S.E), "a b c CharData child");
  EXPECT_EQ(S.E->DirectNodeCount(), 3);
  EXPECT_EQ(S.E->Value(), "text");
  EXPECT_EQ(S.E->AttributeIndexByName("C"), 2);
}

// Whatever index a child operation is given, the direct nodes stay first and are all written
// inside the tag; an exchange across the end of the tag is refused.
TEST(Container, ChildOperationsKeepTheDirectNodesFirst) {
  struct TCase {
    const char* Name;
    std::function<void(TXmlDocument&, TElement&)> Change;
    const char* Written;
    int32_t DirectNodeCount;
  };
  auto NewAttribute = [](TXmlDocument& D, const char* AName) {
    auto A = std::make_unique<TAttribute>(&D);
    A->SetName(AName);
    A->SetValue("v");
    return A;
  };
  // For example, index 1 falls between a and b, yet the element lands first in the content, the
  // same as index 0. An attribute inserted at 3, after c, still goes into the tag after b.
  const TCase Cases[] = {
      {"NewElementAtIndex0", [](TXmlDocument&, TElement& E) { E.NodeNewAtIndex(0, "e"); },
       "<r a=\"1\" b=\"2\"><e/><c/></r>", 2},
      {"NewElementBetweenAttributes", [](TXmlDocument&, TElement& E) { E.NodeNewAtIndex(1, "e"); },
       "<r a=\"1\" b=\"2\"><e/><c/></r>", 2},
      {"AttributeAdded", [&](TXmlDocument& D, TElement& E) { E.NodeAdd(NewAttribute(D, "n")); },
       "<r a=\"1\" b=\"2\" n=\"v\"><c/></r>", 3},
      {"AttributeInsertedInTheContent",
       [&](TXmlDocument& D, TElement& E) { E.NodeInsert(3, NewAttribute(D, "n")); },
       "<r a=\"1\" b=\"2\" n=\"v\"><c/></r>", 3},
      {"AttributeInsertedFirst",
       [&](TXmlDocument& D, TElement& E) { E.NodeInsert(0, NewAttribute(D, "n")); },
       "<r n=\"v\" a=\"1\" b=\"2\"><c/></r>", 3},
      {"AttributesSwapped", [](TXmlDocument&, TElement& E) { E.NodeExchange(0, 1); },
       "<r b=\"2\" a=\"1\"><c/></r>", 2},
      {"AttributeMovedIntoAnotherElement",
       [](TXmlDocument&, TElement& E) {
         TXmlNode* C = E.Nodes(2);
         // Index 2 is c. Extracting a leaves b as r's only direct node, and c takes a as its own
         // attribute.
         C->NodeAdd(E.NodeExtract(E.Nodes(0)));
       },
       "<r b=\"2\"><c a=\"1\"/></r>", 1},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto Doc = TXmlDocument::Create();
    Doc->ReadFromString("<r a=\"1\" b=\"2\"><c/></r>");
    Case.Change(*Doc, *Doc->Root());
    EXPECT_EQ(Doc->Root()->WriteToString(), Case.Written);
    EXPECT_EQ(Doc->Root()->DirectNodeCount(), Case.DirectNodeCount);
    // In every case the direct nodes are exactly the attributes, so the two counts agree.
    EXPECT_EQ(Doc->Root()->AttributeCount(), Case.DirectNodeCount);
  }

  // An attribute and a content node are not exchanged: nothing changes.
  auto Doc = TXmlDocument::Create();
  Doc->ReadFromString("<r a=\"1\"><c/></r>");
  // Index 0 is the attribute a and index 1 is the element c.
  EXPECT_TRUE(test::RaisesError([&] { Doc->Root()->NodeExchange(0, 1); }, "EXmlError",
                                "cannot exchange a node of the tag with a node of the content"));
  EXPECT_EQ(Doc->Root()->WriteToString(), "<r a=\"1\"><c/></r>");
}

// A node put under itself or under one of its descendants would make a cycle: refused before
// anything changes, and the node stays with the caller.
TEST(Container, RefusesANodeUnderItself) {
  auto Doc = TXmlDocument::Create();
  Doc->ReadFromString("<r><a><b><c/></b></a></r>");
  TElement* R = Doc->Root();
  TXmlNode* B = R->Nodes(0)->Nodes(0);
  TXmlNode* C = B->Nodes(0);
  // A becomes a detached subtree held by the caller, with B and C still inside it.
  std::unique_ptr<TXmlNode> A = R->NodeExtract(R->Nodes(0));
  // The four attempts put A under B, under C, under itself, and next to C inside B.
  const std::function<void()> Refused[] = {
      [&] { B->NodeAdd(std::move(A)); },
      [&] { C->NodeInsert(0, std::move(A)); },
      [&] { A->NodeAdd(std::move(A)); },
      [&] { static_cast<TElement*>(B)->NodeInsertNear(std::move(A), C, true); },
  };
  for (const auto& Action : Refused) {
    EXPECT_TRUE(test::RaisesError(Action, "EXmlError", "cannot add a node to its own subtree"));
    // A is still held after each refusal, so the next action can reuse it.
    ASSERT_NE(A, nullptr);
    EXPECT_EQ(A->WriteToString(), "<a><b><c/></b></a>");
    // C's depth of 2 is counted from the detached A, showing the subtree is intact.
    EXPECT_EQ(C->TreeDepth(), 2);
  }
  R->NodeAdd(std::move(A));
  // Once reattached, C's path runs from the document root again.
  EXPECT_EQ(C->FullPath(), "/r/a/b/c");
  EXPECT_EQ(R->WriteToString(), "<r><a><b><c/></b></a></r>");
}

TEST(Container, AttributeAndElementRemovalByIndex) {
  TSample S;
  AddElement(S.E, "second");
  // Index 0 among attributes is a, and element index 1 is second. Element index 7 does not exist,
  // and the call does nothing.
  S.E->AttributeDelete(0);
  EXPECT_EQ(ChildNames(S.E), "b CharData child second");
  S.E->ElementDelete(1);
  EXPECT_EQ(ChildNames(S.E), "b CharData child");
  S.E->ElementDelete(7);
  S.E->AttributesClear();
  S.E->ElementsClear();
  // Clearing attributes and elements keeps the text node.
  EXPECT_EQ(ChildNames(S.E), "CharData");
  EXPECT_EQ(S.E->Value(), "text");
  EXPECT_EQ(S.E->DirectNodeCount(), 0);
}

// An element as the parser leaves it when its first text is a CDATA section.
class TParsedElement : public TElement {
 public:
  using TElement::TElement;
  // Points the value index at any child directly, bypassing SetValue.
  void MarkValueNode(int32_t Index) { FValueIndex = Index; }
};

TEST(Container, ValueReadsWithTheDocumentsLineEndsWhateverCarriesIt) {
  auto Doc = TXmlDocument::Create();
  TElement* Text = AddElement(Doc->Root(), "text");
  Text->SetValue("one\ntwo");
  auto Section = TXmlNode::CreateParent<TParsedElement>(Doc.get(), Doc->Root());
  auto CData = std::make_unique<TCData>(Doc.get());
  CData->SetValue("one\ntwo");
  Section->NodeAdd(std::move(CData));
  // Index 0 is the CDATA node just added.
  Section->MarkValueNode(0);
  const std::pair<TEolStyle, const char*> Cases[] = {
      {esCRLF, "one\r\ntwo"}, {esCR, "one\rtwo"}, {esLF, "one\ntwo"}};
  for (const auto& [Style, Expected] : Cases) {
    Doc->SetEolStyle(Style);
    EXPECT_EQ(Text->Value(), Expected);
    // The element converts line ends even when a CDATA node carries its value, unlike a CDATA node
    // read on its own.
    EXPECT_EQ(Section->Value(), Expected);
  }
  // Writing goes to the CDATA section unescaped.
  Section->SetValue("a<b");
  // The existing CDATA node takes the new value, and no text node is added.
  EXPECT_EQ(Section->NodeCount(), 1);
  EXPECT_EQ(static_cast<TCData*>(Section->Nodes(0))->StoredText(), "a<b");
}

TEST(Container, CopyIsDeepEqualAndBelongsToTheDestination) {
  TSample S;
  TElement* Child = static_cast<TElement*>(S.E->NodeByName("child"));
  // The extra attribute and grandchild make the copy span three levels.
  Child->AttributeAdd("deep", "yes");
  AddElement(Child, "grandchild")->SetValue("g");
  S.E->SetNodeClosingStyle(ncFull);

  auto Other = TXmlDocument::Create();
  TElement* Copy = Other->Root();
  Copy->CopyFrom(S.E);
  TNodeRefList Mismatch;
  // Equality is checked in both directions, and Mismatch stays empty.
  EXPECT_TRUE(Copy->IsEqualTo(S.E, TXmlCompareOptions::All(), &Mismatch));
  EXPECT_TRUE(S.E->IsEqualTo(Copy, TXmlCompareOptions::All(), &Mismatch));
  EXPECT_TRUE(Mismatch.empty());
  EXPECT_EQ(Copy->DirectNodeCount(), 2);
  EXPECT_EQ(Copy->ValueIndex(), 2);
  Other->SetNodeClosingStyle(ncDefault);
  // The closing style was copied as the copy's own, since it shows with the document at ncDefault.
  EXPECT_EQ(Copy->NodeClosingStyle(), ncFull);
  int Visited = 0;
  // Every node in the copy reports Other as its document, and all but the copy's top node have a
  // parent.
  Other->ForEach(Other.get(), [&](TObject*, TXmlNode* N) {
    ++Visited;
    EXPECT_EQ(N->Document(), Other.get());
    if (N != Copy) {
      EXPECT_NE(N->Parent(), nullptr);
    }
  });
  EXPECT_EQ(Visited, 8);  // e, a, b, text, child, deep, grandchild, its text
  // The source is untouched and still its own document's.
  EXPECT_EQ(S.E->NodeCount(), 4);
  // The copy still reads after the source document is destroyed, so it shares no nodes with it.
  S.Doc.reset();
  EXPECT_EQ(Copy->FindNode("grandchild")->Value(), "g");
}

TEST(Container, CopyBetweenAncestorAndDescendantWorksBothWays) {
  TSample Up;
  TElement* Child = static_cast<TElement*>(Up.E->NodeByName("child"));
  AddElement(Child, "inside")->SetValue("i");
  Up.E->CopyFrom(Child);  // the source is destroyed by the copy's own clearing
  // The root takes the former child's name and content: only "inside".
  EXPECT_EQ(ChildNames(Up.E), "inside");
  EXPECT_EQ(Up.E->Name(), "child");

  TSample Down;
  TElement* Target = static_cast<TElement*>(Down.E->NodeByName("child"));
  Target->CopyFrom(Down.E);  // the copy would otherwise copy itself again
  EXPECT_EQ(ChildNames(Target), "a b CharData child");
  // The new inner child copies the target as it was before the copy, when it had no children.
  EXPECT_EQ(ChildNames(Target->Elements(0)), "");
  EXPECT_EQ(Target->Name(), "e");

  Down.E->CopyFrom(Down.E);
  // Copying a node onto itself leaves its four children.
  EXPECT_EQ(Down.E->NodeCount(), 4);
}

}  // namespace
}  // namespace xml
