#include "xml/model/TreeWalk.h"

#include <algorithm>

#include "xml/debug/Errors.h"
#include "xml/model/Node.h"

namespace xml {

TXmlNode* TNodeWalker::First() {
  FPath.clear();
  TXmlNode* Node = FTop ? FTop : FRoots->FindFirst();
  if (Node) FPath.push_back({Node, 0});
  return Node;
}

int32_t TNodeWalker::PositionOf(const TStep& AStep, const TXmlNode* AParent) const {
  // The remembered position, unless the siblings have moved since.
  if (AParent) {
    if (AParent->Nodes(AStep.Index) == AStep.Node) return AStep.Index;
    return AParent->NodeIndexOf(AStep.Node);
  }
  if (FRoots->Items(AStep.Index) == AStep.Node) return AStep.Index;
  return FRoots->IndexOf(AStep.Node);
}

void TNodeWalker::Locate(TXmlNode* ANode) {
  FPath.clear();
  for (TXmlNode* N = ANode; N; N = N->Parent()) FPath.push_back({N, -1});
  std::reverse(FPath.begin(), FPath.end());
}

TXmlNode* TNodeWalker::Next(TXmlNode* ANode) {
  if (!ANode) return nullptr;
  if (FPath.empty() || FPath.back().Node != ANode) Locate(ANode);
  if (ANode->NodeCount() > 0) {
    TXmlNode* Child = ANode->Nodes(0);
    FPath.push_back({Child, 0});
    return Child;
  }
  return Climb();
}

TXmlNode* TNodeWalker::NextAfter(TXmlNode* ANode) {
  if (!ANode) return nullptr;
  if (FPath.empty() || FPath.back().Node != ANode) Locate(ANode);
  return Climb();
}

TXmlNode* TNodeWalker::Climb() {
  while (!FPath.empty()) {
    TXmlNode* Node = FPath.back().Node;
    if (Node == FTop) return nullptr;  // the walk stays inside the top node's tree
    TXmlNode* Parent = Node->Parent();
    // The remembered ancestor must still be the parent; the caller may have moved the node.
    const TXmlNode* Remembered = FPath.size() >= 2 ? FPath[FPath.size() - 2].Node : nullptr;
    if (Remembered != Parent) Locate(Node);
    TStep& Step = FPath.back();
    const int32_t Index = PositionOf(Step, Parent);
    if (Index < 0) throw EXmlError("index must be >= 0");
    TXmlNode* Sibling = Parent ? Parent->Nodes(Index + 1) : FRoots->Items(Index + 1);
    if (Sibling) {
      Step = {Sibling, Index + 1};
      return Sibling;
    }
    FPath.pop_back();
  }
  return nullptr;
}

void TNodeWalker::Visit(TNodeVisitor& AVisitor) {
  // The nodes entered and not yet left: the chain of ancestors of the walk's position.
  std::vector<TXmlNode*> Open;
  auto LeaveUpTo = [&Open, &AVisitor](const TXmlNode* AParent) {
    while (!Open.empty() && Open.back() != AParent) {
      TXmlNode* Done = Open.back();
      Open.pop_back();
      AVisitor.Leave(*Done);
    }
  };
  for (TXmlNode* Node = First(); Node;) {
    LeaveUpTo(Node->Parent());
    if (AVisitor.Enter(*Node)) {
      Open.push_back(Node);
      Node = Next(Node);
    } else {
      Node = NextAfter(Node);
    }
  }
  LeaveUpTo(nullptr);
}

void TXmlNode::Visit(TNodeVisitor& AVisitor) {
  TNodeWalker(*this).Visit(AVisitor);
}

}  // namespace xml
