// A console reporter that also keeps each benchmark's median CPU time, so a
// program can print the ratios its targets are stated in (CPU time: on a
// shared machine it is steadier than wall time).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians_[r.run_name.function_name] = r.GetAdjustedCPUTime();
  }
  // Prints "what  a / b" when both benchmarks ran.
  void Ratio(const char* what, const char* a, const char* b) const {
    if (!medians_.count(a) || !medians_.count(b)) return;
    std::printf("%-52s %8.3f\n", what, medians_.at(a) / medians_.at(b));
  }

 private:
  std::map<std::string, double> medians_;
};
