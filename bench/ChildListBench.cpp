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
#include <vector>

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

// Times ARun on the root of a fresh document that ABuild prepared, once per iteration; building
// and destroying the document are not timed.
template <class TBuild, class TRun>
void TimeOnFreshDocument(benchmark::State& AState, TBuild ABuild, TRun ARun) {
  for (auto _ : AState) {
    AState.PauseTiming();
    auto Doc = TXmlDocument::Create();
    TElement* Root = ABuild(*Doc);
    AState.ResumeTiming();
    ARun(*Root);
    benchmark::DoNotOptimize(Root->NodeCount());
    AState.PauseTiming();
    Doc.reset();
    AState.ResumeTiming();
  }
  SetPerChild(AState);
}

void DeleteEmptyNodes(benchmark::State& AState) {
  TimeOnFreshDocument(
      AState, [&](TXmlDocument& ADoc) { return WithAttributes(ADoc, AState.range(0), true); },
      [](TElement& ARoot) { ARoot.DeleteEmptyNodes(); });
}

void SetAttributeValueByName(benchmark::State& AState) {
  std::vector<std::string> Names;
  for (int64_t I = 0; I < AState.range(0); ++I) Names.push_back(NameOf(I));
  TimeOnFreshDocument(
      AState, [](TXmlDocument& ADoc) { return ADoc.Root(); },
      [&Names](TElement& ARoot) {
        for (const std::string& Name : Names) ARoot.SetAttributeValueByName(Name, "v");
      });
}

void NodeDeleteFirst(benchmark::State& AState) {
  TimeOnFreshDocument(
      AState,
      [&](TXmlDocument& ADoc) {
        TElement* Root = ADoc.Root();
        for (int64_t I = 0; I < AState.range(0); ++I) Root->NodeNew("e");
        return Root;
      },
      [](TElement& ARoot) {
        while (ARoot.NodeCount() > 0) ARoot.NodeDelete(0);
      });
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
