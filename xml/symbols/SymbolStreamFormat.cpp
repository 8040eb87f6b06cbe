// The symbol table's stream format, also written record by record inside the binary form of a
// document: a count, then per symbol its style, its length and its bytes.
#include <cstring>

#include "xml/debug/Errors.h"
#include "xml/io/StreamFormatReading.h"
#include "xml/symbols/StringTable.h"
#include "xml/symbols/SymbolArena.h"
#include "xml/symbols/SymbolIndex.h"

namespace xml {

namespace {

constexpr size_t cMaxCardinalBytes = 5;  // 32 bits in groups of 7

size_t EncodeCardinal(uint32_t AValue, uint8_t* Out) {
  size_t N = 0;
  while (AValue >= 0x80) {
    Out[N++] = static_cast<uint8_t>(AValue | 0x80);
    AValue >>= 7;
  }
  Out[N++] = static_cast<uint8_t>(AValue);
  return N;
}

}  // namespace

uint32_t xmlStreamReadCardinal(TStream& S) {
  return detail::ReadCardinalGroups(S, [](uint8_t Byte) {
    // The fifth byte carries the top 4 bits and must end the number.
    if (Byte & 0x80) throw EFileFormatError("invalid cardinal: more than five bytes");
    if (Byte > 0x0F) throw EFileFormatError("invalid cardinal: value beyond 32 bits");
  });
}

void xmlStreamWriteCardinal(TStream& S, uint32_t AValue) {
  uint8_t Buffer[cMaxCardinalBytes];
  S.WriteBuffer(Buffer, static_cast<int32_t>(EncodeCardinal(AValue, Buffer)));
}

void xmlStreamWriteString(TStream& S, std::string_view AValue) {
  if (AValue.empty()) return;
  if (AValue.size() > static_cast<size_t>(INT32_MAX)) throw EWriteError("Stream write error");
  S.WriteBuffer(AValue.data(), static_cast<int32_t>(AValue.size()));
}

void TSymbolTable::SaveSymbol(TStream& S, uint32_t ASymbolID) {
  if (ASymbolID == 0) DoDebugOut(this, wsFail, "symbol ID <= 0");
  const TSymbol* Symbol = SymbolAt(static_cast<int64_t>(ASymbolID) - 1);
  uint8_t Header[2 * cMaxCardinalBytes];
  size_t N = EncodeCardinal(Symbol->SymbolStyle(), Header);
  N += EncodeCardinal(static_cast<uint32_t>(Symbol->CharCount()), Header + N);
  S.WriteBuffer(Header, static_cast<int32_t>(N));
  xmlStreamWriteString(S, Symbol->View());
}

void TSymbolTable::SaveToStream(TStream& S, int32_t ACount) {
  // Checked before the first byte: a count that the records do not follow would leave a
  // stream that cannot be read back.
  if (ACount < 0) throw EListError(ListIndexErrorMessage(ACount));
  if (ACount > SymbolCount()) throw EListError(ListIndexErrorMessage(SymbolCount()));
  xmlStreamWriteCardinal(S, static_cast<uint32_t>(ACount));
  for (int32_t ID = 1; ID <= ACount; ++ID) SaveSymbol(S, static_cast<uint32_t>(ID));
}

uint32_t TSymbolTable::LoadSymbol(TStream& S) {
  const uint32_t Style = xmlStreamReadCardinal(S);
  const uint32_t Length = xmlStreamReadCardinal(S);
  // A hostile length must not become an allocation: it can be no longer than what is left.
  detail::RequireBytes(S, Length);
  TSymbol* Symbol = NewSymbol(Style, static_cast<int32_t>(Length));
  try {
    S.ReadBuffer(Symbol->MutableFirst(), static_cast<int32_t>(Length));
  } catch (...) {
    FArena->DiscardLast(Symbol, sizeof(TSymbol) + Length);
    throw;
  }
  return AppendLoaded(Symbol);
}

uint32_t TSymbolTable::AppendSymbol(uint32_t ASymbolStyle, std::string_view AText) {
  if (AText.size() > static_cast<size_t>(INT32_MAX))
    throw EXmlError("string too long for a symbol");
  TSymbol* Symbol = NewSymbol(ASymbolStyle, static_cast<int32_t>(AText.size()));
  if (!AText.empty()) std::memcpy(Symbol->MutableFirst(), AText.data(), AText.size());
  return AppendLoaded(Symbol);
}

uint32_t TSymbolTable::AppendLoaded(TSymbol* ASymbol) {
  const size_t Footprint = sizeof(TSymbol) + static_cast<size_t>(ASymbol->CharCount());
  try {
    Append(ASymbol);
  } catch (...) {
    FArena->DiscardLast(ASymbol, Footprint);
    throw;
  }
  // An empty record names the empty string, which is never interned: it keeps its identifier
  // but is neither indexed nor a duplicate of anything.
  if (ASymbol->CharCount() == 0) return static_cast<uint32_t>(ASymbol->FID);

  uint64_t Hint = 0;
  if (FBySymbol->Find(ASymbol->View(), Hint)) {
    // The earlier symbol keeps answering AddString; this one is reachable by identifier only.
    DoDebugOut(this, wsFail, "duplicate symbol!");
  } else {
    try {
      FBySymbol->Insert(ASymbol, Hint);
    } catch (...) {
      FByID.pop_back();
      FArena->DiscardLast(ASymbol, Footprint);
      throw;
    }
  }
  return static_cast<uint32_t>(ASymbol->FID);
}

void TSymbolTable::LoadFromStream(TStream& S) {
  Clear();
  try {
    // No room is reserved for the announced count: records are appended as they are read, and
    // a count larger than the stream can hold stops at its end.
    const uint32_t Count = xmlStreamReadCardinal(S);
    for (uint32_t K = 0; K < Count; ++K) LoadSymbol(S);
  } catch (...) {
    // Identifiers from a half-read stream would name texts of nothing in particular.
    Clear();
    throw;
  }
}

// Files go through memory in one piece, so that the many small reads and writes of the records
// never reach the file system one by one.
void TSymbolTable::SaveToFile(const Utf8String& AFileName) {
  TFastMemStream Memory(4096);
  SaveToStream(Memory, SymbolCount());
  Memory.SaveToFile(AFileName);
}

void TSymbolTable::LoadFromFile(const Utf8String& AFileName) {
  TFastMemStream Memory(0);
  Memory.LoadFromFile(AFileName);
  LoadFromStream(Memory);
}

}  // namespace xml
