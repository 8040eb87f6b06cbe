#pragma once
// How a symbol table finds a text among its symbols. Two interchangeable ways that give the same
// identifiers: binary search in a list sorted by CompareSymbol, or a hash table.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "xml/symbols/StringTable.h"

namespace xml {

class TSymbolIndex {
 public:
  virtual ~TSymbolIndex() = default;

  // The indexed symbol with the text AText, or null. On a miss AHint records where the text
  // belongs, for an Insert that must follow before the index changes otherwise.
  virtual const TSymbol* Find(std::string_view AText, uint64_t& AHint) const = 0;
  // Adds a symbol whose text Find has just missed with this hint.
  virtual void Insert(const TSymbol* ASymbol, uint64_t AHint) = 0;
  // The table has given its symbols new identifiers: ANewIDs[old ID] is the new one.
  virtual void Renumber(const std::vector<uint32_t>& ANewIDs) = 0;
  virtual void Clear() = 0;
};

// AByID is the table's identifier array (identifier n at index n - 1); it must outlive the index.
std::unique_ptr<TSymbolIndex> NewSymbolIndex(TSymbolIndexKind AKind,
                                             const std::vector<TSymbol*>& AByID);

}  // namespace xml
