#include "xml/model/Containers.h"

#include <utility>
#include <vector>

#include "xml/model/AttributeIndex.h"
#include "xml/model/CharData.h"
#include "xml/model/TreeWatch.h"

namespace xml {

TContainerNode::TContainerNode(TComponent* AOwner) : TXmlNode(AOwner) {}

TContainerNode::~TContainerNode() {
  AttributesChanged();
  // Tear the subtree down without recursion, however deep it is: children are taken out from
  // the last one, so nothing shifts; a child with children of its own is kept aside until its
  // list is empty, and only then destroyed. The stack holds one container per level.
  if (FNodes.Count() == 0) return;
  std::vector<std::unique_ptr<TXmlNode>> Draining;
  TNodeList* List = &FNodes;
  for (;;) {
    if (List->Count() == 0) {
      if (Draining.empty()) return;
      Draining.pop_back();  // empty now: its destructor has nothing to do
      List = Draining.empty() ? &FNodes : &Draining.back()->AsContainer()->FNodes;
      continue;
    }
    std::unique_ptr<TXmlNode> Child = List->TakeLast();
    TContainerNode* Container = Child->AsContainer();
    if (Container && Container->FNodes.Count() > 0) {
      Draining.push_back(std::move(Child));
      List = &Container->FNodes;
    }
  }
}

namespace {

// The content (the children after the direct nodes) that APick accepts: how many nodes, and the
// one at AIndex among them (null outside their range).
template <class TPick>
int32_t CountContent(const TNodeList& ANodes, int32_t AFirst, TPick APick) {
  int32_t Count = 0;
  for (int32_t I = AFirst, N = ANodes.Count(); I < N; ++I)
    if (APick(*ANodes.Items(I))) ++Count;
  return Count;
}

template <class TPick>
TXmlNode* ContentAt(const TNodeList& ANodes, int32_t AFirst, int32_t AIndex, TPick APick) {
  if (AIndex < 0) return nullptr;
  for (int32_t I = AFirst, N = ANodes.Count(); I < N; ++I) {
    TXmlNode* Node = ANodes.Items(I);
    if (APick(*Node) && AIndex-- == 0) return Node;
  }
  return nullptr;
}

bool IsContainer(const TXmlNode& ANode) {
  return ANode.AsContainer() != nullptr;
}
bool IsElement(const TXmlNode& ANode) {
  return ANode.AsElement() != nullptr;
}

}  // namespace

int32_t TContainerNode::ContainerCount() const {
  return CountContent(FNodes, FDirectNodeCount, IsContainer);
}

TXmlNode* TContainerNode::Containers(int32_t Index) const {
  return ContentAt(FNodes, FDirectNodeCount, Index, IsContainer);
}

int32_t TContainerNode::ElementCount() const {
  return CountContent(FNodes, FDirectNodeCount, IsElement);
}

TXmlNode* TContainerNode::Elements(int32_t Index) const {
  return ContentAt(FNodes, FDirectNodeCount, Index, IsElement);
}

int32_t TContainerNode::AttributeCount() const {
  int32_t Count = 0;
  for (TXmlNode* Node : FNodes)
    if (Node->AsAttribute()) ++Count;
  return Count;
}

bool TContainerNode::HasSubContainers() const {
  for (int32_t I = FDirectNodeCount, N = FNodes.Count(); I < N; ++I)
    if (FNodes.Items(I)->AsContainer()) return true;
  return false;
}

TNodeClosingStyle TContainerNode::NodeClosingStyle() const {
  const TNodeClosingStyle DocumentStyle = Settings().NodeClosingStyle;
  return DocumentStyle != ncDefault ? DocumentStyle : FNodeClosingStyle;
}

void TContainerNode::Clear() {
  FNodes.Clear();
  AttributesChanged();
  FDirectNodeCount = 0;
  FValueIndex = -1;
}

void TContainerNode::CheckNewChild(const TXmlNode& ANode) const {
  if (&ANode.Context() != &Context()) throw EXmlError("XML owner is not assigned");
  // Only a node with children can hold this one; the parser's own moves never make a cycle.
  if (ANode.NodeCount() == 0 && &ANode != this) return;
  for (const TXmlNode* N = this; N; N = N->Parent())
    if (N == &ANode) throw EXmlError("cannot add a node to its own subtree");
}

void TContainerNode::InsertChild(int32_t Index, std::unique_ptr<TXmlNode>&& ANode, bool ADirect) {
  TXmlNode* Node = ANode.get();
  FNodes.Insert(Index, std::move(ANode));
  SetParentOf(Node, this);
  if (FValueIndex >= 0 && Index <= FValueIndex) ++FValueIndex;
  if (ADirect) ++FDirectNodeCount;
}

void TContainerNode::AttributeAdd(std::unique_ptr<TAttribute>&& AAttribute) {
  if (!AAttribute || &AAttribute->Context() != &Context()) {
    DoDebugOut(this, wsFail, "XML owner is not assigned");
    return;
  }
  NodeAdd(std::move(AAttribute));
}

int32_t TContainerNode::NodeAdd(std::unique_ptr<TXmlNode>&& ANode) {
  if (!ANode) return -1;
  CheckNewChild(*ANode);
  TAttribute* Attribute = ANode->AsAttribute();
  if (!Attribute) {
    const int32_t Index = FNodes.Count();
    InsertChild(Index, std::move(ANode), false);
    return Index;
  }
  // After the direct nodes, so after every attribute: it is the first of its name only when no
  // attribute had that name.
  const int32_t Index = FDirectNodeCount;
  const bool KeepsIndex =
      FHasAttributeIndex && !Context().AttributeIndexOf(*this).Find(Attribute->NameView());
  InsertChild(Index, std::move(ANode), true);
  if (KeepsIndex) Context().AttributeIndexOf(*this).AddedLast(*Attribute);
  return Index;
}

void TContainerNode::NodeInsert(int32_t Index, std::unique_ptr<TXmlNode>&& ANode) {
  if (!ANode) return;
  if (Index < 0 || Index > FNodes.Count()) throw EListError(ListIndexErrorMessage(Index));
  CheckNewChild(*ANode);
  const TElementType Kind = ANode->ElementType();
  bool Direct = false;
  if (Kind == xeAttribute) {
    if (Index >= FDirectNodeCount) return void(NodeAdd(std::move(ANode)));
    Direct = true;
    AttributesChanged();
  } else if (Index < FDirectNodeCount) {
    Direct = Kind == xeWhiteSpace;
    if (!Direct) Index = FDirectNodeCount;
  }
  InsertChild(Index, std::move(ANode), Direct);
}

void TContainerNode::NodeInsertNear(std::unique_ptr<TXmlNode>&& ANode, const TXmlNode* AOther,
                                    bool IsBefore) {
  const int32_t Index = NodeIndexOf(AOther);
  NodeInsert(IsBefore ? Index : Index + 1, std::move(ANode));
}

void TContainerNode::AdjustIndicesForRemoval(int32_t Index) {
  if (Index < FDirectNodeCount) --FDirectNodeCount;
  if (FValueIndex >= 0) {
    if (Index == FValueIndex)
      FValueIndex = -1;
    else if (Index < FValueIndex)
      --FValueIndex;
  }
}

void TContainerNode::NodeDelete(int32_t Index) {
  // Taken out and adjusted first, destroyed last: the list and the indices agree throughout.
  std::unique_ptr<TXmlNode> Node = FNodes.Extract(Index);
  ChildLeaving(*Node);
  AdjustIndicesForRemoval(Index);
}

std::unique_ptr<TXmlNode> TContainerNode::NodeExtract(TXmlNode* ANode) {
  const int32_t Index = FNodes.IndexOf(ANode);
  if (Index < 0) return nullptr;
  std::unique_ptr<TXmlNode> Node = FNodes.Extract(Index);
  ChildLeaving(*Node);
  AdjustIndicesForRemoval(Index);
  // Its parent may be destroyed while the caller holds it; a stale link would dangle.
  SetParentOf(Node.get(), nullptr);
  return Node;
}

void TContainerNode::NodeExchange(int32_t Index1, int32_t Index2) {
  const TXmlNode* Node1 = FNodes.Items(Index1);
  const TXmlNode* Node2 = FNodes.Items(Index2);
  if (!Node1 || !Node2) throw EListError(ListIndexErrorMessage(Node1 ? Index2 : Index1));
  if ((Index1 < FDirectNodeCount) != (Index2 < FDirectNodeCount))
    throw EXmlError("cannot exchange a node of the tag with a node of the content");
  FNodes.Exchange(Index1, Index2);
  if (Node1->AsAttribute() || Node2->AsAttribute()) AttributesChanged();
  if (FValueIndex == Index1)
    FValueIndex = Index2;
  else if (FValueIndex == Index2)
    FValueIndex = Index1;
}

void TContainerNode::NodesClear() {
  for (int32_t I = FNodes.Count() - 1; I >= 0; --I) NodeDelete(I);
  FDirectNodeCount = 0;
  FValueIndex = -1;
}

void TContainerNode::NodesDeleteIf(const std::function<bool(TXmlNode& AChild)>& ADrop) {
  const int32_t Count = FNodes.Count();
  std::vector<bool> Drop(static_cast<size_t>(Count));
  for (int32_t I = 0; I < Count; ++I) Drop[static_cast<size_t>(I)] = ADrop(*FNodes.Items(I));
  NodesDelete(Drop);
}

void TContainerNode::NodesDelete(const std::vector<bool>& ADrop) {
  const auto Count = static_cast<int32_t>(ADrop.size());
  // A watch that refuses one of the removals does so before anything has moved.
  for (int32_t I = 0; I < Count; ++I)
    if (ADrop[static_cast<size_t>(I)]) TTreeWatch::NoteRemoving(*FNodes.Items(I));
  // The kept nodes move up in order by swaps; the dropped ones gather at the end, from where
  // they are deleted without moving anything.
  int32_t Kept = 0;
  int32_t DirectKept = 0;
  int32_t ValueIndex = -1;
  for (int32_t I = 0; I < Count; ++I) {
    if (ADrop[static_cast<size_t>(I)]) {
      ChildLeaving(*FNodes.Items(I));
      continue;
    }
    if (I < FDirectNodeCount) ++DirectKept;
    if (I == FValueIndex) ValueIndex = Kept;
    if (I != Kept) FNodes.Exchange(Kept, I);
    ++Kept;
  }
  if (Kept == Count) return;
  FDirectNodeCount = DirectKept;
  FValueIndex = ValueIndex;
  for (int32_t I = Count - 1; I >= Kept; --I) FNodes.Delete(I);
}

void TContainerNode::HoistContentOfChildren(
    const std::function<bool(const TContainerNode& AChild)>& ALeftOpen,
    const std::function<void(TContainerNode& AChild)>& AMoved) {
  auto IsLeftOpen = [&ALeftOpen](TXmlNode* ANode) {
    const TContainerNode* Container = ANode->AsContainer();
    return Container && ALeftOpen(*Container);
  };
  bool Any = false;
  for (TXmlNode* Child : FNodes)
    if ((Any = IsLeftOpen(Child))) break;
  if (!Any) return;
  // The list is laid out anew: the nodes still to place wait on a stack, next on top; a node
  // left open is placed and its content goes on the stack before the nodes that followed it.
  const TXmlNode* ValueNode = FNodes.Items(FValueIndex);
  std::vector<std::unique_ptr<TXmlNode>> Pending;
  Pending.reserve(static_cast<size_t>(FNodes.Count()));
  while (FNodes.Count() > 0) Pending.push_back(FNodes.Extract(FNodes.Count() - 1));
  while (!Pending.empty()) {
    std::unique_ptr<TXmlNode> Node = std::move(Pending.back());
    Pending.pop_back();
    TXmlNode* Placed = Node.get();
    const int32_t Index = FNodes.Add(std::move(Node));
    SetParentOf(Placed, this);
    if (Placed == ValueNode) FValueIndex = Index;
    if (!IsLeftOpen(Placed)) continue;
    auto& Open = static_cast<TContainerNode&>(*Placed);
    const int32_t Kept = Open.FDirectNodeCount;
    if (Open.FNodes.Count() <= Kept) continue;
    while (Open.FNodes.Count() > Kept)
      Pending.push_back(Open.FNodes.Extract(Open.FNodes.Count() - 1));
    if (Open.FValueIndex >= Kept) Open.FValueIndex = -1;
    AMoved(Open);
  }
}

TXmlNode* TContainerNode::NextSibling(const TXmlNode* ANode) const {
  return FNodes.NextSiblingOf(ANode);
}

TXmlNode* TContainerNode::FirstNodeByType(TElementType AType) const {
  return FNodes.ByType(AType);
}

void TContainerNode::CopyFields(const TXmlNode& ASource) {
  TXmlNode::CopyFields(ASource);
}

// --- TElement ---

std::string_view TElement::ValueView(Utf8String& AScratch) const {
  if (FValueIndex < 0 || FValueIndex >= FNodes.Count()) return {};
  const TXmlNode* Child = FNodes.Items(FValueIndex);
  const std::string_view Text = Child->ValueView(AScratch);
  if (Child->ElementType() != xeCData) return Text;
  // A CDATA section gives its text untouched; the element applies the line ends itself so
  // that its value reads the same whichever kind of text child carries it.
  const TEolStyle Style = GetEolStyle();
  if (Style == esLF || Text.find('\n') == std::string_view::npos) return Text;
  AScratch = xmlApplyEolStyle(Text, Style);
  return AScratch;
}

void TElement::SetValue(const Utf8String& AValue) {
  if (AValue.empty()) {
    if (FValueIndex >= 0) NodeDelete(FValueIndex);
    return;
  }
  if (FValueIndex >= 0 && FValueIndex < FNodes.Count()) {
    FNodes.Items(FValueIndex)->SetValue(AValue);
    return;
  }
  auto Text = MakeFor<TCharData>(Context());
  Text->SetValue(AValue);
  const int32_t Index = FDirectNodeCount;
  NodeInsert(Index, std::move(Text));
  FValueIndex = Index;
}

void TElement::CopyFields(const TXmlNode& ASource) {
  TContainerNode::CopyFields(ASource);
  if (const TElement* Source = ASource.AsElement()) {
    SetName(Source->Name());
    FNodeClosingStyle = Source->FNodeClosingStyle;
  }
}

}  // namespace xml
