#pragma once
// Walks over trees in document order without recursion: a tree is as deep as its input makes it.
//
// WalkSubtree is the walk of the library's own passes over a subtree (search, comparison,
// copying, pruning, the parse's closing pass, releasing trees): a callback before each node's
// children that says whether to walk them, and one after them. The tree may change only as
// those callbacks are told.
//
// TNodeWalker is a cursor: Next(N) gives what TNodeList::FindNext(N) gives, but remembers where
// each node sat in its parent, so a walk over a wide tree does not search every parent's list for
// the position of each node again. The tree may change between steps (that is why positions are
// checked before they are used).
//
// TNodeVisitor is the callback form of WalkSubtree for users: Enter before a node's children,
// Leave after them. Attributes are children like any other and are visited in their place.
//
// TNodeWalker::Each is the walk for a callback that may change the trees in any way, remove the
// node it is given or an ancestor of it included (the document's ForEach). Before the callback
// runs, the walk notes where the node stands and which sibling follows it; a watch on the
// document (TreeWatch.h) notes what the callback takes out of the trees. Afterwards it goes on:
// - when the node is still where it was: with its first child as the tree now stands (children
//   the callback added are visited), else the next sibling of it or of its nearest ancestor that
//   has one (siblings the callback removed are not visited, siblings it added are);
// - when the callback took the node out (deleted it, or moved it to another parent or another
//   place): with the sibling that followed it, if that one is still there; else with the node
//   that now stands where the node stood, else as if the walk left the node's parent;
// - when the callback took out an ancestor of the node: with the node that now stands where that
//   ancestor stood, else as if the walk left the ancestor's parent;
// - when the callback emptied the list of root nodes (clearing or loading the document does):
//   the walk ends.
// A node is visited once, unless the callback moves it to a place the walk has still to reach.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "xml/model/Node.h"
#include "xml/model/NodeList.h"

namespace xml {

// Where WalkSubtree goes on after entering a node.
enum class TWalkOn : uint8_t {
  Into,  // into the node's children; the node is left after them
  Over,  // over its children to the node after them; the node is not left
  Stop,  // nowhere: the walk ends at once
};

// Where a node of WalkSubtree stands: its depth below the walk's top node (0 for the top) and
// its position among its parent's children (-1 for the top).
struct TWalkPlace {
  int32_t Depth;
  int32_t Index;
};

enum class TWalkDirection : uint8_t {
  Forward,   // document order
  Backward,  // each node's children from the last to the first
};

// Walks ATop and its descendants, each node before its children, with one stack entry per
// level. AEnter(node, place) comes before the node's children and says where the walk goes on;
// it may change the children of the node it is given, which are walked as they then stand.
// ALeave(node, place) comes after the children of a node entered Into; it may change that
// node's children. Neither may change anything else of the tree. False when AEnter stopped
// the walk.
template <class TNode, class TEnter, class TLeave>
bool WalkSubtree(TNode& ATop, TEnter&& AEnter, TLeave&& ALeave,
                 TWalkDirection ADirection = TWalkDirection::Forward) {
  using TBase = std::conditional_t<std::is_const_v<TNode>, const TXmlNode, TXmlNode>;
  struct TOpen {
    TBase* Node;
    int32_t Next;  // the child to walk next
    int32_t Index;
  };
  const bool Backward = ADirection == TWalkDirection::Backward;
  std::vector<TOpen> Open;
  const auto Enter = [&](TBase& ANode, int32_t AIndex) {
    const TWalkOn On = AEnter(ANode, TWalkPlace{static_cast<int32_t>(Open.size()), AIndex});
    if (On == TWalkOn::Into)
      Open.push_back({&ANode, Backward ? ANode.NodeCount() - 1 : 0, AIndex});
    return On != TWalkOn::Stop;
  };
  if (!Enter(static_cast<TBase&>(ATop), -1)) return false;
  while (!Open.empty()) {
    TOpen& Top = Open.back();
    if (Backward ? Top.Next < 0 : Top.Next >= Top.Node->NodeCount()) {
      const TOpen Left = Top;
      Open.pop_back();
      ALeave(*Left.Node, TWalkPlace{static_cast<int32_t>(Open.size()), Left.Index});
      continue;
    }
    const int32_t Index = Backward ? Top.Next-- : Top.Next++;
    if (!Enter(*Top.Node->Nodes(Index), Index)) return false;
  }
  return true;
}

// The same walk without a callback after the children.
template <class TNode, class TEnter>
bool WalkSubtree(TNode& ATop, TEnter&& AEnter) {
  return WalkSubtree(ATop, AEnter, [](auto&, TWalkPlace) {});
}

// Callbacks of a visit (TNodeWalker::Visit, TXmlNode::Visit, TXmlDocument::Visit). Both may change
// names and values; Enter may also change the children of the node it is given, which are then
// visited as they are. Neither may take the node out of its tree.
class TNodeVisitor {
 public:
  virtual ~TNodeVisitor() = default;
  // Before the node's children. False skips them, and then Leave is not called for the node.
  virtual bool Enter(TXmlNode& /*ANode*/) { return true; }
  // After the node's descendants.
  virtual void Leave(TXmlNode& /*ANode*/) {}
};

class TNodeWalker {
 public:
  // The trees of a list of root-level nodes, one after the other.
  explicit TNodeWalker(const TNodeList& ARoots) : FRoots(&ARoots) {}
  // ATop and its descendants.
  explicit TNodeWalker(TXmlNode& ATop) : FTop(&ATop) {}

  TXmlNode* First();
  // The node after ANode in document order, null at the end. Raises EXmlError
  // "index must be >= 0" for a node without parent that is not one of the roots.
  TXmlNode* Next(TXmlNode* ANode);
  // The node after ANode and its descendants.
  TXmlNode* NextAfter(TXmlNode* ANode);

  // The whole walk, with AVisitor's callbacks.
  void Visit(TNodeVisitor& AVisitor);
  // The whole walk, calling AVisit for each node; AVisit may change the trees (see above).
  void Each(const std::function<void(TXmlNode&)>& AVisit);

 private:
  struct TStep {
    TXmlNode* Node;
    int32_t Index;  // position of Node among its siblings when last seen
  };
  // Makes FPath the chain from the root-level node down to ANode, positions not yet known.
  void Locate(TXmlNode* ANode);
  int32_t PositionOf(const TStep& AStep, const TXmlNode* AParent) const;
  // The next sibling of the last node of FPath or of its nearest ancestor that has one.
  TXmlNode* Climb();
  // Where Each goes on after a callback that took out the node at FPath[ALevel] (the first one
  // of the path it took out): AFollowing when given (the sibling that followed the node and is
  // still there), else what now stands at the node's place.
  TXmlNode* ResumeAfterRemoval(size_t ALevel, TXmlNode* AFollowing);

  const TNodeList* FRoots = nullptr;
  TXmlNode* FTop = nullptr;
  std::vector<TStep> FPath;  // from the root-level node down to the current node
};

}  // namespace xml
