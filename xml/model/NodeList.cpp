#include "xml/model/NodeList.h"

#include <algorithm>
#include <new>
#include <utility>

#include "xml/debug/Errors.h"
#include "xml/model/Node.h"
#include "xml/model/NodePool.h"

namespace xml {

size_t TNodeList::TStore::Bytes(int32_t ACapacity) {
  return sizeof(TStore) + sizeof(std::unique_ptr<TXmlNode>) * static_cast<size_t>(ACapacity);
}

// Lists come from the node pool like their nodes: a parse makes one for every element.
TNodeList::TStore* TNodeList::TStore::Allocate(int32_t ACapacity) {
  TStore* Store = new (TNodePool::Allocate(Bytes(ACapacity))) TStore;
  Store->Capacity = ACapacity;
  return Store;
}

static_assert(sizeof(TNodeList::TIterator) == sizeof(void*));

void TNodeList::TStoreRelease::operator()(TStore* AStore) const {
  std::destroy_n(AStore->Slots(), AStore->Count);
  const size_t Bytes = TStore::Bytes(AStore->Capacity);
  AStore->~TStore();
  TNodePool::Free(AStore, Bytes);
}

TNodeList::~TNodeList() {
  Clear();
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

void TNodeList::Reserve(int32_t ACapacity) {
  if (FStore && ACapacity <= FStore->Capacity) return;
  std::unique_ptr<TStore, TStoreRelease> Grown(TStore::Allocate(ACapacity));
  if (FStore) {
    std::uninitialized_move_n(FStore->Slots(), FStore->Count, Grown->Slots());
    Grown->Count = FStore->Count;
  }
  FStore = std::move(Grown);  // the old block's slots are empty after the move
}

int32_t TNodeList::Add(std::unique_ptr<TXmlNode> ANode) {
  const int32_t Index = Count();
  Insert(Index, std::move(ANode));
  return Index;
}

void TNodeList::Insert(int32_t Index, std::unique_ptr<TXmlNode> ANode) {
  const int32_t N = Count();
  CheckIndex(Index, N);
  // Short lists are the rule (an element with an attribute and a text), long ones double.
  if (!FStore || N == FStore->Capacity) Reserve(N < 2 ? 2 : N * 2);
  std::unique_ptr<TXmlNode>* S = Slots();
  if (Index == N) {
    new (S + N) std::unique_ptr<TXmlNode>(std::move(ANode));
  } else {
    new (S + N) std::unique_ptr<TXmlNode>(std::move(S[N - 1]));
    std::move_backward(S + Index, S + N - 1, S + N);
    S[Index] = std::move(ANode);
  }
  ++FStore->Count;
}

std::unique_ptr<TXmlNode> TNodeList::Extract(int32_t Index) {
  const int32_t N = Count();
  CheckIndex(Index, N - 1);
  std::unique_ptr<TXmlNode>* S = Slots();
  std::unique_ptr<TXmlNode> Result = std::move(S[Index]);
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
  // Detach the block first: the items' destructors may look at nothing of this list then.
  std::unique_ptr<TStore, TStoreRelease> Store = std::move(FStore);
}

void TNodeList::Pack() {
  const int32_t N = Count();
  // One spare slot is not worth a new block: the allocator's granularity keeps it anyway.
  if (!FStore || FStore->Capacity - N < 2) return;
  if (N == 0) {
    FStore.reset();
    return;
  }
  std::unique_ptr<TStore, TStoreRelease> Packed(TStore::Allocate(N));
  std::uninitialized_move_n(FStore->Slots(), N, Packed->Slots());
  Packed->Count = N;
  FStore = std::move(Packed);
}

}  // namespace xml
