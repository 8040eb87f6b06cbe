#pragma once
// Walks over trees in document order without recursion.
//
// TNodeWalker is a cursor: Next(N) gives what TNodeList::FindNext(N) gives, but remembers where
// each node sat in its parent, so a walk over a wide tree does not search every parent's list for
// the position of each node again. The tree may change between steps (that is why positions are
// checked before they are used).
//
// TNodeVisitor is the callback form of the same walk: Enter before a node's children, Leave after
// them. Attributes are children like any other and are visited in their place.
#include <cstdint>
#include <vector>

#include "xml/model/NodeList.h"

namespace xml {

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
  // The node after ANode in document order, nil at the end. Raises EXmlError
  // "index must be >= 0" for a node without parent that is not one of the roots.
  TXmlNode* Next(TXmlNode* ANode);
  // The node after ANode and its descendants.
  TXmlNode* NextAfter(TXmlNode* ANode);

  // The whole walk, with AVisitor's callbacks.
  void Visit(TNodeVisitor& AVisitor);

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

  const TNodeList* FRoots = nullptr;
  TXmlNode* FTop = nullptr;
  std::vector<TStep> FPath;  // from the root-level node down to the current node
};

}  // namespace xml
