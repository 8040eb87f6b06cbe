#include "xml/model/TreeWalk.h"

#include <algorithm>
#include <unordered_set>

#include "xml/debug/Errors.h"
#include "xml/model/Node.h"
#include "xml/model/TreeWatch.h"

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
  const auto Enter = [&AVisitor](TXmlNode& ANode, TWalkPlace) {
    return AVisitor.Enter(ANode) ? TWalkOn::Into : TWalkOn::Over;
  };
  const auto Leave = [&AVisitor](TXmlNode& ANode, TWalkPlace) { AVisitor.Leave(ANode); };
  if (FTop) {
    WalkSubtree(*FTop, Enter, Leave);
    return;
  }
  for (int32_t I = 0; TXmlNode* Root = FRoots->Items(I); ++I) WalkSubtree(*Root, Enter, Leave);
}

namespace {

// What a callback of Each takes out of the trees of the document while it runs.
class TRemovals : public TTreeWatch {
 public:
  TRemovals(TNodeContext& AContext, const TNodeList* ARoots)
      : TTreeWatch(AContext), FRoots(ARoots) {}

  void Removing(const TXmlNode& ANode) override { FRemoved.insert(&ANode); }
  void Cleared(const TNodeList& AList) override {
    if (&AList == FRoots) FRootsCleared = true;
  }

  bool Any() const { return !FRemoved.empty(); }
  bool Contains(const TXmlNode* ANode) const { return FRemoved.count(ANode) > 0; }
  bool RootsCleared() const { return FRootsCleared; }
  void Forget() { FRemoved.clear(); }

 private:
  const TNodeList* FRoots;
  // Only the nodes taken out themselves: their descendants go with them.
  std::unordered_set<const TXmlNode*> FRemoved;
  bool FRootsCleared = false;
};

}  // namespace

void TNodeWalker::Each(const std::function<void(TXmlNode&)>& AVisit) {
  TXmlNode* Node = First();
  if (!Node) return;
  TRemovals Removals(Node->Context(), FRoots);
  while (Node) {
    // Nothing of the tree is read after the callback but what is known to be still there.
    const TStep& Step = FPath.back();
    const TXmlNode* Parent = FPath.size() >= 2 ? FPath[FPath.size() - 2].Node : nullptr;
    const int32_t Index = Node == FTop ? -1 : PositionOf(Step, Parent);
    TXmlNode* Following = Index < 0 ? nullptr
                          : Parent  ? Parent->Nodes(Index + 1)
                                    : FRoots->Items(Index + 1);
    FPath.back().Index = Index;
    AVisit(*Node);
    if (Removals.RootsCleared()) return;
    if (!Removals.Any()) {
      Node = Next(Node);
      continue;
    }
    size_t Level = 0;
    while (Level < FPath.size() && !Removals.Contains(FPath[Level].Node)) ++Level;
    if (Level == FPath.size()) {
      Node = Next(Node);
    } else {
      // A sibling that was not taken out is still a child of the same parent.
      const bool OwnLevel = Level + 1 == FPath.size();
      Node = ResumeAfterRemoval(
          Level, OwnLevel && Following && !Removals.Contains(Following) ? Following : nullptr);
    }
    Removals.Forget();
  }
}

TXmlNode* TNodeWalker::ResumeAfterRemoval(size_t ALevel, TXmlNode* AFollowing) {
  FPath.resize(ALevel + 1);
  TStep& Step = FPath.back();
  if (Step.Node == FTop) return nullptr;  // the walk's whole tree is gone
  if (AFollowing) {
    Step = {AFollowing, Step.Index};  // its position is checked when the walk leaves it
    return AFollowing;
  }
  TXmlNode* Parent = ALevel > 0 ? FPath[ALevel - 1].Node : nullptr;
  TXmlNode* There = Parent ? Parent->Nodes(Step.Index) : FRoots->Items(Step.Index);
  if (There) {
    Step = {There, Step.Index};
    return There;
  }
  FPath.pop_back();
  return FPath.empty() ? nullptr : Climb();
}

void TXmlNode::Visit(TNodeVisitor& AVisitor) {
  TNodeWalker(*this).Visit(AVisitor);
}

}  // namespace xml
