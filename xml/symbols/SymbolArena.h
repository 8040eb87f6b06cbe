#pragma once
// The memory of a symbol table's symbols: headers and texts are carved out of large blocks, so an
// interned string costs its bytes plus a 16-byte header, not a heap allocation of its own.
// Everything is released at once by Release.
#include <cstddef>
#include <memory>
#include <vector>

namespace xml {

class TSymbolArena {
 public:
  // Aligned for a symbol header. Size must be above 0.
  void* Allocate(size_t Size);
  // Gives back the most recent allocation (P, of Size bytes) when a symbol could not be completed.
  void DiscardLast(void* P, size_t Size);
  void Release();

 private:
  struct TBlock {
    std::unique_ptr<std::byte[]> Memory;
    size_t Capacity;
  };
  std::vector<TBlock> FBlocks;     // the last one is filled from FUsed on
  std::vector<TBlock> FOversized;  // one text each, too large to share a block
  size_t FUsed = 0;
};

}  // namespace xml
