#include "xml/symbols/SymbolArena.h"

#include <algorithm>
#include <cstdint>

namespace xml {

namespace {

// Symbol headers hold 32-bit fields only; every allocation keeps that alignment for the next.
constexpr size_t cAlignment = alignof(int32_t);
// A small document should not pay for a large block; a large one should not pay a heap call
// per few thousand symbols.
constexpr size_t cFirstBlock = 4096;
constexpr size_t cLargestBlock = size_t{256} * 1024;
// Above this a text gets a block of its own instead of wasting the rest of a shared one.
constexpr size_t cOversized = cLargestBlock / 4;

size_t Aligned(size_t Size) {
  return (Size + cAlignment - 1) & ~(cAlignment - 1);
}

}  // namespace

void* TSymbolArena::Allocate(size_t Size) {
  Size = Aligned(Size);
  if (Size > cOversized) {
    FOversized.push_back({std::unique_ptr<std::byte[]>(new std::byte[Size]), Size});
    return FOversized.back().Memory.get();
  }
  if (FBlocks.empty() || FBlocks.back().Capacity - FUsed < Size) {
    const size_t Next =
        FBlocks.empty() ? cFirstBlock : std::min(FBlocks.back().Capacity * 2, cLargestBlock);
    const size_t Capacity = std::max(Next, Size);
    FBlocks.push_back({std::unique_ptr<std::byte[]>(new std::byte[Capacity]), Capacity});
    FUsed = 0;
  }
  std::byte* Result = FBlocks.back().Memory.get() + FUsed;
  FUsed += Size;
  return Result;
}

void TSymbolArena::DiscardLast(void* P, size_t Size) {
  Size = Aligned(Size);
  if (!FOversized.empty() && FOversized.back().Memory.get() == P) {
    FOversized.pop_back();
  } else if (!FBlocks.empty() && FUsed >= Size &&
             FBlocks.back().Memory.get() + (FUsed - Size) == P) {
    FUsed -= Size;
  }
}

void TSymbolArena::Release() {
  FBlocks.clear();
  FOversized.clear();
  FUsed = 0;
}

}  // namespace xml
