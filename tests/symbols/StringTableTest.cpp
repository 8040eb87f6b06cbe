/*
 * Tests TSymbolTable under both index kinds, which must hand out identical identifiers. Texts get
 * identifiers from 1 in insertion order, while the empty text always maps to 0 and is never
 * stored. Use counts feed SortByFrequency, which renumbers the symbols, reports old-to-new numbers
 * through a vector and sets the count of symbols used at least twice. Messages from the table
 * climb to a TMessageLog owner, where the tests read them. Further tests check CompareSymbol's
 * length-first, outside-in order and the TSymbolList that keeps symbols in that order.
 */
#include "xml/symbols/StringTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/MessageLog.h"
#include "xml/debug/Errors.h"

namespace xml {
namespace {

// "s17" and the like. Built by appending: GCC 12 at -O3 reports a false overlap (-Wrestrict) on
// "literal" + std::string.
Utf8String Numbered(const char* APrefix, int AN) {
  return Utf8String(APrefix).append(std::to_string(AN));
}

// Both ways of finding a text must hand out the same identifiers, so every behaviour is
// checked on both.
class SymbolTable : public ::testing::TestWithParam<TSymbolIndexKind> {
 protected:
  // The index kind comes from the suite parameter, so each TEST_P body runs once per kind.
  SymbolTable() : Table(&Owner, GetParam()) {}

  TMessageLog Owner;  // the document's place: the table's messages climb to it
  TSymbolTable Table;
  // Refers into Owner's log, so it must be declared after Owner and is valid only while the
  // fixture lives.
  std::vector<TLoggedMessage>& Messages = Owner.Messages;
};

// The lambda turns each parameter into a readable suffix for the test names.
INSTANTIATE_TEST_SUITE_P(BothIndexes, SymbolTable, ::testing::Values(ikSortedList, ikHashTable),
                         [](const auto& Info) {
                           return Info.param == ikSortedList ? "SortedList" : "HashTable";
                         });

TEST_P(SymbolTable, InternsInInsertionOrderAndNeverStoresTheEmptyString) {
  EXPECT_EQ(Table.IndexKind(), GetParam());
  // The empty text answers 0 without adding anything, as the count of 0 shows.
  EXPECT_EQ(Table.AddString(""), 0);
  EXPECT_EQ(Table.SymbolCount(), 0);
  EXPECT_EQ(Table.AddString("b"), 1);
  EXPECT_EQ(Table.AddString("a"), 2);
  EXPECT_EQ(Table.AddString("b"), 1);
  EXPECT_EQ(Table.AddString("B"), 3);                     // letter case makes a different symbol
  // Lengths are kept, so texts that differ only after an embedded zero byte stay apart.
  EXPECT_EQ(Table.AddString(std::string("a\0b", 3)), 4);  // text, not a C string
  EXPECT_EQ(Table.AddString(std::string("a\0c", 3)), 5);
  EXPECT_EQ(Table.SymbolCount(), 5);

  EXPECT_EQ(Table.GetString(1), "b");
  EXPECT_EQ(Table.GetString(3), "B");
  EXPECT_EQ(Table.GetStringView(4), std::string_view("a\0b", 3));
  // Zero and negative identifiers read as empty and raise no message, as the empty log at the end
  // shows.
  for (int32_t ID : {0, -5, INT32_MIN}) EXPECT_EQ(Table.GetString(ID), "") << ID;
  EXPECT_TRUE(Messages.empty());
}

TEST_P(SymbolTable, UnknownIdentifierWarnsAndReadsEmpty) {
  Table.AddString("a");
  Table.AddString("bc");
  // With two symbols, 3 is past the end; unlike 0 or negatives, this case warns.
  EXPECT_EQ(Table.GetString(3), "");
  EXPECT_EQ(Table.GetStringView(INT32_MAX), "");
  ASSERT_EQ(Messages.size(), 2u);
  for (const TLoggedMessage& M : Messages) {
    EXPECT_EQ(M.Sender, &Table);
    EXPECT_EQ(M.Style, wsWarn);
    EXPECT_EQ(M.Text, "string ID not found");
  }
  EXPECT_EQ(Table.SymbolCount(), 2);
}

// A std::map models the table: a text not yet seen gets size()+1, a known one keeps its number,
// and every AddString must agree.
TEST_P(SymbolTable, AgreesWithAPlainMapOnAMixedWorkload) {
  // Prefixes, case variants, bytes above 127, equal lengths that differ only in the middle,
  // and texts long enough to need memory of their own.
  std::mt19937 Random(7);
  std::vector<std::string> Pool;
  for (int I = 0; I < 3000; ++I) {
    std::string S(1 + Random() % 12, 'x');
    // Each character comes from an 8-byte alphabet, which includes one byte above 127 and a zero
    // byte, so short texts collide often.
    for (char& C : S) C = static_cast<char>("aAbB\x80\xff\0-"[Random() % 8]);
    Pool.push_back(S);
  }
  // Two very long texts differ only in their last byte, so the comparison has to read them to the
  // end.
  Pool.push_back(std::string(200000, 'L'));
  Pool.push_back(std::string(200000, 'L') + "!");
  Pool.push_back(std::string(70000, 'M'));

  std::map<std::string, int32_t> Expected;
  for (int I = 0; I < 20000; ++I) {
    const std::string& S = Pool[Random() % Pool.size()];
    const int32_t Next = static_cast<int32_t>(Expected.size()) + 1;
    const int32_t Want = Expected.emplace(S, Next).first->second;
    ASSERT_EQ(Table.AddString(S), Want);
  }
  ASSERT_EQ(Table.SymbolCount(), static_cast<int32_t>(Expected.size()));
  for (const auto& [Text, ID] : Expected) ASSERT_EQ(Table.GetString(ID), Text);
}

TEST_P(SymbolTable, ClearForgetsSymbolsButKeepsThePluralCount) {
  // "x" is used twice and "y" once, so only "x" counts as plural.
  for (const char* S : {"x", "y", "x"}) Table.IncrementFrequency(Table.AddString(S));
  std::vector<uint32_t> NewIDs;
  Table.SortByFrequency(NewIDs);
  ASSERT_EQ(Table.PluralSymbolCount(), 1);

  // Clear resets symbols and numbering but not the plural count, which SortByFrequency sets.
  Table.Clear();
  EXPECT_EQ(Table.SymbolCount(), 0);
  EXPECT_EQ(Table.PluralSymbolCount(), 1);
  EXPECT_EQ(Table.AddString("y"), 1);
  EXPECT_EQ(Table.AddString("x"), 2);
  EXPECT_EQ(Table.GetString(2), "x");
}

TEST_P(SymbolTable, FrequencyOfAnUnknownIdentifierIsAListError) {
  Table.AddString("a");
  Table.AddString("b");
  // With two symbols, 0, -1 and 3 all lie outside 1..2.
  for (int32_t ID : {0, -1, 3}) EXPECT_THROW(Table.IncrementFrequency(ID), EListError) << ID;
}

// Sets the use counts of freshly added symbols 1..n.
void AddWithFrequencies(TSymbolTable& Table, const std::vector<std::pair<const char*, int>>& Uses) {
  for (const auto& [Text, Count] : Uses) {
    const int32_t ID = Table.AddString(Text);
    for (int I = 0; I < Count; ++I) Table.IncrementFrequency(ID);
  }
}

// Uses x=1, y=3, z=2, so the new order is y, z, x.
TEST_P(SymbolTable, SortByFrequencyRenumbersMostUsedFirst) {
  AddWithFrequencies(Table, {{"x", 1}, {"y", 3}, {"z", 2}});
  std::vector<uint32_t> NewIDs(4, 99);
  Table.SortByFrequency(NewIDs);
  // NewIDs is indexed by old number: old 1 (x) becomes 3, old 2 (y) becomes 1, old 3 (z) becomes
  // 2.
  EXPECT_EQ(NewIDs, (std::vector<uint32_t>{99, 3, 1, 2}));  // entry 0 is not touched
  // y (3 uses) and z (2 uses) are plural; x with one use is not.
  EXPECT_EQ(Table.PluralSymbolCount(), 2);
  EXPECT_EQ(Table.GetString(1), "y");
  EXPECT_EQ(Table.GetString(2), "z");
  EXPECT_EQ(Table.GetString(3), "x");
  // The lookup follows the new numbers.
  EXPECT_EQ(Table.AddString("x"), 3);
  EXPECT_EQ(Table.AddString("y"), 1);
  // A new text still takes the next number after the renumbered ones.
  EXPECT_EQ(Table.AddString("w"), 4);
}

// The binary form writes symbols in the order the sort leaves them, ties included, so the
// unstable order of equal counts is part of the output.
TEST_P(SymbolTable, SortByFrequencyLeavesTiesWhereItsQuicksortPutsThem) {
  struct TCase {
    std::vector<std::pair<const char*, int>> Uses;
    std::vector<const char*> Order;
  };
  // Each case lists the use counts in insertion order and the order the sort must leave; for
  // example, two equal counts come out reversed.
  const TCase Cases[] = {
      {{{"a", 1}, {"b", 1}}, {"b", "a"}},
      {{{"a", 1}, {"b", 1}, {"c", 1}}, {"c", "b", "a"}},
      {{{"a", 4}, {"b", 4}, {"c", 4}, {"d", 4}}, {"c", "d", "a", "b"}},
      {{{"a", 0}, {"b", 2}, {"c", 0}, {"d", 2}, {"e", 1}}, {"d", "b", "e", "a", "c"}},
  };
  for (const TCase& Case : Cases) {
    // Clear restarts numbering, so each case's symbols are numbered from 1 again.
    Table.Clear();
    AddWithFrequencies(Table, Case.Uses);
    std::vector<uint32_t> NewIDs;
    Table.SortByFrequency(NewIDs);
    std::vector<std::string> Got;
    for (int32_t ID = 1; ID <= Table.SymbolCount(); ++ID) Got.push_back(Table.GetString(ID));
    EXPECT_EQ(Got, std::vector<std::string>(Case.Order.begin(), Case.Order.end()));
  }
}

// 5000 symbols with 0 to 5 uses each: the sort must be a one-to-one renumbering that both lookups
// follow.
TEST_P(SymbolTable, SortByFrequencyIsAPermutationThatKeepsLookupsRight) {
  std::mt19937 Random(11);
  const int Count = 5000;
  for (int I = 0; I < Count; ++I) {
    const int32_t ID = Table.AddString(Numbered("s", I));
    const int Uses = static_cast<int>(Random() % 6);  // many ties, some unused
    for (int U = 0; U < Uses; ++U) Table.IncrementFrequency(ID);
  }
  std::vector<uint32_t> NewIDs;  // too short: the table grows it
  Table.SortByFrequency(NewIDs);
  ASSERT_EQ(NewIDs.size(), static_cast<size_t>(Count + 1));

  std::vector<bool> Seen(Count + 1);
  for (int Old = 1; Old <= Count; ++Old) {
    const uint32_t New = NewIDs[static_cast<size_t>(Old)];
    // Seen catches two old numbers mapped to the same new one.
    ASSERT_TRUE(New >= 1 && New <= static_cast<uint32_t>(Count) && !Seen[New]) << Old;
    Seen[New] = true;
    EXPECT_EQ(Table.GetString(static_cast<int32_t>(New)), Numbered("s", Old - 1));
    EXPECT_EQ(Table.AddString(Numbered("s", Old - 1)), static_cast<int32_t>(New));
  }
}

// Checks that counts do not rise along the new numbering and that the plural count equals the
// number of symbols used at least twice.
TEST_P(SymbolTable, SortByFrequencyOrdersCountsDescending) {
  std::mt19937 Random(5);
  std::vector<int> Uses;
  for (int I = 0; I < 2000; ++I) {
    Uses.push_back(static_cast<int>(Random() % 40));
    const int32_t ID = Table.AddString(Numbered("t", I));
    for (int U = 0; U < Uses.back(); ++U) Table.IncrementFrequency(ID);
  }
  std::vector<uint32_t> NewIDs;
  Table.SortByFrequency(NewIDs);
  std::vector<int> ByNewID(Uses.size() + 1);
  // Old identifier N holds Uses[N-1], since identifiers start at 1.
  for (size_t Old = 1; Old <= Uses.size(); ++Old) ByNewID[NewIDs[Old]] = Uses[Old - 1];
  int Plural = 0;
  for (size_t New = 1; New <= Uses.size(); ++New) {
    if (New > 1) {
      ASSERT_GE(ByNewID[New - 1], ByNewID[New]) << New;
    }
    if (ByNewID[New] >= 2) ++Plural;
  }
  EXPECT_EQ(Table.PluralSymbolCount(), Plural);
}

TEST_P(SymbolTable, SortByFrequencyOfAnEmptyTableOnlyResetsThePluralCount) {
  // Sets the plural count to 1 first, so the later reset to 0 can be observed.
  for (const char* S : {"p", "p"}) Table.IncrementFrequency(Table.AddString(S));
  std::vector<uint32_t> NewIDs;
  Table.SortByFrequency(NewIDs);
  ASSERT_EQ(Table.PluralSymbolCount(), 1);
  Table.Clear();
  NewIDs = {42};
  // With no symbols, the sort leaves NewIDs as it is.
  Table.SortByFrequency(NewIDs);
  EXPECT_EQ(Table.PluralSymbolCount(), 0);
  EXPECT_EQ(NewIDs, std::vector<uint32_t>{42});
  EXPECT_EQ(Table.SymbolCount(), 0);
}

// "a" had 3 uses and "b" 1; after clearing, only "b" gets 2, so it sorts first and is the single
// plural symbol.
TEST_P(SymbolTable, ClearFrequencyForgetsEarlierCounts) {
  AddWithFrequencies(Table, {{"a", 3}, {"b", 1}});
  Table.ClearFrequency();
  Table.IncrementFrequency(2);
  Table.IncrementFrequency(2);
  std::vector<uint32_t> NewIDs;
  Table.SortByFrequency(NewIDs);
  EXPECT_EQ(Table.GetString(1), "b");
  EXPECT_EQ(Table.PluralSymbolCount(), 1);
}

// A table with no owner has nowhere to send messages.
TEST(SymbolTableOwner, WithoutAHandlerOnTheChainMessagesAreDropped) {
  TSymbolTable Table;
  EXPECT_EQ(Table.GetString(1), "");  // nobody listens; must simply not fail
  // The handler turns any message into a failure, proving identifier 0 emits none.
  Table.SetOnDebugOut([](TObject*, TWarnStyle, const Utf8String&) { FAIL() << "no message"; });
  EXPECT_EQ(Table.GetString(0), "");
}

// Equal lengths compare the first byte, then the last, then the second, then the second-to-last,
// and so on inward; "acb" precedes "abc" because first bytes tie and 'b' < 'c' at the end.
TEST(CompareSymbol, OrdersByLengthThenFromTheOutsideIn) {
  struct TCase {
    std::string A, B;
    int Expected;
  };
  const TCase Cases[] = {
      {"b", "ab", -1},         // shorter first, whatever the bytes
      {"azc", "bac", -1},      // then the first byte
      {"acb", "abc", -1},      // then the last byte before the middle
      {"xaby", "xbay", -1},    // then the second byte before the second-to-last
      {"abXba", "abYba", -1},  // the middle byte last
      {"\x80", "\x7f", 1},     // bytes compare unsigned
      {"same", "same", 0},    {"", "", 0}, {"a", "", 1},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(CompareSymbol(Case.A, Case.B), Case.Expected) << Case.A << " vs " << Case.B;
    // Swapping the operands must flip the sign.
    EXPECT_EQ(CompareSymbol(Case.B, Case.A), -Case.Expected) << Case.B << " vs " << Case.A;
  }
}

TEST(SymbolList, KeepsSymbolsInCompareOrderAndFindsThem) {
  TSymbolTable Table;
  TSymbolList List;
  for (const char* Text : {"ab", "b", "abc", "acb", "zz", "a", "bac", "azc"}) {
    int32_t Index = -1;
    // A failed Find sets Index to the insertion point, so inserting there keeps the list ordered.
    ASSERT_FALSE(List.Find(std::string_view(Text), Index)) << Text;
    List.Insert(Index, Table.Symbols(Table.AddString(Text)));
  }
  // Length groups first, then the outside-in rule: "abc" precedes "azc" because only their middle
  // bytes differ.
  const char* Sorted[] = {"a", "b", "ab", "zz", "acb", "abc", "azc", "bac"};
  ASSERT_EQ(List.Count(), 8);
  for (int32_t I = 0; I < List.Count(); ++I) {
    EXPECT_EQ(List.Items(I)->View(), Sorted[I]) << I;
    int32_t Index = -1;
    EXPECT_TRUE(List.Find(List.Items(I), Index));
    EXPECT_EQ(Index, I);
  }
  int32_t Index = -1;
  EXPECT_FALSE(List.Find(std::string_view("ac"), Index));
  // "ac" ties with "ab" on its first byte and is larger on its last, and is smaller than "zz" on
  // its first byte.
  EXPECT_EQ(Index, 3);  // after "ab", before "zz"
  EXPECT_THROW(List.Items(8), EListError);
  EXPECT_THROW(List.Items(-1), EListError);
  EXPECT_THROW(List.Insert(9, List.Items(0)), EListError);
}

// A symbol added by text has style 0; CharCount gives its length in bytes, 6 for "second".
TEST(SymbolTableSymbols, ExposeTextStyleAndIdentifier) {
  TSymbolTable Table;
  Table.AddString("first");
  const TSymbol* Symbol = Table.Symbols(Table.AddString("second"));
  EXPECT_EQ(Symbol->ID(), 2);
  EXPECT_EQ(Symbol->CharCount(), 6);
  EXPECT_EQ(Symbol->SymbolStyle(), 0u);
  EXPECT_EQ(Symbol->AsString(), "second");
  // Symbols accepts only 1..SymbolCount.
  EXPECT_THROW(Table.Symbols(0), EListError);
  EXPECT_THROW(Table.Symbols(3), EListError);
}

}  // namespace
}  // namespace xml
