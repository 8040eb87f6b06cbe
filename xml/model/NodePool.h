#pragma once
// Memory for the nodes of a document and their child lists. A parse creates a node for every
// element, attribute and text, hundreds of thousands for a large document; taking each from the
// heap and giving each back one by one costs more than reading the markup. A pool carves them
// out of large blocks and keeps what is given back for reuse.
//
// Every piece carries, just in front of it, the pool it came from (or null for the heap), so a
// node is deleted like any other object, whoever owns it then. A pool lives as long as its document
// or its last node, whichever goes later: a node taken out of the tree may outlive the document.
// Its blocks go back to the heap whenever its last node goes.
//
// While a document parses, or the library builds nodes for it in code, its pool is the current
// one of the thread (TNodePoolScope); nodes a caller creates itself come from the heap. A pool is
// used by one thread at a time, like its document.
//
// A document that is cleared or destroyed gives its pool's blocks back whole when its trees hold
// every piece the pool has handed out (TTreeRelease, TreeRelease.h); otherwise its nodes go one by
// one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace xml {

class TNodePool {
 public:
  // A pool with its owner's hold on it; the owner lets go with ReleaseOwner.
  static TNodePool* Create();
  TNodePool(const TNodePool&) = delete;
  TNodePool& operator=(const TNodePool&) = delete;

  // The owner is gone: the pool goes now, or with its last node.
  void ReleaseOwner();

  // ASize bytes for a node or a child list, with room for the pool link in front of them; from
  // the current pool of the thread when there is one, else from the heap.
  static void* Allocate(size_t ASize);
  // The same from APool, or from the heap when it is null.
  static void* AllocateIn(TNodePool* APool, size_t ASize);
  // Gives back what Allocate gave for ASize bytes.
  static void Free(void* P, size_t ASize) noexcept;
  // The pool a piece that Allocate gave came from; null for the heap.
  static TNodePool* PoolOf(const void* P) {
    return *reinterpret_cast<TNodePool* const*>(static_cast<const char*>(P) - sizeof(TNodePool*));
  }

  // Pieces taken from this pool and not yet given back.
  size_t LiveNodes() const { return FLive; }
  // Frees every block at once. Only for the owner, once nothing taken from the pool is used any
  // more (the pieces are not destroyed; see TTreeRelease).
  void ReleaseAll() noexcept;

 private:
  friend class TNodePoolScope;

  // Pooled sizes, node and link together, in steps of the link's size.
  static constexpr size_t cGranularity = sizeof(void*);
  static constexpr size_t cLargestPooled = 256;
  static constexpr size_t cClassCount = cLargestPooled / cGranularity + 1;
  static constexpr size_t cBlockSize = 64 * 1024;

  TNodePool() = default;
  ~TNodePool();
  void* Take(size_t AClass);
  void GiveBack(void* P, size_t AClass) noexcept;
  void ReleaseBlocks() noexcept;

  std::vector<void*> FBlocks;
  std::array<void*, cClassCount> FFree{};  // free lists, linked through the first word
  char* FCursor = nullptr;                 // the unused rest of the last block
  char* FEnd = nullptr;
  size_t FLive = 0;
  bool FOwned = true;
};

// Makes APool the thread's current pool for the lifetime of the scope (a parse), and restores
// the one before afterwards.
class TNodePoolScope {
 public:
  explicit TNodePoolScope(TNodePool* APool);
  ~TNodePoolScope();
  TNodePoolScope(const TNodePoolScope&) = delete;
  TNodePoolScope& operator=(const TNodePoolScope&) = delete;

 private:
  TNodePool* FPrevious;
};

}  // namespace xml
