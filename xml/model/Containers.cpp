#include "xml/model/Containers.h"

#include <utility>
#include <vector>

#include "xml/model/CharData.h"

namespace xml {

TContainerNode::TContainerNode(TComponent* AOwner) : TXmlNode(AOwner) {}

TContainerNode::~TContainerNode() {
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
    std::unique_ptr<TXmlNode> Child = List->Extract(List->Count() - 1);
    TContainerNode* Container = Child->AsContainer();
    if (Container && Container->FNodes.Count() > 0) {
      Draining.push_back(std::move(Child));
      List = &Container->FNodes;
    }
  }
}

int32_t TContainerNode::ContainerCount() const {
  int32_t Count = 0;
  for (int32_t I = FDirectNodeCount, N = FNodes.Count(); I < N; ++I)
    if (FNodes.Items(I)->AsContainer()) ++Count;
  return Count;
}

TXmlNode* TContainerNode::Containers(int32_t Index) const {
  if (Index < 0) return nullptr;
  for (int32_t I = FDirectNodeCount, N = FNodes.Count(); I < N; ++I) {
    TXmlNode* Node = FNodes.Items(I);
    if (Node->AsContainer() && Index-- == 0) return Node;
  }
  return nullptr;
}

int32_t TContainerNode::ElementCount() const {
  int32_t Count = 0;
  for (int32_t I = FDirectNodeCount, N = FNodes.Count(); I < N; ++I)
    if (FNodes.Items(I)->AsElement()) ++Count;
  return Count;
}

TXmlNode* TContainerNode::Elements(int32_t Index) const {
  if (Index < 0) return nullptr;
  for (int32_t I = FDirectNodeCount, N = FNodes.Count(); I < N; ++I) {
    TXmlNode* Node = FNodes.Items(I);
    if (Node->AsElement() && Index-- == 0) return Node;
  }
  return nullptr;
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
  FDirectNodeCount = 0;
  FValueIndex = -1;
}

void TContainerNode::CheckSameDocument(const TXmlNode& ANode) const {
  if (&ANode.Context() != &Context()) throw EXmlError("XML owner is not assigned");
}

void TContainerNode::AttributeAdd(std::unique_ptr<TAttribute>&& AAttribute) {
  if (!AAttribute || &AAttribute->Context() != &Context()) {
    DoDebugOut(this, wsFail, "XML owner is not assigned");
    return;
  }
  NodeInsert(FDirectNodeCount, std::move(AAttribute));
  ++FDirectNodeCount;
}

int32_t TContainerNode::NodeAdd(std::unique_ptr<TXmlNode> ANode) {
  if (!ANode) return -1;
  CheckSameDocument(*ANode);
  TXmlNode* Node = ANode.get();
  const int32_t Index = FNodes.Add(std::move(ANode));
  SetParentOf(Node, this);
  return Index;
}

void TContainerNode::NodeInsert(int32_t Index, std::unique_ptr<TXmlNode> ANode) {
  if (!ANode) return;
  CheckSameDocument(*ANode);
  TXmlNode* Node = ANode.get();
  FNodes.Insert(Index, std::move(ANode));
  SetParentOf(Node, this);
  if (FValueIndex >= 0 && Index <= FValueIndex) ++FValueIndex;
}

void TContainerNode::NodeInsertNear(std::unique_ptr<TXmlNode> ANode, const TXmlNode* AOther,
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
  AdjustIndicesForRemoval(Index);
}

std::unique_ptr<TXmlNode> TContainerNode::NodeExtract(TXmlNode* ANode) {
  const int32_t Index = FNodes.IndexOf(ANode);
  if (Index < 0) return nullptr;
  std::unique_ptr<TXmlNode> Node = FNodes.Extract(Index);
  AdjustIndicesForRemoval(Index);
  // Its parent may be destroyed while the caller holds it; a stale link would dangle.
  SetParentOf(Node.get(), nullptr);
  return Node;
}

void TContainerNode::NodeExchange(int32_t Index1, int32_t Index2) {
  FNodes.Exchange(Index1, Index2);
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
  // The kept nodes move up in order by swaps; the dropped ones gather at the end, from where
  // they are deleted without moving anything.
  int32_t Kept = 0;
  int32_t DirectKept = 0;
  int32_t ValueIndex = -1;
  for (int32_t I = 0; I < Count; ++I) {
    if (Drop[static_cast<size_t>(I)]) continue;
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
  auto Text = std::make_unique<TCharData>(&Context());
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
