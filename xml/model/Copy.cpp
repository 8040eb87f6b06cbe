// Deep copies of nodes. The copy re-creates every node of the source for the destination's
// document, so names and values are re-interned there and copying between documents works.
#include <utility>
#include <vector>

#include "xml/model/Containers.h"
#include "xml/model/Node.h"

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
  // likewise, so names and values are interned in the order of a nested copy. The nesting is
  // kept on an explicit stack: a tree is as deep as its input makes it.
  struct TFrame {
    const TContainerNode* Source;
    TContainerNode* Target;
    int32_t Next;
  };
  std::vector<TFrame> Frames{{Source, Target, 0}};
  while (!Frames.empty()) {
    TFrame& Frame = Frames.back();
    if (Frame.Next == Frame.Source->FNodes.Count()) {
      Frame.Target->FDirectNodeCount = Frame.Source->FDirectNodeCount;
      Frame.Target->FValueIndex = Frame.Source->FValueIndex;
      Frame.Target->CopyFields(*Frame.Source);
      Frames.pop_back();
      continue;
    }
    const TXmlNode* Child = Frame.Source->FNodes.Items(Frame.Next++);
    TContainerNode* Parent = Frame.Target;
    std::unique_ptr<TXmlNode> Copy = MakeFor(Child->ClassType(), Parent->Context());
    TXmlNode* Added = Copy.get();
    Parent->FNodes.Add(std::move(Copy));
    SetParentOf(Added, Parent);
    const TContainerNode* ChildSource = Child->AsContainer();
    if (ChildSource && ChildSource->NodeCount() > 0)
      Frames.push_back({ChildSource, Added->AsContainer(), 0});  // Frame is invalid from here
    else
      Added->CopyFields(*Child);
  }
}

}  // namespace xml
