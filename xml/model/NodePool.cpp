#include "xml/model/NodePool.h"

#include <cstdlib>
#include <new>

namespace xml {

namespace {

thread_local TNodePool* tCurrentPool = nullptr;

// The link in front of each node: the pool it came from, nil for the heap.
constexpr size_t cLinkSize = sizeof(TNodePool*);

// Under AddressSanitizer every node comes from the heap, so that the sanitizer still sees each
// node's lifetime instead of a pool's blocks.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool cPoolingEnabled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool cPoolingEnabled = false;
#else
constexpr bool cPoolingEnabled = true;
#endif
#else
constexpr bool cPoolingEnabled = true;
#endif

}  // namespace

bool TNodePool::PoolingEnabled() {
  return cPoolingEnabled;
}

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
  const size_t Total = ASize + cLinkSize;
  TNodePool* Pool = cPoolingEnabled ? tCurrentPool : nullptr;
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
  if (void* Free = FFree[AClass]) {
    FFree[AClass] = *static_cast<void**>(Free);
    ++FLive;
    return Free;
  }
  const size_t Bytes = AClass * cGranularity;
  if (static_cast<size_t>(FEnd - FCursor) < Bytes) {
    FBlocks.reserve(FBlocks.size() + 1);  // so that the push below cannot fail
    char* Block = static_cast<char*>(std::malloc(cBlockSize));
    if (!Block) throw std::bad_alloc();
    FBlocks.push_back(Block);
    FCursor = Block;
    FEnd = Block + cBlockSize;
  }
  void* Result = FCursor;
  FCursor += Bytes;
  ++FLive;
  return Result;
}

void TNodePool::GiveBack(void* P, size_t AClass) noexcept {
  *static_cast<void**>(P) = FFree[AClass];
  FFree[AClass] = P;
  if (--FLive > 0) return;
  // The last node went: an orphaned pool goes with it, an owned one gives its blocks back.
  if (!FOwned)
    delete this;
  else
    ReleaseBlocks();
}

void TNodePool::ReleaseBlocks() noexcept {
  for (void* Block : FBlocks) std::free(Block);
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
