#pragma once
// The one sort of the tree's lists: stable, and safe whatever the comparison answers.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace xml::detail {

// Sorts AItems so that ALess(later, earlier) holds for no two neighbours; items that ALess
// orders neither way keep their order. Runs are merged bottom-up through a buffer, without
// recursion. Each comparison only picks which of two items goes next, so a comparison that is
// no consistent order (a user's compare function may be anything) still leaves a permutation of
// the items, after O(n log n) comparisons.
template <class T, class TLess>
void StableSort(std::vector<T>& AItems, TLess ALess) {
  const size_t Count = AItems.size();
  if (Count < 2) return;
  std::vector<T> Buffer(Count);
  std::vector<T>* From = &AItems;
  std::vector<T>* To = &Buffer;
  for (size_t Width = 1; Width < Count; Width *= 2) {
    for (size_t Left = 0; Left < Count; Left += 2 * Width) {
      const size_t Middle = std::min(Left + Width, Count);
      const size_t End = std::min(Middle + Width, Count);
      size_t I = Left;
      size_t J = Middle;
      size_t K = Left;
      // The left run wins ties: that is what keeps equal items in order.
      while (I < Middle && J < End)
        (*To)[K++] = ALess((*From)[J], (*From)[I]) ? (*From)[J++] : (*From)[I++];
      while (I < Middle) (*To)[K++] = (*From)[I++];
      while (J < End) (*To)[K++] = (*From)[J++];
    }
    std::swap(From, To);
  }
  if (From != &AItems) AItems.swap(*From);
}

}  // namespace xml::detail
