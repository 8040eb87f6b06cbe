// Comparison of two nodes (and, with xcRecursive, of their subtrees) by a set of options.
#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xml/model/Node.h"
#include "xml/model/StableSort.h"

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

bool TXmlNode::IsEqualTo(const TXmlNode* ANode, TXmlCompareOptions Options,
                         TNodeRefList* MismatchNodes) const {
  if (!ANode) return false;
  const bool CheckNames = Options.Contains(xcAttribNames) || Options.Contains(xcChildNames);
  const bool CheckValues = Options.Contains(xcAttribValues) || Options.Contains(xcChildValues);
  const bool CheckChildren = CheckNames || CheckValues;
  const bool Recursive = Options.Contains(xcRecursive);

  // One frame per pair of nodes being compared; a recursive comparison nests frames on an
  // explicit stack instead of the call stack.
  struct TFrame {
    const TXmlNode* Self;
    const TXmlNode* Other;
    int32_t Next;  // next child of Self to look at
    bool NodeOk;
    bool ChildrenOk;
  };
  std::vector<TFrame> Frames;
  auto Enter = [&](const TXmlNode* Self, const TXmlNode* Other) {
    const bool NodeOk = NodeCheck(*Self, *Other, Options);
    if (!NodeOk && MismatchNodes) MismatchNodes->push_back(const_cast<TXmlNode*>(Self));
    Frames.push_back({Self, Other, 0, NodeOk, true});
  };
  auto Mismatch = [&](const TXmlNode* Node) {
    if (MismatchNodes) MismatchNodes->push_back(const_cast<TXmlNode*>(Node));
  };
  TChildFinder Finder;

  Enter(this, ANode);
  for (;;) {
    TFrame& Frame = Frames.back();
    if (!CheckChildren || Frame.Next >= Frame.Self->NodeCount()) {
      const bool Result = Frame.NodeOk && Frame.ChildrenOk;
      Frames.pop_back();
      if (Frames.empty()) return Result;
      // The finished frame was a child's recursive comparison.
      TFrame& Parent = Frames.back();
      if (!Result) Parent.ChildrenOk = false;
      ++Parent.Next;
      continue;
    }
    const TXmlNode* A = Frame.Self->Nodes(Frame.Next);
    if (!A->AsAttribute() && !A->AsElement()) {
      ++Frame.Next;
      continue;
    }
    const TXmlNode* B = Finder.Find(*Frame.Other, A->NameView());
    if (!B) {
      if (CheckNames) {
        Mismatch(A);
        Frame.ChildrenOk = false;
      }
      ++Frame.Next;
      continue;
    }
    if (CheckValues && !ValuesMatch(*A, *B)) {
      Mismatch(A);
      Frame.ChildrenOk = false;
    }
    if (Recursive)
      Enter(A, B);  // Frame is invalid from here; the child's frame advances it when done
    else
      ++Frame.Next;
  }
}

}  // namespace xml
