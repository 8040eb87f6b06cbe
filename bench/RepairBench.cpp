// The structural repair against the size of what it repairs: an element left open ("<a>" with
// no end tag) holding N children, loaded with and without FixStructuralErrors, for N from ten
// thousand to a million. The repair moves the N children out behind the element, so both loads
// should grow linearly and stay a small factor apart; the table at the end gives the times per
// child and the ratio of the two.
//
//   repair_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "xml/document/XmlDocument.h"

namespace {

// "<r><a>" followed by AChildren empty elements and "</r>": a is closed by nothing.
std::string LeftOpenDocument(int64_t AChildren) {
  std::string Text = "<r><a>";
  Text.reserve(static_cast<size_t>(AChildren) * 4 + 16);
  for (int64_t I = 0; I < AChildren; ++I) Text += "<c/>";
  return Text + "</r>";
}

const std::string& DocumentFor(int64_t AChildren) {
  static std::map<int64_t, std::string> Documents;
  auto [It, New] = Documents.try_emplace(AChildren);
  if (New) It->second = LeftOpenDocument(AChildren);
  return It->second;
}

// Nanoseconds per child, by repair and child count, for the table.
std::map<std::pair<bool, int64_t>, double> GPerChild;

void Load(benchmark::State& State, bool ARepair) {
  const int64_t Children = State.range(0);
  const std::string& Text = DocumentFor(Children);
  for (auto _ : State) {
    auto Doc = xml::TXmlDocument::Create();
    Doc->SetXmlFormat(xml::xfCompact);
    Doc->SetFixStructuralErrors(ARepair);
    Doc->ReadFromString(Text);
    benchmark::DoNotOptimize(Doc->Root()->NodeCount());
  }
  State.SetComplexityN(Children);
  State.SetItemsProcessed(State.iterations() * Children);
}

void BM_LoadLeftOpen(benchmark::State& State) {
  Load(State, false);
}
void BM_LoadLeftOpenRepaired(benchmark::State& State) {
  Load(State, true);
}

BENCHMARK(BM_LoadLeftOpen)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLeftOpenRepaired)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// Records each run's time per child for the table printed at the end.
class TTableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& AReports) override {
    for (const Run& R : AReports) {
      if (R.run_type != Run::RT_Iteration || R.iterations == 0) continue;
      const bool Repaired = R.benchmark_name().find("Repaired") != std::string::npos;
      const int64_t N = R.complexity_n;
      const double Seconds = R.real_accumulated_time / static_cast<double>(R.iterations);
      GPerChild[{Repaired, N}] = Seconds * 1e9 / static_cast<double>(N);
    }
    ConsoleReporter::ReportRuns(AReports);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TTableReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  std::printf("\n%10s %16s %16s %8s\n", "children", "ns/child plain", "ns/child repair", "ratio");
  for (const auto& [Key, Plain] : GPerChild) {
    if (Key.first) continue;
    const auto Repaired = GPerChild.find({true, Key.second});
    if (Repaired == GPerChild.end()) continue;
    std::printf("%10lld %16.1f %16.1f %8.2f\n", static_cast<long long>(Key.second), Plain,
                Repaired->second, Repaired->second / Plain);
  }
  benchmark::Shutdown();
  return 0;
}
