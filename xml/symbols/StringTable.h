#pragma once
// The symbol table: every name and value of a document is interned here once as UTF-8 and the
// nodes keep only its 32-bit identifier. Identifiers are 1-based in insertion order; 0 always
// stands for the empty string, which is never stored.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "xml/base/Types.h"
#include "xml/debug/Debug.h"
#include "xml/io/Streams.h"

namespace xml {

class TSymbolArena;
class TSymbolIndex;

// One interned string. A document holds very many of them, so a symbol is a 16-byte header with
// its text stored inline right behind it, in memory owned by its table; it is created only by
// the table and is neither copied nor moved.
class TSymbol {
 public:
  TSymbol(const TSymbol&) = delete;
  TSymbol& operator=(const TSymbol&) = delete;

  int32_t ID() const { return FID; }
  uint32_t Freq() const { return FFreq; }
  uint32_t SymbolStyle() const { return FSymbolStyle; }
  // Length of the text in bytes, not characters.
  int32_t CharCount() const { return FCharCount; }
  // The text: exactly CharCount bytes, not terminated.
  const char* First() const { return reinterpret_cast<const char*>(this + 1); }
  std::string_view View() const { return {First(), static_cast<size_t>(FCharCount)}; }
  Utf8String AsString() const { return Utf8String(View()); }

 private:
  friend class TSymbolTable;
  TSymbol(int32_t AID, uint32_t ASymbolStyle, int32_t ACharCount)
      : FID(AID), FFreq(0), FSymbolStyle(ASymbolStyle), FCharCount(ACharCount) {}
  char* MutableFirst() { return reinterpret_cast<char*>(this + 1); }

  int32_t FID;            // index in the table's identifier order plus 1
  uint32_t FFreq;         // use count, for renumbering by frequency
  uint32_t FSymbolStyle;  // carried through the stream format; 0 for AddString
  int32_t FCharCount;
};

// The order of the sorted symbol list: shorter texts first, then by the bytes taken from the
// outside in (first, last, second, second-to-last, ...), unsigned. Not alphabetical; it only has
// to be a consistent total order that usually decides on the length or the first byte.
// Returns -1, 0 or +1.
int CompareSymbol(std::string_view A, std::string_view B);
int CompareSymbol(const TSymbol* A, const TSymbol* B);

// Symbols kept sorted by CompareSymbol; does not own them.
class TSymbolList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Raises EListError outside 0..Count-1.
  const TSymbol* Items(int32_t Index) const;

  // Binary search. True with Index at the equal symbol, or false with Index at the place where
  // the symbol would be inserted.
  bool Find(std::string_view AText, int32_t& Index) const;
  bool Find(const TSymbol* ASymbol, int32_t& Index) const { return Find(ASymbol->View(), Index); }

  // Raises EListError outside 0..Count.
  void Insert(int32_t Index, const TSymbol* ASymbol);
  void Clear() { FItems.clear(); }

 private:
  std::vector<const TSymbol*> FItems;
};

// How the table finds a text among its symbols. Both give the same identifiers; the hash table
// is the faster one on real documents (see bench/SymbolTableBench.cpp).
enum TSymbolIndexKind : uint8_t {
  ikSortedList,  // binary search in a TSymbolList
  ikHashTable,   // open addressing over the identifiers
};
inline constexpr TSymbolIndexKind cDefaultSymbolIndex = ikHashTable;

class TSymbolTable : public TDebugComponent {
 public:
  explicit TSymbolTable(TComponent* AOwner = nullptr,
                        TSymbolIndexKind AIndexKind = cDefaultSymbolIndex);
  ~TSymbolTable() override;
  const char* ClassName() const override { return "TSymbolTable"; }

  // Forgets every symbol: all identifiers handed out so far become invalid.
  // PluralSymbolCount is left as it was.
  void Clear();

  // The identifier of S, interning it if new; 0 for the empty string.
  int32_t AddString(std::string_view S);
  // The text of ID; empty for ID <= 0, and empty with a warning for an unknown ID.
  Utf8String GetString(int32_t ID);
  // As GetString without a copy; the view lives until the table is cleared or reloaded.
  // Inline for the known identifiers, which writers look up once per name and value.
  std::string_view GetStringView(int32_t ID) {
    if (ID > 0 && ID <= SymbolCount()) return FByID[static_cast<size_t>(ID - 1)]->View();
    return UnknownStringView(ID);
  }

  int32_t SymbolCount() const { return static_cast<int32_t>(FByID.size()); }
  // How many leading symbols the last SortByFrequency found used more than once.
  int32_t PluralSymbolCount() const { return FPluralSymbolCount; }
  TSymbolIndexKind IndexKind() const { return FIndexKind; }
  // The symbol of identifier ID; EListError outside 1..SymbolCount.
  const TSymbol* Symbols(int32_t ID) const { return SymbolAt(static_cast<int64_t>(ID) - 1); }

  void ClearFrequency();
  // Raises EListError for an ID outside 1..SymbolCount.
  void IncrementFrequency(int32_t ID);
  // Renumbers by descending frequency. ANewIDs[old ID] receives the new ID; it is grown to
  // SymbolCount + 1 entries if shorter, and entry 0 is left alone.
  void SortByFrequency(std::vector<uint32_t>& ANewIDs);

  // The stream format: a cardinal count, then per symbol its style and length as cardinals
  // followed by its bytes. A truncated stream raises EReadError, a malformed cardinal
  // EFileFormatError.
  // Replaces the content; a failed load leaves the table empty.
  void LoadFromStream(TStream& S);
  void LoadFromFile(const Utf8String& AFileName);
  // Appends one record as the next identifier and returns it.
  uint32_t LoadSymbol(TStream& S);
  // The same for a record already read: appends AText with its style as the next identifier,
  // also when the text is there already ("duplicate symbol!" at wsFail), and returns it.
  uint32_t AppendSymbol(uint32_t ASymbolStyle, std::string_view AText);
  // Writes the first ACount symbols; EListError if there are fewer, or ACount is negative.
  void SaveToStream(TStream& S, int32_t ACount);
  void SaveToFile(const Utf8String& AFileName);
  void SaveSymbol(TStream& S, uint32_t ASymbolID);

 private:
  TSymbol* NewSymbol(uint32_t ASymbolStyle, int32_t ACharCount);
  TSymbol* SymbolAt(int64_t Index) const;  // EListError outside FByID
  // GetStringView of an identifier with no symbol: empty, with a warning past the last one.
  std::string_view UnknownStringView(int32_t ID);
  void Append(TSymbol* ASymbol);
  // Appends a symbol whose text is filled in and indexes it unless its text is there already;
  // on failure the symbol is given back to the arena.
  uint32_t AppendLoaded(TSymbol* ASymbol);

  std::vector<TSymbol*> FByID;  // identifier n at index n - 1; the memory is FArena's
  std::unique_ptr<TSymbolIndex> FBySymbol;
  std::unique_ptr<TSymbolArena> FArena;
  int32_t FPluralSymbolCount = 0;
  TSymbolIndexKind FIndexKind;
};

// Cardinals: unsigned 32-bit numbers in groups of 7 bits, least significant first, the top bit
// of each byte set when another follows. Reading raises EReadError at the end of the stream and
// EFileFormatError for more than five bytes or a value beyond 32 bits.
uint32_t xmlStreamReadCardinal(TStream& S);
void xmlStreamWriteCardinal(TStream& S, uint32_t AValue);
// The raw bytes; nothing at all for the empty string.
void xmlStreamWriteString(TStream& S, std::string_view AValue);

}  // namespace xml
