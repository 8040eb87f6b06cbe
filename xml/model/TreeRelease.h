#pragma once
// TTreeRelease: frees the trees of a document at once, by giving its node pool's blocks back
// whole, instead of destroying and freeing node after node. Clearing or destroying a document
// that holds a large tree would otherwise spend about as long as reading it did.
//
// It applies only where skipping the destructors changes nothing: every node of the trees is of
// a class whose destruction does no more than give pool memory back, every node and child list
// comes from the document's pool, and together they are every piece the pool has handed out (a
// node taken out of the tree, or created and not yet added, keeps the pool's blocks alive; the
// trees then go node by node as before).
#include <vector>

namespace xml {

class TNodeList;
class TNodeContext;
class TNodePool;

class TTreeRelease {
 public:
  // Releases the items of AList, root-level nodes of AContext that its watches have already
  // heard leave, with their subtrees; the list is empty afterwards. False, with nothing changed,
  // when the trees cannot go by whole blocks.
  static bool TryRelease(TNodeList& AList, TNodeContext& AContext);

 private:
  // Whether the trees of AList are made of APool's pieces only, and of all of them; the child
  // lists among them that come from the heap are added to AHeapLists.
  static bool HoldsWholePool(TNodeList& AList, const TNodePool& APool,
                             std::vector<TNodeList*>& AHeapLists);
};

}  // namespace xml
