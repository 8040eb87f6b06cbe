// Deep copies of nodes. The copy re-creates every node of the source for the destination's
// document, so names and values are re-interned there and copying between documents works.
#include <utility>
#include <vector>

#include "xml/model/Containers.h"
#include "xml/model/Node.h"
#include "xml/model/TreeWalk.h"

namespace xml {

namespace {

// Whether AAncestor is ANode or one of its ancestors.
bool IsSelfOrAncestorOf(const TXmlNode* AAncestor, const TXmlNode* ANode) {
  for (const TXmlNode* N = ANode; N; N = N->Parent())
    if (N == AAncestor) return true;
  return false;
}

}  // namespace

void TXmlNode::CopyFrom(const TXmlNode* ANode) {
  if (!ANode) throw EXmlError("CopyFrom can only be used with TXmlNode descendants");
  if (ANode == this) return;
  if (IsSelfOrAncestorOf(this, ANode) || IsSelfOrAncestorOf(ANode, this)) {
    // Clearing this node would destroy a source below it, and copying a source above it would
    // copy the copy again: take the source out through a detached duplicate first.
    std::unique_ptr<TXmlNode> Detached = MakeFor(ANode->ClassType(), Context());
    Detached->CopyFrom(ANode);
    CopyFrom(Detached.get());
    return;
  }

  Clear();
  const TContainerNode* Source = ANode->AsContainer();
  TContainerNode* Target = AsContainer();
  if (!Source || !Target) {
    CopyFields(*ANode);
    return;
  }

  // A container takes its children first and its own fields last, each child container
  // likewise, so names and values are interned in the order of a nested copy.
  std::vector<TContainerNode*> Targets;  // per level: the copy of the container open there
  const auto Enter = [&Targets, Target](const TXmlNode& AChild, TWalkPlace At) {
    if (At.Depth == 0) {
      Targets.assign(1, Target);
      return TWalkOn::Into;
    }
    TContainerNode* Parent = Targets[static_cast<size_t>(At.Depth - 1)];
    std::unique_ptr<TXmlNode> Copy = MakeFor(AChild.ClassType(), Parent->Context());
    TXmlNode* Added = Copy.get();
    Parent->FNodes.Add(std::move(Copy));
    SetParentOf(Added, Parent);
    const TContainerNode* ChildSource = AChild.AsContainer();
    if (!ChildSource || ChildSource->NodeCount() == 0) {
      Added->CopyFields(AChild);
      return TWalkOn::Over;
    }
    Targets.resize(static_cast<size_t>(At.Depth));
    Targets.push_back(Added->AsContainer());
    return TWalkOn::Into;
  };
  const auto Leave = [&Targets](const TXmlNode& ASource, TWalkPlace At) {
    const auto& Source = static_cast<const TContainerNode&>(ASource);
    TContainerNode* Copy = Targets[static_cast<size_t>(At.Depth)];
    Copy->FDirectNodeCount = Source.FDirectNodeCount;
    Copy->FValueIndex = Source.FValueIndex;
    Copy->CopyFields(Source);
  };
  WalkSubtree(*static_cast<const TXmlNode*>(Source), Enter, Leave);
}

}  // namespace xml
