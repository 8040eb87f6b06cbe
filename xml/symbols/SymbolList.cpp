#include "xml/debug/Errors.h"
#include "xml/symbols/StringTable.h"

namespace xml {

namespace {

int CompareBytes(unsigned char A, unsigned char B) {
  return A < B ? -1 : 1;
}

}  // namespace

int CompareSymbol(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
  const size_t N = A.size();
  if (N == 0) return 0;  // two empty texts; there is no first byte to look at
  const auto* PA = reinterpret_cast<const unsigned char*>(A.data());
  const auto* PB = reinterpret_cast<const unsigned char*>(B.data());
  if (PA[0] != PB[0]) return CompareBytes(PA[0], PB[0]);
  // Texts of one length tend to share a prefix (attribute names, numbered values), so the back
  // is consulted before the middle: last, second, second-to-last, third, ...
  size_t Front = 1;
  size_t Back = N - 1;
  while (Front <= Back) {
    if (PA[Back] != PB[Back]) return CompareBytes(PA[Back], PB[Back]);
    if (Front == Back) break;
    if (PA[Front] != PB[Front]) return CompareBytes(PA[Front], PB[Front]);
    ++Front;
    --Back;
  }
  return 0;
}

int CompareSymbol(const TSymbol* A, const TSymbol* B) {
  return CompareSymbol(A->View(), B->View());
}

const TSymbol* TSymbolList::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(ListIndexErrorMessage(Index));
  return FItems[static_cast<size_t>(Index)];
}

bool TSymbolList::Find(std::string_view AText, int32_t& Index) const {
  size_t Low = 0;
  size_t High = FItems.size();
  while (Low < High) {
    const size_t Mid = (Low + High) / 2;
    const int Order = CompareSymbol(FItems[Mid]->View(), AText);
    if (Order < 0) {
      Low = Mid + 1;
    } else if (Order > 0) {
      High = Mid;
    } else {
      Index = static_cast<int32_t>(Mid);
      return true;
    }
  }
  Index = static_cast<int32_t>(Low);
  return false;
}

void TSymbolList::Insert(int32_t Index, const TSymbol* ASymbol) {
  if (Index < 0 || Index > Count()) throw EListError(ListIndexErrorMessage(Index));
  FItems.insert(FItems.begin() + Index, ASymbol);
}

}  // namespace xml
