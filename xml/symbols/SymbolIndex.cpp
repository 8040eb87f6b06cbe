#include "xml/symbols/SymbolIndex.h"

#include <cstdint>
#include <cstring>

namespace xml {

namespace {

// Binary search in the list sorted by CompareSymbol; the hint is the insertion point.
class TSortedSymbolIndex final : public TSymbolIndex {
 public:
  const TSymbol* Find(std::string_view AText, uint64_t& AHint) const override {
    int32_t Index = 0;
    const bool Found = FList.Find(AText, Index);
    AHint = static_cast<uint64_t>(Index);
    return Found ? FList.Items(Index) : nullptr;
  }
  void Insert(const TSymbol* ASymbol, uint64_t AHint) override {
    FList.Insert(static_cast<int32_t>(AHint), ASymbol);
  }
  // The list holds the symbols themselves, whose order does not depend on identifiers.
  void Renumber(const std::vector<uint32_t>& /*ANewIDs*/) override {}
  void Clear() override { FList.Clear(); }

 private:
  TSymbolList FList;
};

// Open addressing with linear probing. A slot holds an identifier (0: empty) and the text's hash,
// which settles almost every mismatch without touching the symbol and lets the table grow
// without hashing the texts again. The hint is the hash.
class THashSymbolIndex final : public TSymbolIndex {
 public:
  explicit THashSymbolIndex(const std::vector<TSymbol*>& AByID) : FByID(AByID) {}

  const TSymbol* Find(std::string_view AText, uint64_t& AHint) const override {
    const uint32_t Hash = HashOf(AText);
    AHint = Hash;
    if (FSlots.empty()) return nullptr;
    for (size_t I = Hash & Mask();; I = (I + 1) & Mask()) {
      const TSlot& Slot = FSlots[I];
      if (Slot.ID == 0) return nullptr;
      if (Slot.Hash == Hash) {
        const TSymbol* Candidate = FByID[Slot.ID - 1];
        if (static_cast<size_t>(Candidate->CharCount()) == AText.size() &&
            SameBytes(Candidate->First(), AText.data(), AText.size()))
          return Candidate;
      }
    }
  }

  void Insert(const TSymbol* ASymbol, uint64_t AHint) override {
    // Grow at three quarters full: probe runs stay short and a free slot always exists.
    if ((FCount + 1) * 4 > FSlots.size() * 3) Grow();
    Place({static_cast<uint32_t>(ASymbol->ID()), static_cast<uint32_t>(AHint)});
    ++FCount;
  }

  void Renumber(const std::vector<uint32_t>& ANewIDs) override {
    for (TSlot& Slot : FSlots)
      if (Slot.ID != 0) Slot.ID = ANewIDs[Slot.ID];
  }

  void Clear() override {
    FSlots = {};
    FCount = 0;
  }

 private:
  struct TSlot {
    uint32_t ID;
    uint32_t Hash;
  };

  // Every name and value of a parsed document passes here, most of them a few bytes long:
  // whole 8-byte words are mixed in, and a short text is read in two overlapping loads.
  static uint32_t HashOf(std::string_view AText) {
    const char* P = AText.data();
    size_t N = AText.size();
    uint64_t H = 0x9E3779B97F4A7C15ULL * (N + 1);
    if (N >= 8) {
      const char* Last = P + N - 8;
      for (; P < Last; P += 8) H = Round(H, Load<uint64_t>(P));
      H = Round(H, Load<uint64_t>(Last));  // overlaps the last whole word when N % 8 != 0
    } else if (N >= 4) {
      H = Round(H, (uint64_t{Load<uint32_t>(P)} << 32) | Load<uint32_t>(P + N - 4));
    } else if (N > 0) {
      const auto Byte = [P](size_t I) { return uint64_t{static_cast<unsigned char>(P[I])}; };
      H = Round(H, (Byte(0) << 16) | (Byte(N >> 1) << 8) | Byte(N - 1));
    }
    H ^= H >> 33;
    H *= 0xFF51AFD7ED558CCDULL;
    H ^= H >> 33;
    return static_cast<uint32_t>(H);
  }
  // Most texts that match are names a few bytes long: compared in at most two overlapping loads
  // of each, without a call.
  static bool SameBytes(const char* A, const char* B, size_t N) {
    if (N >= 8) {
      if (N > 16) return std::memcmp(A, B, N) == 0;
      return ((Load<uint64_t>(A) ^ Load<uint64_t>(B)) |
              (Load<uint64_t>(A + N - 8) ^ Load<uint64_t>(B + N - 8))) == 0;
    }
    if (N >= 4)
      return ((Load<uint32_t>(A) ^ Load<uint32_t>(B)) |
              (Load<uint32_t>(A + N - 4) ^ Load<uint32_t>(B + N - 4))) == 0;
    for (size_t I = 0; I < N; ++I)
      if (A[I] != B[I]) return false;
    return true;
  }

  template <class T>
  static T Load(const char* P) {
    T Value;
    std::memcpy(&Value, P, sizeof Value);
    return Value;
  }
  static uint64_t Round(uint64_t H, uint64_t Word) {
    H = (H ^ Word) * 0xBF58476D1CE4E5B9ULL;
    return H ^ (H >> 31);
  }

  size_t Mask() const { return FSlots.size() - 1; }

  void Place(TSlot ASlot) {
    size_t I = ASlot.Hash & Mask();
    while (FSlots[I].ID != 0) I = (I + 1) & Mask();
    FSlots[I] = ASlot;
  }

  void Grow() {
    // Allocate first: if that fails the index is left as it was.
    std::vector<TSlot> Old(FSlots.empty() ? 64 : FSlots.size() * 2, TSlot{0, 0});
    FSlots.swap(Old);
    for (const TSlot& Slot : Old)
      if (Slot.ID != 0) Place(Slot);
  }

  const std::vector<TSymbol*>& FByID;
  std::vector<TSlot> FSlots;  // a power of two in size, or empty
  size_t FCount = 0;
};

}  // namespace

std::unique_ptr<TSymbolIndex> NewSymbolIndex(TSymbolIndexKind AKind,
                                             const std::vector<TSymbol*>& AByID) {
  if (AKind == ikSortedList) return std::make_unique<TSortedSymbolIndex>();
  return std::make_unique<THashSymbolIndex>(AByID);
}

}  // namespace xml
