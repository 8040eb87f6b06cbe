#pragma once
// TNodeList: the owning list of nodes that every container's children and the document's root
// nodes are made of. Indexed reads never fail (nil outside the list); it finds nodes by kind and
// walks its trees in document order.
//
// A document holds a list per container, most of them empty or short, so the list is a single
// pointer: the count, the capacity and the items live together in one block that exists only
// while the list has items.
#include <cstdint>
#include <memory>
#include <vector>

#include "xml/model/NodeTypes.h"

namespace xml {

class TNodeList {
 public:
  TNodeList() = default;
  ~TNodeList();
  TNodeList(const TNodeList&) = delete;
  TNodeList& operator=(const TNodeList&) = delete;

  int32_t Count() const { return FStore ? FStore->Count : 0; }
  // The item at Index; nil when Index is negative or not below Count.
  TXmlNode* Items(int32_t Index) const {
    return Index >= 0 && Index < Count() ? Slots()[Index].get() : nullptr;
  }
  // Index of ANode, -1 when it is not an item.
  int32_t IndexOf(const TXmlNode* ANode) const;
  // The first item whose ElementType is AType, nil when none.
  TXmlNode* ByType(TElementType AType) const;

  // Document order over the trees of the list: FindFirst is the first item, FindNext the node
  // after ANode (its first child, else the next sibling of it or of its nearest ancestor that
  // has one); nil at the end.
  TXmlNode* FindFirst() const { return Items(0); }
  TXmlNode* FindNext(const TXmlNode* ANode) const;
  // The sibling after ANode: in its parent when it has one, else in this list. Raises EXmlError
  // "index must be >= 0" for a node without parent that is not an item of this list.
  TXmlNode* NextSiblingOf(const TXmlNode* ANode) const;
  // The last child of ANode's parent, or the last item of this list for a node without parent.
  TXmlNode* LastSiblingOf(const TXmlNode* ANode) const;

  // Changes. The list owns its items: Delete and Clear destroy them, Extract hands one back.
  // Index errors raise EListError and change nothing. The parent links of the items are the
  // business of the container that owns the list.
  int32_t Add(std::unique_ptr<TXmlNode> ANode);
  void Insert(int32_t Index, std::unique_ptr<TXmlNode> ANode);
  void Delete(int32_t Index);
  std::unique_ptr<TXmlNode> Extract(int32_t Index);
  void Exchange(int32_t Index1, int32_t Index2);
  void Clear();
  // Gives back the room kept for items not yet added, when that is more than one slot.
  void Pack();

  // Iteration over the items as plain node pointers.
  class TIterator {
   public:
    TIterator(const std::unique_ptr<TXmlNode>* ASlot) : FSlot(ASlot) {}
    TXmlNode* operator*() const { return FSlot->get(); }
    TIterator& operator++() {
      ++FSlot;
      return *this;
    }
    bool operator!=(const TIterator& AOther) const { return FSlot != AOther.FSlot; }

   private:
    const std::unique_ptr<TXmlNode>* FSlot;
  };
  TIterator begin() const { return TIterator(Slots()); }
  TIterator end() const { return TIterator(Slots() + Count()); }

 private:
  // The block behind a list: this header, then Capacity slots of which the first Count hold
  // items. Lists are read far more often than changed, so the reads are inline.
  struct TStore {
    int32_t Count = 0;
    int32_t Capacity = 0;

    std::unique_ptr<TXmlNode>* Slots() {
      return reinterpret_cast<std::unique_ptr<TXmlNode>*>(this + 1);
    }
    static size_t Bytes(int32_t ACapacity);
    static TStore* Allocate(int32_t ACapacity);
  };
  struct TStoreRelease {
    void operator()(TStore* AStore) const;
  };

  std::unique_ptr<TXmlNode>* Slots() const { return FStore ? FStore->Slots() : nullptr; }
  void Reserve(int32_t ACapacity);
  void CheckIndex(int32_t Index, int32_t ALimit) const;

  std::unique_ptr<TStore, TStoreRelease> FStore;
};

}  // namespace xml
