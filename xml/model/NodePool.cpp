#include "xml/model/NodePool.h"

#include <new>

namespace xml {

namespace {

thread_local TNodePool* tCurrentPool = nullptr;

// The link in front of each node: the pool it came from, null for the heap.
constexpr size_t cLinkSize = sizeof(TNodePool*);

// Under AddressSanitizer the pieces a pool holds in reserve are poisoned, so that a node used
// after it was deleted is caught as it would be on the heap.
#if defined(__SANITIZE_ADDRESS__)
#define QV_POOL_WITH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_POOL_WITH_ASAN 1
#endif
#endif

#if defined(QV_POOL_WITH_ASAN)
extern "C" void __asan_poison_memory_region(void const volatile* Addr, size_t Size);
extern "C" void __asan_unpoison_memory_region(void const volatile* Addr, size_t Size);
void Poison(void* P, size_t Size) {
  __asan_poison_memory_region(P, Size);
}
void Unpoison(void* P, size_t Size) {
  __asan_unpoison_memory_region(P, Size);
}
#else
void Poison(void*, size_t) {}
void Unpoison(void*, size_t) {}
#endif

}  // namespace

TNodePool* TNodePool::Create() {
  return new TNodePool();
}

TNodePool::~TNodePool() {
  ReleaseBlocks();
}

void TNodePool::ReleaseOwner() {
  FOwned = false;
  if (FLive == 0) delete this;
}

void* TNodePool::Allocate(size_t ASize) {
  return AllocateIn(tCurrentPool, ASize);
}

void* TNodePool::AllocateIn(TNodePool* APool, size_t ASize) {
  const size_t Total = ASize + cLinkSize;
  TNodePool* Pool = APool;
  void* Block;
  if (Pool && Total <= cLargestPooled) {
    Block = Pool->Take((Total + cGranularity - 1) / cGranularity);
  } else {
    Block = ::operator new(Total);
    Pool = nullptr;
  }
  *static_cast<TNodePool**>(Block) = Pool;
  return static_cast<char*>(Block) + cLinkSize;
}

void TNodePool::Free(void* P, size_t ASize) noexcept {
  if (!P) return;
  char* Block = static_cast<char*>(P) - cLinkSize;
  TNodePool* Pool = *reinterpret_cast<TNodePool**>(Block);
  const size_t Total = ASize + cLinkSize;
  if (Pool)
    Pool->GiveBack(Block, (Total + cGranularity - 1) / cGranularity);
  else
    ::operator delete(Block, Total);
}

void* TNodePool::Take(size_t AClass) {
  const size_t Bytes = AClass * cGranularity;
  if (void* Free = FFree[AClass]) {
    Unpoison(Free, Bytes);
    FFree[AClass] = *static_cast<void**>(Free);
    ++FLive;
    return Free;
  }
  if (static_cast<size_t>(FEnd - FCursor) < Bytes) {
    // Room first, so that the push below cannot fail once the block is made.
    if (FBlocks.size() == FBlocks.capacity()) FBlocks.reserve(FBlocks.size() * 2 + 8);
    // Through operator new, like the nodes from the heap, so that a count of a program's
    // allocations sees these too.
    char* Block = static_cast<char*>(::operator new(cBlockSize));
    Poison(Block, cBlockSize);
    FBlocks.push_back(Block);
    FCursor = Block;
    FEnd = Block + cBlockSize;
  }
  void* Result = FCursor;
  Unpoison(Result, Bytes);
  FCursor += Bytes;
  ++FLive;
  return Result;
}

void TNodePool::GiveBack(void* P, size_t AClass) noexcept {
  *static_cast<void**>(P) = FFree[AClass];
  FFree[AClass] = P;
  Poison(P, AClass * cGranularity);
  if (--FLive > 0) return;
  // The last node went: an orphaned pool goes with it, an owned one gives its blocks back.
  if (!FOwned)
    delete this;
  else
    ReleaseBlocks();
}

void TNodePool::ReleaseAll() noexcept {
  FLive = 0;
  ReleaseBlocks();
}

void TNodePool::ReleaseBlocks() noexcept {
  for (void* Block : FBlocks) {
    Unpoison(Block, cBlockSize);
    ::operator delete(Block, cBlockSize);
  }
  FBlocks.clear();
  FFree.fill(nullptr);
  FCursor = FEnd = nullptr;
}

TNodePoolScope::TNodePoolScope(TNodePool* APool) : FPrevious(tCurrentPool) {
  tCurrentPool = APool;
}

TNodePoolScope::~TNodePoolScope() {
  tCurrentPool = FPrevious;
}

}  // namespace xml
