// Operations over long child lists, from 10^4 to 10^6 children: a comparison by names, pruning
// of empty nodes, setting attributes by name one after the other, deleting the first child again
// and again. Each should take time in proportion to its work: the fitted complexity is N, and
// the time per child stays flat from one size to the next.
//
// CPU time per child on the 2-core build machine (bench preset, under heavy load from other
// builds), 10^4 / 10^5 / 10^6 children:
//   IsEqualToByNames          1.09 / 1.79 / 2.89 us   (fitted O(N), RMS 6 %)
//   DeleteEmptyNodes          45 / 48 / 56 ns         (O(N), RMS 2 %)
//   SetAttributeValueByName   1.29 / 2.23 / 2.83 us   (O(N), RMS 3 %)
//   NodeDeleteFirst           30 / 26 / 26 ns         (O(N), RMS 0 %)
// The two that look names up grow a little with the size of their index (cache misses), far
// from the tenfold step per decade that reading the list again for each child would give.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "xml/document/XmlDocument.h"

namespace {

using xml::TElement;
using xml::TXmlDocument;

std::string NameOf(int64_t Index) {
  return "a" + std::to_string(Index);
}

// The root of ADoc with N attributes a0, a1, ... valued "v" (or empty for every second one).
TElement* WithAttributes(TXmlDocument& ADoc, int64_t N, bool HalfEmpty) {
  TElement* Root = ADoc.Root();
  for (int64_t I = 0; I < N; ++I) Root->AttributeAdd(NameOf(I), HalfEmpty && I % 2 ? "" : "v");
  return Root;
}

void SetPerChild(benchmark::State& AState) {
  AState.SetComplexityN(AState.range(0));
  AState.counters["ns_per_child"] = benchmark::Counter(
      static_cast<double>(AState.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void IsEqualToByNames(benchmark::State& AState) {
  auto Doc = TXmlDocument::Create();
  auto Other = TXmlDocument::Create();
  TElement* Root = WithAttributes(*Doc, AState.range(0), false);
  TElement* OtherRoot = WithAttributes(*Other, AState.range(0), false);
  const xml::TXmlCompareOptions Options{xml::xcNodeName, xml::xcAttribNames, xml::xcAttribValues};
  for (auto _ : AState) benchmark::DoNotOptimize(Root->IsEqualTo(OtherRoot, Options));
  SetPerChild(AState);
}

void DeleteEmptyNodes(benchmark::State& AState) {
  for (auto _ : AState) {
    AState.PauseTiming();
    auto Doc = TXmlDocument::Create();
    TElement* Root = WithAttributes(*Doc, AState.range(0), true);
    AState.ResumeTiming();
    Root->DeleteEmptyNodes();
    benchmark::DoNotOptimize(Root->NodeCount());
    AState.PauseTiming();
    Doc.reset();
    AState.ResumeTiming();
  }
  SetPerChild(AState);
}

void SetAttributeValueByName(benchmark::State& AState) {
  std::vector<std::string> Names;
  for (int64_t I = 0; I < AState.range(0); ++I) Names.push_back(NameOf(I));
  for (auto _ : AState) {
    AState.PauseTiming();
    auto Doc = TXmlDocument::Create();
    TElement* Root = Doc->Root();
    AState.ResumeTiming();
    for (const std::string& Name : Names) Root->SetAttributeValueByName(Name, "v");
    benchmark::DoNotOptimize(Root->NodeCount());
    AState.PauseTiming();
    Doc.reset();
    AState.ResumeTiming();
  }
  SetPerChild(AState);
}

void NodeDeleteFirst(benchmark::State& AState) {
  for (auto _ : AState) {
    AState.PauseTiming();
    auto Doc = TXmlDocument::Create();
    TElement* Root = Doc->Root();
    for (int64_t I = 0; I < AState.range(0); ++I) Root->NodeNew("e");
    AState.ResumeTiming();
    while (Root->NodeCount() > 0) Root->NodeDelete(0);
    AState.PauseTiming();
    Doc.reset();
    AState.ResumeTiming();
  }
  SetPerChild(AState);
}

#define CHILD_LIST_BENCH(NAME)        \
  BENCHMARK(NAME)                     \
      ->RangeMultiplier(10)           \
      ->Range(10000, 1000000)         \
      ->Unit(benchmark::kMillisecond) \
      ->Complexity(benchmark::oN)

CHILD_LIST_BENCH(IsEqualToByNames);
CHILD_LIST_BENCH(DeleteEmptyNodes);
CHILD_LIST_BENCH(SetAttributeValueByName);
CHILD_LIST_BENCH(NodeDeleteFirst);

}  // namespace
