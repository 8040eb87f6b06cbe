// Interning cost of the symbol table with each of its two indexes, on the mix of texts a parser
// feeds it: element and attribute names from a small vocabulary, used over and over with a
// few very common, and values, most of them distinct, some (flags, small numbers) repeated.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "xml/symbols/StringTable.h"

namespace {

constexpr size_t cTexts = 1'000'000;
constexpr size_t cNames = 300;
constexpr size_t cValuePool = 2'000'000;
constexpr double cNameShare = 0.6;  // names outnumber values in markup

// Ranks 0..N-1 drawn with probability proportional to 1 / (rank + 1)^Exponent.
class TZipf {
 public:
  TZipf(size_t N, double Exponent) : FCumulative(N) {
    double Sum = 0;
    for (size_t K = 0; K < N; ++K) FCumulative[K] = Sum += 1.0 / std::pow(double(K + 1), Exponent);
    for (double& C : FCumulative) C /= Sum;
  }
  size_t operator()(std::mt19937_64& Random) const {
    const double U = std::uniform_real_distribution<double>(0, 1)(Random);
    const auto It = std::lower_bound(FCumulative.begin(), FCumulative.end(), U);
    return std::min(size_t(It - FCumulative.begin()), FCumulative.size() - 1);
  }

 private:
  std::vector<double> FCumulative;
};

std::string NameOf(size_t Rank) {
  static const char* const Words[] = {
      "Task",    "Info",     "Settings", "Trigger", "Action", "Exec",     "Command", "Argument",
      "Author",  "Date",     "Uri",      "User",    "Group",  "Priority", "Enabled", "Hidden",
      "Logon",   "Boot",     "Idle",     "Network", "Name",   "Id",       "Value",   "Type",
      "Version", "Encoding", "Path",     "Item",    "Entry",  "Key"};
  constexpr size_t N = std::size(Words);
  std::string Name(Rank >= N * N ? "x:" : "");  // a namespaced tail of rare names
  Name.append(Words[Rank % N]);
  if (Rank >= N) Name.append(Words[(Rank / N) % N]);
  return Name;
}

// Appends only: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string at -O3.
std::string ValueOf(size_t Rank, std::mt19937_64& Random) {
  std::string Value;
  switch (Rank % 4) {
    case 0:  // numbers
      Value.append(std::to_string(Rank / 4));
      break;
    case 1:  // identifiers
      Value.append("{").append(std::to_string(Random())).append("-");
      Value.append(std::to_string(Rank)).append("}");
      break;
    case 2:  // paths
      Value.append("C:\\Program Files\\Morvek\\item").append(std::to_string(Rank)).append(".dat");
      break;
    default:  // prose
      Value.append("Some text of entry ")
          .append(std::to_string(Rank))
          .append(", with words in it.");
  }
  return Value;
}

const std::vector<std::string>& Workload() {
  static const std::vector<std::string> Texts = [] {
    std::mt19937_64 Random(20240601);
    std::vector<std::string> Names(cNames);
    for (size_t K = 0; K < cNames; ++K) Names[K] = NameOf(K);
    const TZipf NameRank(cNames, 1.0);
    const TZipf ValueRank(cValuePool, 0.6);
    std::bernoulli_distribution IsName(cNameShare);
    std::vector<std::string> Result;
    Result.reserve(cTexts);
    for (size_t I = 0; I < cTexts; ++I) {
      if (IsName(Random)) {
        Result.push_back(Names[NameRank(Random)]);
      } else {
        std::mt19937_64 ValueRandom(ValueRank(Random));  // one text per rank
        const size_t Rank = ValueRandom() % cValuePool;
        Result.push_back(ValueOf(Rank, ValueRandom));
      }
    }
    return Result;
  }();
  return Texts;
}

void AddStrings(benchmark::State& State) {
  const auto Kind = static_cast<xml::TSymbolIndexKind>(State.range(0));
  State.SetLabel(Kind == xml::ikSortedList ? "sorted list" : "hash table");
  const std::vector<std::string>& Texts = Workload();
  const auto End = Texts.begin() + State.range(1);
  int32_t Distinct = 0;
  for (auto _ : State) {
    xml::TSymbolTable Table(nullptr, Kind);
    for (auto It = Texts.begin(); It != End; ++It) benchmark::DoNotOptimize(Table.AddString(*It));
    Distinct = Table.SymbolCount();
  }
  State.SetItemsProcessed(int64_t(State.iterations()) * State.range(1));
  State.counters["distinct"] = Distinct;
}
// A small document (the size of a task definition is far below even this) and a large one.
BENCHMARK(AddStrings)
    ->ArgsProduct({{xml::ikSortedList, xml::ikHashTable}, {10'000, int64_t(cTexts)}})
    ->ArgNames({"index", "texts"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The hot path once a document is loaded: names and values read back by identifier.
void GetStrings(benchmark::State& State) {
  const auto Kind = static_cast<xml::TSymbolIndexKind>(State.range(0));
  xml::TSymbolTable Table(nullptr, Kind);
  std::vector<int32_t> IDs;
  for (const std::string& Text : Workload()) IDs.push_back(Table.AddString(Text));
  for (auto _ : State) {
    size_t Bytes = 0;
    for (int32_t ID : IDs) Bytes += Table.GetStringView(ID).size();
    benchmark::DoNotOptimize(Bytes);
  }
  State.SetItemsProcessed(int64_t(State.iterations()) * int64_t(IDs.size()));
}
BENCHMARK(GetStrings)->Arg(xml::ikHashTable)->Unit(benchmark::kMillisecond);

}  // namespace
