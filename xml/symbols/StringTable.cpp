#include "xml/symbols/StringTable.h"

#include <cstring>
#include <new>

#include "xml/debug/Errors.h"
#include "xml/symbols/SymbolArena.h"
#include "xml/symbols/SymbolIndex.h"

namespace xml {

static_assert(sizeof(TSymbol) == 16, "a symbol header is paid once per interned string");
static_assert(alignof(TSymbol) <= alignof(int32_t), "the arena aligns for 32-bit fields only");

TSymbolTable::TSymbolTable(TComponent* AOwner, TSymbolIndexKind AIndexKind)
    : TDebugComponent(AOwner),
      FBySymbol(NewSymbolIndex(AIndexKind, FByID)),
      FArena(std::make_unique<TSymbolArena>()),
      FIndexKind(AIndexKind) {}

TSymbolTable::~TSymbolTable() = default;

void TSymbolTable::Clear() {
  FBySymbol->Clear();
  FByID.clear();
  FByID.shrink_to_fit();
  FArena->Release();
}

TSymbol* TSymbolTable::NewSymbol(uint32_t ASymbolStyle, int32_t ACharCount) {
  void* Memory = FArena->Allocate(sizeof(TSymbol) + static_cast<size_t>(ACharCount));
  return new (Memory) TSymbol(0, ASymbolStyle, ACharCount);
}

void TSymbolTable::Append(TSymbol* ASymbol) {
  if (FByID.size() >= static_cast<size_t>(INT32_MAX))
    throw EListError(ListIndexErrorMessage(static_cast<int64_t>(FByID.size())));
  FByID.push_back(ASymbol);
  ASymbol->FID = SymbolCount();
}

TSymbol* TSymbolTable::SymbolAt(int64_t Index) const {
  if (Index < 0 || Index >= static_cast<int64_t>(FByID.size()))
    throw EListError(ListIndexErrorMessage(Index));
  return FByID[static_cast<size_t>(Index)];
}

int32_t TSymbolTable::AddString(std::string_view S) {
  if (S.empty()) return 0;
  uint64_t Hint = 0;
  if (const TSymbol* Found = FBySymbol->Find(S, Hint)) return Found->FID;

  if (S.size() > static_cast<size_t>(INT32_MAX)) throw EXmlError("string too long for a symbol");
  TSymbol* Symbol = NewSymbol(0, static_cast<int32_t>(S.size()));
  std::memcpy(Symbol->MutableFirst(), S.data(), S.size());
  const size_t Footprint = sizeof(TSymbol) + S.size();
  try {
    Append(Symbol);
  } catch (...) {
    FArena->DiscardLast(Symbol, Footprint);
    throw;
  }
  try {
    FBySymbol->Insert(Symbol, Hint);
  } catch (...) {
    // Out of memory while indexing: take the symbol back so that no text is held unindexed.
    FByID.pop_back();
    FArena->DiscardLast(Symbol, Footprint);
    throw;
  }
  return Symbol->FID;
}

std::string_view TSymbolTable::UnknownStringView(int32_t ID) {
  if (ID > 0) DoDebugOut(this, wsWarn, "string ID not found");
  return {};
}

Utf8String TSymbolTable::GetString(int32_t ID) {
  return Utf8String(GetStringView(ID));
}

void TSymbolTable::ClearFrequency() {
  for (TSymbol* Symbol : FByID) Symbol->FFreq = 0;
}

void TSymbolTable::IncrementFrequency(int32_t ID) {
  TSymbol* Symbol = SymbolAt(static_cast<int64_t>(ID) - 1);
  if (Symbol->FFreq != UINT32_MAX) ++Symbol->FFreq;  // saturate rather than wrap to "unused"
}

namespace {

// Most used first. The binary form and ValueID show where this procedure leaves symbols of
// equal use, so it stays exactly this one, not just any sort by use: a Hoare partition around
// the middle item, whose index P follows the pivot when it is exchanged. The two parts do not
// overlap, so the order in which they are sorted changes nothing: the smaller part is recursed
// into and the larger one looped on, which bounds the stack depth on any input.
void QuickSortByFrequency(std::vector<TSymbol*>& Items, int32_t L, int32_t R) {
  // -1 when the item at X is used more often than the one at Y, +1 when less.
  auto Compare = [&Items](int32_t X, int32_t Y) {
    const uint32_t FX = Items[static_cast<size_t>(X)]->Freq();
    const uint32_t FY = Items[static_cast<size_t>(Y)]->Freq();
    return FX > FY ? -1 : FX < FY ? 1 : 0;
  };
  while (L < R) {
    int32_t I = L;
    int32_t J = R;
    int32_t P = L + (R - L) / 2;
    do {
      while (Compare(I, P) < 0) ++I;
      while (Compare(J, P) > 0) --J;
      if (I <= J) {
        std::swap(Items[static_cast<size_t>(I)], Items[static_cast<size_t>(J)]);
        if (P == I) {
          P = J;
        } else if (P == J) {
          P = I;
        }
        ++I;
        --J;
      }
    } while (I <= J);
    if (J - L < R - I) {
      if (L < J) QuickSortByFrequency(Items, L, J);
      L = I;
    } else {
      if (I < R) QuickSortByFrequency(Items, I, R);
      R = J;
    }
  }
}

}  // namespace

void TSymbolTable::SortByFrequency(std::vector<uint32_t>& ANewIDs) {
  if (ANewIDs.size() < FByID.size() + 1) ANewIDs.resize(FByID.size() + 1);
  if (!FByID.empty()) QuickSortByFrequency(FByID, 0, SymbolCount() - 1);

  FPluralSymbolCount = 0;
  while (FPluralSymbolCount < SymbolCount() &&
         FByID[static_cast<size_t>(FPluralSymbolCount)]->FFreq >= 2)
    ++FPluralSymbolCount;

  for (size_t I = 0; I < FByID.size(); ++I) {
    TSymbol* Symbol = FByID[I];
    ANewIDs[static_cast<size_t>(Symbol->FID)] = static_cast<uint32_t>(I + 1);
    Symbol->FID = static_cast<int32_t>(I + 1);
  }
  FBySymbol->Renumber(ANewIDs);
}

}  // namespace xml
