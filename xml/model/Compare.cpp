// Comparison of two nodes (and, with xcRecursive, of their subtrees) by a set of options.
#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xml/model/Node.h"
#include "xml/model/StableSort.h"
#include "xml/model/TreeWalk.h"

namespace xml {

namespace {

// Whether the values of A and B match as names do.
bool ValuesMatch(const TXmlNode& A, const TXmlNode& B) {
  Utf8String ScratchA;
  Utf8String ScratchB;
  return xmlNamesMatch(A.ValueView(ScratchA), B.ValueView(ScratchB));
}

// The checks of the node itself, in their order, stopping at the first failure.
bool NodeCheck(const TXmlNode& A, const TXmlNode& B, TXmlCompareOptions Options) {
  if (Options.Contains(xcNodeName) && !xmlNamesMatch(A.NameView(), B.NameView())) return false;
  if (Options.Contains(xcNodeType) && A.ElementType() != B.ElementType()) return false;
  if (Options.Contains(xcNodeValue) && !ValuesMatch(A, B)) return false;
  if (Options.Contains(xcAttribCount) && A.AttributeCount() != B.AttributeCount()) return false;
  // The child count compares the container children, not all children.
  if (Options.Contains(xcChildCount) && A.ContainerCount() != B.ContainerCount()) return false;
  return true;
}

// Finds the first child of a node whose name matches, as NodeByName does. The children of a node
// with many of them are put in order of their names once (names that match side by side, in
// child order), so that looking up every child of the other node does not read the whole list
// each time.
class TChildFinder {
 public:
  const TXmlNode* Find(const TXmlNode& AParent, std::string_view AName) {
    const int32_t Count = AParent.NodeCount();
    if (Count < cSortedFrom) {
      for (int32_t I = 0; I < Count; ++I)
        if (xmlNamesMatch(AParent.Nodes(I)->NameView(), AName)) return AParent.Nodes(I);
      return nullptr;
    }
    const std::vector<int32_t>& Order = SortedChildren(AParent);
    const auto Found = std::lower_bound(Order.begin(), Order.end(), AName,
                                        [&AParent](int32_t AIndex, std::string_view AValue) {
                                          return Compare(AParent, AIndex, AValue) < 0;
                                        });
    if (Found == Order.end() || Compare(AParent, *Found, AName) != 0) return nullptr;
    return AParent.Nodes(*Found);
  }

 private:
  static constexpr int32_t cSortedFrom = 32;

  static int32_t Compare(const TXmlNode& AParent, int32_t AIndex, std::string_view AName) {
    return xmlUtf8CompareText(AParent.Nodes(AIndex)->NameView(), AName);
  }

  const std::vector<int32_t>& SortedChildren(const TXmlNode& AParent) {
    std::vector<int32_t>& Order = FSorted[&AParent];
    if (!Order.empty()) return Order;
    Order.resize(static_cast<size_t>(AParent.NodeCount()));
    for (size_t I = 0; I < Order.size(); ++I) Order[I] = static_cast<int32_t>(I);
    detail::StableSort(Order, [&AParent](int32_t A, int32_t B) {
      return xmlUtf8CompareText(AParent.Nodes(A)->NameView(), AParent.Nodes(B)->NameView()) < 0;
    });
    return Order;
  }

  // Per node compared with: the same node may be the match of many children.
  std::unordered_map<const TXmlNode*, std::vector<int32_t>> FSorted;
};

}  // namespace

namespace {

// One comparison: the walk goes through the first node's tree; each node that has a match in
// the other tree (found by name among the children of its parent's match) is compared with it.
class TComparison {
 public:
  TComparison(TXmlCompareOptions AOptions, TNodeRefList* AMismatchNodes)
      : FOptions(AOptions),
        FMismatchNodes(AMismatchNodes),
        FCheckNames(AOptions.Contains(xcAttribNames) || AOptions.Contains(xcChildNames)),
        FCheckValues(AOptions.Contains(xcAttribValues) || AOptions.Contains(xcChildValues)),
        FRecursive(AOptions.Contains(xcRecursive)) {}

  bool Run(const TXmlNode& A, const TXmlNode& B) {
    WalkSubtree(
        A, [this, &B](const TXmlNode& ANode, TWalkPlace At) { return Enter(ANode, At, B); },
        [this](const TXmlNode&, TWalkPlace At) { Leave(At); });
    return FResult;
  }

 private:
  // The node of the walk open at a level, matched with Other.
  struct TPair {
    const TXmlNode* Other;
    bool Ok;
  };

  TWalkOn Enter(const TXmlNode& A, TWalkPlace At, const TXmlNode& ATopOther) {
    if (At.Depth == 0) return Open(A, ATopOther, At);
    // Only attributes and elements are looked for in the other tree.
    if (!A.AsAttribute() && !A.AsElement()) return TWalkOn::Over;
    TPair& Parent = FOpen[static_cast<size_t>(At.Depth - 1)];
    const TXmlNode* B = FFinder.Find(*Parent.Other, A.NameView());
    if (!B) {
      if (FCheckNames) Mismatch(A, Parent);
      return TWalkOn::Over;
    }
    if (FCheckValues && !ValuesMatch(A, *B)) Mismatch(A, Parent);
    return FRecursive ? Open(A, *B, At) : TWalkOn::Over;
  }

  // Compares the node itself and opens it; its children follow when they are compared at all.
  TWalkOn Open(const TXmlNode& A, const TXmlNode& B, TWalkPlace At) {
    const bool Ok = NodeCheck(A, B, FOptions);
    if (!Ok && FMismatchNodes) FMismatchNodes->push_back(const_cast<TXmlNode*>(&A));
    FOpen.resize(static_cast<size_t>(At.Depth));
    FOpen.push_back({&B, Ok});
    const bool CheckChildren = FCheckNames || FCheckValues;
    if (CheckChildren) return TWalkOn::Into;
    Leave(At);
    return TWalkOn::Over;
  }

  // A node whose children are compared: its result goes to its parent, or is the result.
  void Leave(TWalkPlace At) {
    const bool Ok = FOpen[static_cast<size_t>(At.Depth)].Ok;
    if (At.Depth == 0)
      FResult = Ok;
    else if (!Ok)
      FOpen[static_cast<size_t>(At.Depth - 1)].Ok = false;
  }

  void Mismatch(const TXmlNode& A, TPair& AParent) {
    if (FMismatchNodes) FMismatchNodes->push_back(const_cast<TXmlNode*>(&A));
    AParent.Ok = false;
  }

  const TXmlCompareOptions FOptions;
  TNodeRefList* const FMismatchNodes;
  const bool FCheckNames;
  const bool FCheckValues;
  const bool FRecursive;
  TChildFinder FFinder;
  std::vector<TPair> FOpen;  // per level of the walk
  bool FResult = false;
};

}  // namespace

bool TXmlNode::IsEqualTo(const TXmlNode* ANode, TXmlCompareOptions Options,
                         TNodeRefList* MismatchNodes) const {
  if (!ANode) return false;
  return TComparison(Options, MismatchNodes).Run(*this, *ANode);
}

}  // namespace xml
