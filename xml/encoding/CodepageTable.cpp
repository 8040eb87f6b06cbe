#include "xml/encoding/CodepageTable.h"

#include <atomic>
#include <memory>

#include "xml/encoding/EncodingPlatform.h"

namespace xml::detail {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void FillUnknown(TCodepageTable& Table) {
  Table.MultiByte = false;
  for (int B = 0; B < 256; ++B) Table.Decode[B] = B < 0x80 ? char16_t(B) : kReplacement;
  for (uint8_t& Byte : Table.Encode) Byte = 0;
}

const TCodepageTable& UnknownTable() {
  static const std::unique_ptr<TCodepageTable> Table = [] {
    auto T = std::make_unique<TCodepageTable>();
    FillUnknown(*T);
    return T;
  }();
  return *Table;
}

// A byte the page leaves undefined is kept, not lost: it reads as a character no byte of the page
// stands for, which writes back as the byte.
void GiveUndefinedBytesAStandIn(TCodepageTable& Table) {
  for (int B = 0x80; B < 256; ++B) {
    if (Table.Decode[B] != kReplacement) continue;
    const auto StandIn = static_cast<char16_t>(B < 0xA0 ? B : 0xF700 + B);
    if (Table.Encode[StandIn] != 0) continue;  // the page has that character elsewhere
    Table.Decode[B] = StandIn;
    Table.Encode[StandIn] = uint8_t(B);
  }
}

// The encode direction is the inverse of the decode direction, so a character converts only
// when some byte of the code page round-trips to it; neither platform's "best fit" guesses
// (which would silently turn one letter into another) take part, and both platforms agree.
std::unique_ptr<TCodepageTable> BuildTable(int32_t Codepage) {
  auto Table = std::make_unique<TCodepageTable>();
  Table->MultiByte = PlatformHasMultiByteCodepage(Codepage);
  if (!PlatformDecodeCodepage(Codepage, Table->Decode)) return nullptr;
  for (uint8_t& Byte : Table->Encode) Byte = 0;
  for (int B = 1; B < 256; ++B) {
    const char16_t Unit = Table->Decode[B];
    // ASCII units are copied by the converters; U+FFFD stands for "undefined", not a character.
    if (Unit < 0x80 || Unit == kReplacement) continue;
    if (Table->Encode[Unit] == 0) Table->Encode[Unit] = uint8_t(B);  // lowest byte wins
  }
  // In a multi-byte page an "undefined" byte is mostly the start of a longer character.
  if (!Table->MultiByte) GiveUndefinedBytesAStandIn(*Table);
  return Table;
}

}  // namespace

const TCodepageTable& CodepageTable(int32_t Codepage) {
  // Code page identifiers are 16-bit; anything else is unknown without asking the platform.
  if (Codepage < 0 || Codepage > 0xFFFF) return UnknownTable();

  // One slot per possible code page, so a lookup is a single load. Untouched slots are zero
  // pages the system never backs with memory. Atomics rather than a mutex: they work with
  // every threading model of the cross compilers. Tables are never freed; they live as long as
  // the process, like the constant tables beside them.
  static std::atomic<const TCodepageTable*> Slots[0x10000];
  std::atomic<const TCodepageTable*>& Slot = Slots[Codepage];
  if (const TCodepageTable* Known = Slot.load(std::memory_order_acquire)) return *Known;

  std::unique_ptr<TCodepageTable> Built = BuildTable(Codepage);
  // An unknown code page is remembered too, so the platform is asked only once.
  const TCodepageTable* Fresh = Built ? Built.get() : &UnknownTable();
  const TCodepageTable* Expected = nullptr;
  if (Slot.compare_exchange_strong(Expected, Fresh, std::memory_order_acq_rel)) {
    Built.release();  // now owned by the slot for the rest of the process
    return *Fresh;
  }
  return *Expected;  // another thread got there first; its table is the same
}

}  // namespace xml::detail
