#pragma once
// A cursor over the trees of a node list in document order. Next(N) gives what
// TNodeList::FindNext(N) gives, but remembers where each node sat in its parent, so a walk over
// a wide tree does not search every parent's list for the position of each node again.
// The tree may change between steps (that is why positions are checked before they are used).
#include <cstdint>
#include <vector>

#include "xml/model/NodeList.h"

namespace xml {

class TNodeWalker {
 public:
  explicit TNodeWalker(const TNodeList& ARoots) : FRoots(ARoots) {}

  TXmlNode* First();
  // The node after ANode in document order, nil at the end. Raises EXmlError
  // "index must be >= 0" for a node without parent that is not one of the roots.
  TXmlNode* Next(TXmlNode* ANode);

 private:
  struct TStep {
    TXmlNode* Node;
    int32_t Index;  // position of Node among its siblings when last seen
  };
  // Makes FPath the chain from the root-level node down to ANode, positions not yet known.
  void Locate(TXmlNode* ANode);
  int32_t PositionOf(const TStep& AStep, const TXmlNode* AParent) const;

  const TNodeList& FRoots;
  std::vector<TStep> FPath;  // from the root-level node down to the current node
};

}  // namespace xml
