#pragma once
// TNodeList: the owning list of nodes that every container's children and the document's root
// nodes are made of. Indexed reads never fail (null outside the list); it finds nodes by kind and
// walks its trees in document order.
//
// A document holds a list per container, most of them empty or short, so the list is a single
// pointer: the count, the capacity and the items live together in one block that exists only
// while the list has items.
//
// Taking an item out or putting one in moves the items on the shorter side of it, so work at
// either end costs the same whatever the length: the block keeps room in front of the items as
// well as behind them (see TStore).
#include <cstdint>
#include <memory>
#include <vector>

#include "xml/model/NodeTypes.h"

namespace xml {

class TNodePool;

class TNodeList {
 public:
  TNodeList() = default;
  ~TNodeList();
  TNodeList(const TNodeList&) = delete;
  TNodeList& operator=(const TNodeList&) = delete;

  int32_t Count() const { return FStore ? FStore->Count : 0; }
  // The item at Index; null when Index is negative or not below Count.
  TXmlNode* Items(int32_t Index) const {
    return Index >= 0 && Index < Count() ? Slots()[Index].get() : nullptr;
  }
  // Index of ANode, -1 when it is not an item.
  int32_t IndexOf(const TXmlNode* ANode) const;
  // The first item whose ElementType is AType, null when none.
  TXmlNode* ByType(TElementType AType) const;

  // Document order over the trees of the list: FindFirst is the first item, FindNext the node
  // after ANode (its first child, else the next sibling of it or of its nearest ancestor that
  // has one); null at the end.
  TXmlNode* FindFirst() const { return Items(0); }
  TXmlNode* FindNext(const TXmlNode* ANode) const;
  // The sibling after ANode: in its parent when it has one, else in this list. Raises EXmlError
  // "index must be >= 0" for a node without parent that is not an item of this list.
  TXmlNode* NextSiblingOf(const TXmlNode* ANode) const;
  // The last child of ANode's parent, or the last item of this list for a node without parent.
  TXmlNode* LastSiblingOf(const TXmlNode* ANode) const;

  // Changes. The list owns its items: Delete and Clear destroy them, Extract hands one back.
  // Index errors raise EListError and change nothing. The parent links of the items are the
  // business of the container that owns the list. The watches of the items' document hear of
  // every item gained and lost (TreeWatch.h), and may refuse a loss: nothing changes then.
  int32_t Add(std::unique_ptr<TXmlNode> ANode);
  void Insert(int32_t Index, std::unique_ptr<TXmlNode> ANode);
  void Delete(int32_t Index);
  std::unique_ptr<TXmlNode> Extract(int32_t Index);
  void Exchange(int32_t Index1, int32_t Index2);
  void Clear();
  // Takes the last item out without telling anyone: for tearing down the subtree of a node that
  // has left its tree, whose document may be gone. The list must not be empty.
  std::unique_ptr<TXmlNode> TakeLast();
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
  friend class TTreeRelease;  // lets go of whole trees with the blocks of their pool

  // The block behind a list: this header, then the slots of which the first Count hold items.
  // Lists are read far more often than changed, so the reads are inline and see only the header
  // and the slots after it.
  //
  // Items taken from the front leave room there: the header moves up one slot each time, over
  // the slot just emptied, and the number of slots it has moved (Front) is kept in the slot just
  // before it. A negative RoomField says that it has moved; the block then begins Front slots
  // before the header. An item put in at the front moves the header back into that room.
  struct TStore {
    // The header moves by one slot: 8 bytes in 64-bit builds, where it fills one, and 4 in
    // 32-bit builds, where it spans two.
    static constexpr size_t cSlot = sizeof(std::unique_ptr<TXmlNode>);
    // Room in front is kept only where the header is one slot; elsewhere items taken from the
    // front move the others down, as from the back half.
    static constexpr bool cKeepsFrontRoom = sizeof(int32_t) * 2 == cSlot;
    int32_t Count = 0;
    int32_t RoomField = 0;  // the slots from the first item on: Room, or ~Room when Front > 0

    std::unique_ptr<TXmlNode>* Slots() {
      return reinterpret_cast<std::unique_ptr<TXmlNode>*>(this + 1);
    }
    int32_t Room() const { return RoomField < 0 ? ~RoomField : RoomField; }
    int32_t Front() const;
    // The start of the block and its slot count, for releasing it.
    void* Block() { return reinterpret_cast<char*>(this) - Front() * cSlot; }
    int32_t Capacity() const { return Room() + Front(); }
    static size_t Bytes(int32_t ACapacity);
    static TStore* Allocate(int32_t ACapacity, TNodePool* APool);
    // Places a header at AWhere that has moved AFront slots up from the start of its block.
    static TStore* Place(void* AWhere, int32_t ACount, int32_t ARoom, int32_t AFront);
  };
  struct TStoreRelease {
    void operator()(TStore* AStore) const;
  };

  std::unique_ptr<TXmlNode>* Slots() const { return FStore ? FStore->Slots() : nullptr; }
  // Blocks come from APool (the pool of the items' document), or from the heap when it is null.
  void Reserve(int32_t ACapacity, TNodePool* APool);
  // Moves the block's contents into a new block of ACapacity slots with no room in front.
  void Reallocate(int32_t ACapacity, TNodePool* APool);
  // Inserts at Index, which is in the front half, using the room in front of the items.
  void InsertInFront(int32_t Index, std::unique_ptr<TXmlNode> ANode);
  void CheckIndex(int32_t Index, int32_t ALimit) const;

  std::unique_ptr<TStore, TStoreRelease> FStore;
};

}  // namespace xml
