// A console reporter that, after the usual table, prints each benchmark's median real time as a
// multiple of one reference benchmark's median measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string reference) : reference_(std::move(reference)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.aggregate_name == "median")
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto reference = medians_.find(reference_);
    if (reference == medians_.end() || reference->second <= 0) return;
    std::printf("\nmedian real time as a multiple of %s:\n", reference_.c_str());
    for (const auto& [name, median] : medians_)
      std::printf("  %-24s %8.2f\n", name.c_str(), median / reference->second);
  }

 private:
  std::string reference_;
  std::map<std::string, double> medians_;
};
