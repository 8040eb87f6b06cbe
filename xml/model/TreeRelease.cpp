#include "xml/model/TreeRelease.h"

#include <new>
#include <typeinfo>
#include <vector>

#include "xml/model/CharData.h"
#include "xml/model/Containers.h"
#include "xml/model/DocType.h"
#include "xml/model/NodeList.h"
#include "xml/model/NodePool.h"
#include "xml/model/TreeWalk.h"

namespace xml {

namespace {

enum class TRelease { Refused, Leaf, Container };

// How a node may go: by its class alone, exactly (a class derived from one of these may hold
// more than pool memory). The type_info objects are compared by address: where a class has two
// (across a shared library boundary) a tree merely goes node by node.
TRelease ReleaseOf(const TXmlNode& ANode) {
  static const std::type_info* const cContainers[] = {
      &typeid(TElement),    &typeid(TDeclaration), &typeid(TStyleSheet), &typeid(TDocType),
      &typeid(TDtdElement), &typeid(TDtdAttList),  &typeid(TDtdEntity),  &typeid(TDtdNotation)};
  static const std::type_info* const cLeaves[] = {
      &typeid(TCharData), &typeid(TAttribute), &typeid(TWhiteSpace),         &typeid(TQuotedText),
      &typeid(TComment),  &typeid(TCData),     &typeid(TConditionalSection), &typeid(TInstruction)};
  const std::type_info* Class = &typeid(ANode);
  // Elements and text are the rule: they come first in their tables.
  for (const std::type_info* Known : cContainers)
    if (Class == Known) return TRelease::Container;
  for (const std::type_info* Known : cLeaves)
    if (Class == Known) return TRelease::Leaf;
  return TRelease::Refused;
}

}  // namespace

bool TTreeRelease::HoldsWholePool(TNodeList& AList, const TNodePool& APool,
                                  std::vector<TNodeList*>& AHeapLists) {
  // Count the pieces of the trees, each node and each child list, as long as all are the pool's;
  // a long child list comes from the heap (NodePool.h), and is noted to be freed on its own.
  size_t Pieces = 0;
  auto CountList = [&](TNodeList& AChildren) {
    const TNodePool* Owner = TNodePool::PoolOf(AChildren.FStore->Block());
    if (Owner == &APool)
      ++Pieces;
    else if (!Owner)
      AHeapLists.push_back(&AChildren);
    return Owner == &APool || !Owner;
  };
  if (!CountList(AList)) return false;
  const auto Count = [&](TXmlNode& ANode, TWalkPlace) {
    const TRelease Release = ReleaseOf(ANode);
    if (Release == TRelease::Refused || TNodePool::PoolOf(&ANode) != &APool) return TWalkOn::Stop;
    ++Pieces;
    if (Release == TRelease::Leaf) return TWalkOn::Over;
    TNodeList& Children = static_cast<TContainerNode&>(ANode).FNodes;
    if (!Children.FStore) return TWalkOn::Over;
    return CountList(Children) ? TWalkOn::Into : TWalkOn::Stop;
  };
  for (TXmlNode* Root : AList)
    if (!WalkSubtree(*Root, Count)) return false;
  return Pieces == APool.LiveNodes();
}

bool TTreeRelease::TryRelease(TNodeList& AList, TNodeContext& AContext) {
  TNodePool* Pool = AContext.NodePool();
  if (!Pool || !AList.FStore) return false;
  std::vector<TNodeList*> HeapLists;
  try {
    if (!HoldsWholePool(AList, *Pool, HeapLists)) return false;
  } catch (const std::bad_alloc&) {
    return false;  // nothing has changed: the trees go node by node instead
  }

  // The index of a container's attributes points into the trees.
  AContext.DropAttributeIndex();
  // The lists from the heap let go of their items without destroying them and go back; the list
  // itself is left empty, and everything else goes with the pool's blocks.
  for (TNodeList* List : HeapLists) {
    TNodeList::TStore* Store = List->FStore.release();
    for (int32_t I = 0; I < Store->Count; ++I) (void)Store->Slots()[I].release();
    TNodeList::TStoreRelease()(Store);
  }
  (void)AList.FStore.release();
  Pool->ReleaseAll();
  return true;
}

}  // namespace xml
