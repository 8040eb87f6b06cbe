#include "xml/model/NodeList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "xml/debug/Errors.h"
#include "xml/model/Node.h"
#include "xml/model/NodePool.h"
#include "xml/model/TreeRelease.h"
#include "xml/model/TreeWatch.h"

namespace xml {

size_t TNodeList::TStore::Bytes(int32_t ACapacity) {
  return sizeof(TStore) + sizeof(std::unique_ptr<TXmlNode>) * static_cast<size_t>(ACapacity);
}

// Lists come from the node pool like their nodes: a parse makes one for every element.
TNodeList::TStore* TNodeList::TStore::Allocate(int32_t ACapacity, TNodePool* APool) {
  return Place(TNodePool::AllocateIn(APool, Bytes(ACapacity)), 0, ACapacity, 0);
}

TNodeList::TStore* TNodeList::TStore::Place(void* AWhere, int32_t ACount, int32_t ARoom,
                                            int32_t AFront) {
  // The header is whole slots, and the count of slots it has moved fits in the one before it.
  static_assert(sizeof(TStore) % TStore::cSlot == 0);
  static_assert(sizeof(int32_t) <= TStore::cSlot);
  TStore* Store = new (AWhere) TStore;
  Store->Count = ACount;
  Store->RoomField = AFront > 0 ? ~ARoom : ARoom;
  if (AFront > 0)
    std::memcpy(reinterpret_cast<char*>(Store) - sizeof(AFront), &AFront, sizeof(AFront));
  return Store;
}

int32_t TNodeList::TStore::Front() const {
  if (RoomField >= 0) return 0;
  int32_t Front = 0;
  std::memcpy(&Front, reinterpret_cast<const char*>(this) - sizeof(Front), sizeof(Front));
  return Front;
}

static_assert(sizeof(TNodeList::TIterator) == sizeof(void*));

void TNodeList::TStoreRelease::operator()(TStore* AStore) const {
  std::destroy_n(AStore->Slots(), AStore->Count);
  void* Block = AStore->Block();
  const size_t Bytes = TStore::Bytes(AStore->Capacity());
  AStore->~TStore();
  TNodePool::Free(Block, Bytes);
}

// What a list still holds when it goes goes with it, without telling the watches: a container
// drains its list before, and the document clears its root list itself.
TNodeList::~TNodeList() {
  std::unique_ptr<TStore, TStoreRelease> Store = std::move(FStore);
}

int32_t TNodeList::IndexOf(const TXmlNode* ANode) const {
  const int32_t N = Count();
  const std::unique_ptr<TXmlNode>* S = Slots();
  for (int32_t I = 0; I < N; ++I)
    if (S[I].get() == ANode) return I;
  return -1;
}

TXmlNode* TNodeList::ByType(TElementType AType) const {
  for (TXmlNode* Node : *this)
    if (Node->ElementType() == AType) return Node;
  return nullptr;
}

TXmlNode* TNodeList::LastSiblingOf(const TXmlNode* ANode) const {
  if (!ANode) return nullptr;
  if (const TXmlNode* Parent = ANode->Parent()) return Parent->Nodes(Parent->NodeCount() - 1);
  return Items(Count() - 1);
}

TXmlNode* TNodeList::NextSiblingOf(const TXmlNode* ANode) const {
  if (!ANode) return nullptr;
  if (const TXmlNode* Parent = ANode->Parent()) {
    const int32_t Index = Parent->NodeIndexOf(ANode);
    if (Index < 0) throw EXmlError("index must be >= 0");
    return Parent->Nodes(Index + 1);
  }
  const int32_t Index = IndexOf(ANode);
  if (Index < 0) throw EXmlError("index must be >= 0");
  return Items(Index + 1);
}

TXmlNode* TNodeList::FindNext(const TXmlNode* ANode) const {
  if (!ANode) return nullptr;
  if (ANode->NodeCount() > 0) return ANode->Nodes(0);
  for (const TXmlNode* N = ANode; N; N = N->Parent())
    if (N != LastSiblingOf(N)) return NextSiblingOf(N);
  return nullptr;
}

void TNodeList::CheckIndex(int32_t Index, int32_t ALimit) const {
  if (Index < 0 || Index > ALimit) throw EListError(ListIndexErrorMessage(Index));
}

void TNodeList::Reallocate(int32_t ACapacity, TNodePool* APool) {
  std::unique_ptr<TStore, TStoreRelease> Moved(TStore::Allocate(ACapacity, APool));
  const int32_t N = Count();
  if (N > 0) std::uninitialized_move_n(FStore->Slots(), N, Moved->Slots());
  Moved->Count = N;
  FStore = std::move(Moved);  // the old block's slots are empty after the move
}

void TNodeList::Reserve(int32_t ACapacity, TNodePool* APool) {
  if (FStore && ACapacity <= FStore->Room()) return;
  Reallocate(ACapacity, APool);
}

int32_t TNodeList::Add(std::unique_ptr<TXmlNode> ANode) {
  const int32_t Index = Count();
  Insert(Index, std::move(ANode));
  return Index;
}

void TNodeList::Insert(int32_t Index, std::unique_ptr<TXmlNode> ANode) {
  const int32_t N = Count();
  CheckIndex(Index, N);
  if (FStore && FStore->Front() > 0 && Index <= N / 2) {
    TXmlNode& Node = *ANode;
    InsertInFront(Index, std::move(ANode));
    if (Node.Context().TreeWatch()) TTreeWatch::NoteAdded(Node);
    return;
  }
  // Short lists are the rule (an element with an attribute and a text), long ones double.
  if (!FStore || N == FStore->Room()) Reserve(N < 2 ? 2 : N * 2, ANode->Context().NodePool());
  TXmlNode& Node = *ANode;
  std::unique_ptr<TXmlNode>* S = Slots();
  if (Index == N) {
    new (S + N) std::unique_ptr<TXmlNode>(std::move(ANode));
  } else {
    new (S + N) std::unique_ptr<TXmlNode>(std::move(S[N - 1]));
    std::move_backward(S + Index, S + N - 1, S + N);
    S[Index] = std::move(ANode);
  }
  ++FStore->Count;
  if (Node.Context().TreeWatch()) TTreeWatch::NoteAdded(Node);
}

void TNodeList::InsertInFront(int32_t Index, std::unique_ptr<TXmlNode> ANode) {
  // The header moves one slot back; the slot it leaves becomes the first, and the items before
  // Index move one slot to the front.
  TStore* Old = FStore.release();
  const int32_t N = Old->Count;
  const int32_t Room = Old->Room();
  const int32_t Front = Old->Front();
  Old->~TStore();
  char* const NewHeader = reinterpret_cast<char*>(Old) - TStore::cSlot;
  // The new first slot: where the header began in 64-bit builds, its second half in 32-bit ones.
  std::unique_ptr<TXmlNode>* S =
      reinterpret_cast<std::unique_ptr<TXmlNode>*>(NewHeader + sizeof(TStore));
  if (Index == 0) {
    new (S) std::unique_ptr<TXmlNode>(std::move(ANode));
  } else {
    new (S) std::unique_ptr<TXmlNode>(std::move(S[1]));
    std::move(S + 2, S + Index + 1, S + 1);
    S[Index] = std::move(ANode);
  }
  FStore.reset(TStore::Place(NewHeader, N + 1, Room + 1, Front - 1));
}

std::unique_ptr<TXmlNode> TNodeList::Extract(int32_t Index) {
  const int32_t N = Count();
  CheckIndex(Index, N - 1);
  std::unique_ptr<TXmlNode>* S = Slots();
  TTreeWatch::NoteRemoving(*S[Index]);
  std::unique_ptr<TXmlNode> Result = std::move(S[Index]);
  if (TStore::cKeepsFrontRoom && Index < N / 2) {
    // The items before Index move one slot back, and the header follows them into the first
    // slot, which is empty now.
    const int32_t Room = FStore->Room();
    const int32_t Front = FStore->Front();
    std::move_backward(S, S + Index, S + Index + 1);
    std::destroy_at(S);
    TStore* Old = FStore.release();
    Old->~TStore();
    FStore.reset(
        TStore::Place(reinterpret_cast<char*>(Old) + TStore::cSlot, N - 1, Room - 1, Front + 1));
    return Result;
  }
  std::move(S + Index + 1, S + N, S + Index);
  std::destroy_at(S + N - 1);
  --FStore->Count;
  return Result;
}

void TNodeList::Delete(int32_t Index) {
  // The node is destroyed after it has left the list, so the list is consistent meanwhile.
  Extract(Index).reset();
}

void TNodeList::Exchange(int32_t Index1, int32_t Index2) {
  const int32_t N = Count();
  CheckIndex(Index1, N - 1);
  CheckIndex(Index2, N - 1);
  std::swap(Slots()[Index1], Slots()[Index2]);
}

void TNodeList::Clear() {
  if (Count() > 0) {
    for (TXmlNode* Node : *this) TTreeWatch::NoteRemoving(*Node);
    TNodeContext& Context = Items(0)->Context();
    TTreeWatch::NoteCleared(Context, *this);
    // A document's root nodes (they have no parent) may go with their pool's blocks.
    if (!Items(0)->Parent() && TTreeRelease::TryRelease(*this, Context)) return;
  }
  // Detach the block first: the items' destructors may look at nothing of this list then.
  std::unique_ptr<TStore, TStoreRelease> Store = std::move(FStore);
}

std::unique_ptr<TXmlNode> TNodeList::TakeLast() {
  std::unique_ptr<TXmlNode>* S = Slots();
  const int32_t Last = --FStore->Count;
  std::unique_ptr<TXmlNode> Result = std::move(S[Last]);
  std::destroy_at(S + Last);
  return Result;
}

void TNodeList::Pack() {
  const int32_t N = Count();
  // One spare slot is not worth a new block: the allocator's granularity keeps it anyway.
  if (!FStore || FStore->Capacity() - N < 2) return;
  if (N == 0) {
    FStore.reset();
    return;
  }
  Reallocate(N, TNodePool::PoolOf(FStore->Block()));
}

}  // namespace xml
