#pragma once
// A console reporter that also keeps each run's throughput (bytes per second) by name, so that a
// bench can print ratios between its contenders after the runs.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace xml::bench {

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& ARuns) override {
    ConsoleReporter::ReportRuns(ARuns);
    // With repetitions the median stands for the benchmark, else its one run.
    for (const Run& R : ARuns) {
      if (R.error_occurred) continue;
      if (R.run_type == Run::RT_Aggregate && R.aggregate_name != "median") continue;
      const auto It = R.counters.find("bytes_per_second");
      if (It != R.counters.end()) Throughput[R.run_name.str()] = It->second.value;
    }
  }
  std::map<std::string, double> Throughput;
};

}  // namespace xml::bench
