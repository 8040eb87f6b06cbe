// The protocol every node answers: ownership by a document, kinds and classes, tree position,
// the refusals of nodes that cannot do something, layout services and comparison.
#include "xml/model/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/model/ModelTestSupport.h"

namespace xml {
namespace {

using test::AddElement;
using test::Names;

// Runs the action and expects it to throw a TError whose what() equals AMessage exactly. If the
// action returns normally, a failure naming the expected message is recorded. An exception of any
// other type is not caught here, so gtest reports it as unexpected.
template <class TError>
void ExpectRaises(const std::function<void()>& AAction, const std::string& AMessage) {
  try {
    AAction();
    ADD_FAILURE() << "no error, expected \"" << AMessage << "\"";
  } catch (const TError& E) {
    EXPECT_EQ(E.what(), AMessage);
  }
}

// A null owner and a component that is not a document are both refused with the same message. A
// node built on a real document reports that document and has no parent until it is put into a
// tree.
TEST(NodeBase, NodeNeedsADocumentAsOwner) {
  TDebugComponent NotADocument;
  ExpectRaises<EXmlError>([] { TElement Node(nullptr); }, "XML owner is not assigned");
  ExpectRaises<EXmlError>([&] { TCharData Node(&NotADocument); }, "XML owner is not assigned");

  auto Doc = TXmlDocument::Create();
  TElement Node(Doc.get());
  EXPECT_EQ(Node.Document(), Doc.get());
  EXPECT_EQ(Node.Parent(), nullptr);
}

// Both factories refuse a null parent even though the document is given.
TEST(NodeBase, CreateParentNeedsAParent) {
  auto Doc = TXmlDocument::Create();
  ExpectRaises<EXmlError>([&] { TXmlNode::CreateParent<TElement>(Doc.get(), nullptr); },
                          "XML parent is not assigned");
  Doc->Root()->AttributeAdd("a", "1");
  TXmlNode* Attribute = Doc->Root()->Nodes(0);
  // The second argument is a live attribute node, yet a null third argument still gives the
  // parent-not-assigned message.
  ExpectRaises<EXmlError>(
      [&] { TXmlNode::CreateParentNear<TElement>(Doc.get(), Attribute, nullptr, true); },
      "XML parent is not assigned");

  TElement* Made = TXmlNode::CreateParent<TElement>(Doc.get(), Doc->Root());
  // With true the new node goes just before Made. The root holds attribute a at index 0 and Made
  // at 1, so Before takes index 1 and Made moves to 2.
  TElement* Before = TXmlNode::CreateParentNear<TElement>(Doc.get(), Doc->Root(), Made, true);
  EXPECT_EQ(Made->Parent(), Doc->Root());
  EXPECT_EQ(Doc->Root()->NodeIndexOf(Before) + 1, Doc->Root()->NodeIndexOf(Made));
}

// cNodeClass maps each kind index to a factory. The end-tag and error kinds have no node class, so
// their entries are null and they are skipped.
TEST(NodeBase, EveryKindHasItsClassAndDisplayName) {
  auto Doc = TXmlDocument::Create();
  for (int Kind = 0; Kind < cElementTypeCount; ++Kind) {
    SCOPED_TRACE(cElementTypeNames[Kind]);
    const TNodeClass Class = cNodeClass[Kind];
    if (Kind == xeEndTag || Kind == xeError) {
      EXPECT_EQ(Class, nullptr);
      continue;
    }
    ASSERT_NE(Class, nullptr);
    std::unique_ptr<TXmlNode> Node = Class(Doc.get());
    // A conditional section is a comment in every respect but the key that finds its class.
    const int Expected = Kind == xeCondSection ? xeComment : Kind;
    EXPECT_EQ(Node->ElementType(), Expected);
    EXPECT_STREQ(Node->ElementTypeName(), cElementTypeNames[Expected]);
    // The class reference of a node makes another node of the same class.
    // Bound first: clang warns on a call inside typeid.
    const std::unique_ptr<TXmlNode> Made = Node->ClassType()(Doc.get());
    const TXmlNode& MadeNode = *Made;
    const TXmlNode& Original = *Node;
    // typeid of a reference gives the dynamic type, so this checks that the made node has the same
    // concrete class, not merely the same ElementType.
    EXPECT_EQ(typeid(MadeNode), typeid(Original));
  }
  // The display name of the conditional-section kind exists even though a node made for it reports
  // the comment kind.
  EXPECT_STREQ(cElementTypeNames[xeCondSection], "ConditionalSection");
}

// The task definition shape: /Task/RegistrationInfo with an attribute and a text.
struct TTaskTree {
  // Members initialise in declaration order, so Doc must come before Task, Info and Author, which
  // use it. Reordering them would dereference a null document.
  std::unique_ptr<TXmlDocument> Doc = TXmlDocument::CreateName("Task");
  TElement* Task = Doc->Root();
  TElement* Info = AddElement(Task, "RegistrationInfo");
  TElement* Author = AddElement(Info, "Author");
  // The attribute and the text are added after Author, yet they land before it: id at index 0 and
  // the text at 1.
  TTaskTree() {
    Info->AttributeAdd("id", "7");
    Info->SetValue("text");
  }
};

TEST(NodeBase, PositionInTheTree) {
  TTaskTree T;
  EXPECT_EQ(T.Task->TreeDepth(), 0);
  // The root sits in the document's list, not in a parent container, so it has no index and depth
  // 0.
  EXPECT_EQ(T.Task->IndexInParent(), -1);
  EXPECT_EQ(T.Task->FullPath(), "/Task");
  EXPECT_EQ(T.Info->FullPath(), "/Task/RegistrationInfo");
  EXPECT_EQ(T.Author->TreeDepth(), 2);
  // Info holds: id, the text, Author.
  EXPECT_EQ(T.Author->IndexInParent(), 2);
  EXPECT_EQ(T.Info->Nodes(0)->FullPath(), "/Task/RegistrationInfo/id");
  // A text node has no name of its own, so its path segment is its kind name.
  EXPECT_EQ(T.Info->Nodes(1)->FullPath(), "/Task/RegistrationInfo/CharData");
}

TEST(NodeBase, DeleteRemovesFromParentButNotFromTheDocument) {
  TTaskTree T;
  // The root has no parent, so Delete leaves it in the document's list; the declaration and the
  // root still make 2.
  T.Task->Delete();
  EXPECT_EQ(T.Doc->RootNodeCount(), 2);
  EXPECT_EQ(T.Doc->Root(), T.Task);
  T.Author->Delete();
  EXPECT_EQ(T.Info->NodeByName("Author"), nullptr);
  // Info keeps its attribute and its text after Author goes.
  EXPECT_EQ(T.Info->NodeCount(), 2);
}

TEST(NodeBase, NodesThatCannotDoSomethingRefuseIt) {
  auto Doc = TXmlDocument::CreateName("r");
  TDeclaration* Declaration = Doc->Declaration();
  TCharData Text(Doc.get());
  TAttribute Attribute(Doc.get());
  const std::string NoName = "cannot set name on this type of element";
  const std::string NoValue = "cannot set value on this type of element";
  const std::string NoAdd = "cannot add node to this type of element";
  const std::string NoManipulate = "cannot manipulate nodes in this type of element";
  ExpectRaises<EXmlError>([&] { Declaration->SetName("x"); }, NoName);
  ExpectRaises<EXmlError>([&] { Declaration->SetValue("x"); }, NoValue);
  ExpectRaises<EXmlError>([&] { Attribute.NodeAdd(std::make_unique<TElement>(Doc.get())); }, NoAdd);
  ExpectRaises<EXmlError>([&] { Text.NodeInsert(0, std::make_unique<TElement>(Doc.get())); },
                          NoAdd);
  ExpectRaises<EXmlError>([&] { Text.NodeNew("x"); }, NoAdd);
  ExpectRaises<EXmlError>([&] { Text.NodeFindOrCreate("x"); }, NoAdd);
  ExpectRaises<EXmlError>([&] { Text.AttributeAdd("a", "1"); }, "cannot add attribute");
  ExpectRaises<EXmlError>([&] { Text.SetAttributeValueByName("a", "1"); }, NoAdd);
  ExpectRaises<EXmlError>([&] { Text.NodeDelete(0); }, NoManipulate);
  ExpectRaises<EXmlError>([&] { Text.NodeExtract(nullptr); }, NoManipulate);
  ExpectRaises<EXmlError>([&] { Text.NodeExchange(0, 1); }, NoManipulate);
  ExpectRaises<EXmlError>([&] { Text.NodesClear(); }, NoManipulate);
  // A null source is refused by CopyFrom with its own message, while Assign below raises
  // EConvertError for a null source or for a persistent object that is not a node.
  ExpectRaises<EXmlError>([&] { Text.CopyFrom(nullptr); },
                          "CopyFrom can only be used with TXmlNode descendants");
  TDebugPersistent NotANode(Doc.get());
  EXPECT_THROW(Text.Assign(&NotANode), EConvertError);
  EXPECT_THROW(Text.Assign(nullptr), EConvertError);
  // What a leaf answers instead of failing.
  EXPECT_EQ(Text.NodeCount(), 0);
  EXPECT_EQ(Text.Nodes(0), nullptr);
  EXPECT_EQ(Text.NodeIndexOf(&Attribute), -1);
  Text.NodeRemove(&Attribute);
  EXPECT_EQ(Text.FindNode("x"), nullptr);
  EXPECT_EQ(Text.NextSibling(&Attribute), nullptr);
}

TEST(NodeBase, LayoutServicesFollowTheDocument) {
  TTaskTree T;
  // Deep is at depth 3 (Task 0, RegistrationInfo 1, Author 2). In readable format the indent
  // string is repeated once per level, giving three tabs.
  T.Doc->SetXmlFormat(xfReadable);
  T.Doc->SetIndentString("\t");
  TXmlNode* Depth3 = AddElement(T.Author, "Deep");
  EXPECT_EQ(Depth3->GetIndent(), "\t\t\t");
  EXPECT_EQ(Depth3->GetEndOfLine(), "\r\n");
  // Compact and preserve formats give neither indentation nor a line end.
  for (TXmlFormatType Format : {xfCompact, xfPreserve}) {
    T.Doc->SetXmlFormat(Format);
    EXPECT_EQ(Depth3->GetIndent(), "");
    EXPECT_EQ(Depth3->GetEndOfLine(), "");
  }
  // The format is still xfPreserve from the loop above, yet GetEolString follows the end-of-line
  // style, unlike GetEndOfLine.
  const std::pair<TEolStyle, const char*> Eols[] = {{esLF, "\n"}, {esCRLF, "\r\n"}, {esCR, "\r"}};
  for (const auto& [Style, Text] : Eols) {
    T.Doc->SetEolStyle(Style);
    EXPECT_EQ(Depth3->GetEolString(), Text);
  }
}

TEST(NodeBase, RangesOverChildrenAndAttributes) {
  auto Doc = TXmlDocument::CreateName("r");
  TElement* Root = Doc->Root();
  Root->AttributeAdd("a", "1");
  AddElement(Root, "x");
  Root->AttributeAdd("b", "2");
  Root->SetValue("text");
  TNodeRefList Children;
  for (TXmlNode* Child : Root->Nodes()) Children.push_back(Child);
  // Attributes come first in the order they were added, then the text, then the element x,
  // although x was added before b and the text.
  EXPECT_EQ(Names(Children), "a b CharData x");
  std::string Attributes;
  for (TAttribute* Attribute : Root->Attributes())
    Attributes += Attribute->Name() + "=" + Attribute->Value() + " ";
  EXPECT_EQ(Attributes, "a=1 b=2 ");
  // Nodes without children give empty ranges.
  for (TXmlNode* Child : Root->Nodes(2)->Nodes()) ADD_FAILURE() << Child->Name();
  // Nodes(0) of the declaration is its version attribute, which has no attributes of its own.
  for (TAttribute* Attribute : Doc->Declaration()->Nodes(0)->Attributes())
    ADD_FAILURE() << Attribute->Name();
}

TEST(NodeBase, ViewsReadInPlaceWhereTheTextIsStoredAsItReads) {
  auto Doc = TXmlDocument::Create();
  TElement* Root = Doc->Root();
  Root->SetName("name");
  const std::string_view Name = Root->NameView();
  EXPECT_EQ(Name, "name");
  // Adding the same name again returns the existing symbol entry, so both views point at the same
  // stored characters.
  EXPECT_EQ(Name.data(),
            Doc->SymbolTable()->GetStringView(Doc->SymbolTable()->AddString("name")).data());
  struct TCase {
    const char* Value;
    TEolStyle Style;
    bool InPlace;
  };
  // InPlace says whether ValueView may return a view of the stored text or must build the text in
  // Scratch. With esLF a bare newline reads in place; with esCRLF it does not.
  const TCase Cases[] = {
      {"plain", esCRLF, true},  {"a\nb", esLF, true}, {"a\nb", esCRLF, false},
      {"a < b", esCRLF, false}, {"", esCRLF, true},
  };
  for (const TCase& Case : Cases) {
    Doc->SetEolStyle(Case.Style);
    Root->SetValue(Case.Value);
    Utf8String Scratch;
    const std::string_view Value = Root->ValueView(Scratch);
    EXPECT_EQ(Value, Root->Value()) << Case.Value;
    // An empty view is never counted as built in Scratch, because an empty Scratch could share its
    // data pointer with it.
    const bool InScratch = !Value.empty() && Value.data() == Scratch.data();
    EXPECT_EQ(InScratch, !Case.InPlace) << Case.Value;
  }
  // A CDATA section is read in place unless its line ends change.
  Root->SetValue("");
  auto* Section = TXmlNode::CreateParent<TCData>(Doc.get(), Root);
  Section->SetValue("x\ny");
  Utf8String Scratch;
  // The style is still esCRLF from the last case, yet the section's bare newline reads in place
  // and Scratch stays untouched.
  EXPECT_EQ(Section->ValueView(Scratch), "x\ny");
  EXPECT_TRUE(Scratch.empty());
}

TEST(NodeBase, ContentIsEmptyForAnElement) {
  TTaskTree T;
  EXPECT_EQ(T.Info->Content(), "");
  EXPECT_FALSE(T.Info->IsEmpty());
  // A new unnamed element with nothing in it is clear; giving it a name alone is enough to make it
  // not clear.
  EXPECT_TRUE(AddElement(T.Author, "")->IsClear());
  EXPECT_FALSE(AddElement(T.Author, "named")->IsClear());
}

// --- comparison ---

struct TComparePair {
  // The two elements get the same name so that each test changes only the property it studies.
  std::unique_ptr<TXmlDocument> Doc = TXmlDocument::Create();
  TElement* A = AddElement(Doc->Root(), "item");
  TElement* B = AddElement(Doc->Root(), "item");
};

TEST(NodeCompare, NilIsNeverEqualAndRecordsNothing) {
  TComparePair P;
  TNodeRefList Mismatch;
  // A null other node gives false without appending to Mismatch.
  EXPECT_FALSE(P.A->IsEqualTo(nullptr, TXmlCompareOptions::All(), &Mismatch));
  EXPECT_TRUE(Mismatch.empty());
}

TEST(NodeCompare, AttributeValuesCountOnlyWithTheirOption) {
  TComparePair P;
  P.A->AttributeAdd("id", "1");
  P.B->AttributeAdd("ID", "2");
  TNodeRefList Mismatch;
  // Attribute names compare without regard to case, so "id" and "ID" match while the values are
  // ignored.
  EXPECT_TRUE(P.A->IsEqualTo(P.B, {xcNodeName, xcAttribNames}, &Mismatch));
  EXPECT_TRUE(Mismatch.empty());
  EXPECT_FALSE(P.A->IsEqualTo(P.B, {xcNodeName, xcAttribNames, xcAttribValues}, &Mismatch));
  ASSERT_EQ(Mismatch.size(), 1u);
  // The recorded mismatch is A's attribute, not B's and not the element.
  EXPECT_EQ(Mismatch[0], P.A->Nodes(0));
  // The name alone never looks at the children.
  P.A->SetValue("different");
  EXPECT_TRUE(P.A->IsEqualTo(P.B, {xcNodeName}));
}

TEST(NodeCompare, ChildCountCountsContainersOnly) {
  TComparePair P;
  AddElement(P.A, "x");
  AddElement(P.B, "x");
  P.A->AttributeAdd("extra", "1");
  P.A->SetValue("text");
  // Only element children are counted. A's extra attribute and text do not count, so one x against
  // one x is equal.
  EXPECT_TRUE(P.A->IsEqualTo(P.B, {xcChildCount}));
  AddElement(P.B, "y");
  EXPECT_FALSE(P.A->IsEqualTo(P.B, {xcChildCount}));
  // A has one attribute and B none.
  EXPECT_FALSE(P.A->IsEqualTo(P.B, {xcAttribCount}));
}

TEST(NodeCompare, ReportsEveryMismatchInOrderAndRunsOneWay) {
  // A: item(a="1", x(y="2"), z)   B: item(a="9", x(y="3"), w)
  TComparePair P;
  P.A->AttributeAdd("a", "1");
  AddElement(P.A, "x")->AttributeAdd("y", "2");
  AddElement(P.A, "z");
  P.B->AttributeAdd("a", "9");
  AddElement(P.B, "x")->AttributeAdd("y", "3");
  AddElement(P.B, "w");
  AddElement(P.B, "only-in-b");
  TNodeRefList Mismatch;
  const TXmlCompareOptions Options{xcNodeName, xcChildNames, xcChildValues, xcRecursive};
  EXPECT_FALSE(P.A->IsEqualTo(P.B, Options, &Mismatch));
  // Attribute a differs by value, y inside x differs by value through recursion, and z against w
  // differs by name. The walk follows A's children, so only-in-b is never reached.
  EXPECT_EQ(Names(Mismatch), "a y z");
  // A node that only B has is not noticed by the name and value options.
  TComparePair Q;
  AddElement(Q.B, "only-in-b");
  EXPECT_TRUE(Q.A->IsEqualTo(Q.B, Options));
  // Run from B, the extra child has no partner in A.
  EXPECT_FALSE(Q.B->IsEqualTo(Q.A, Options));
}

TEST(NodeCompare, NodeCheckFailureStillChecksTheChildren) {
  TComparePair P;
  P.B->SetName("other");
  P.A->AttributeAdd("a", "1");
  TNodeRefList Mismatch;
  EXPECT_FALSE(P.A->IsEqualTo(P.B, {xcNodeName, xcAttribNames}, &Mismatch));
  // The name mismatch records A itself, and the comparison still goes on to record attribute a,
  // which B lacks.
  EXPECT_EQ(Names(Mismatch), "item a");
}

}  // namespace
}  // namespace xml
