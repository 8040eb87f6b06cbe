// Comparison of two nodes (and, with xcRecursive, of their subtrees) by a set of options.
#include <vector>

#include "xml/model/Node.h"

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
    const TXmlNode* B = Frame.Other->NodeByName(A->Name());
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
