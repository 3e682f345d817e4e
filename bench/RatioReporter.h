// A console reporter that, after the usual table, prints each benchmark's median real time as a
// multiple of one reference benchmark's median measured in the same run. A benchmark that wants
// another summary overrides PrintRatios; the medians are collected here either way.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Median {
    double real, cpu;  // ns
  };
  using Medians = std::map<std::string, Median>;

  explicit RatioReporter(std::string reference, OutputOptions options = OO_Defaults)
      : ConsoleReporter(options), reference_(std::move(reference)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.aggregate_name == "median")
        medians_[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                run.GetAdjustedCPUTime()};
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto reference = medians_.find(reference_);
    if (reference != medians_.end()) PrintRatios(medians_, reference->second);
  }

 protected:
  virtual void PrintRatios(const Medians& medians, const Median& reference) const {
    if (reference.real <= 0) return;
    std::printf("\nmedian real time as a multiple of %s:\n", reference_.c_str());
    for (const auto& [name, median] : medians)
      std::printf("  %-24s %8.2f\n", name.c_str(), median.real / reference.real);
  }

 private:
  std::string reference_;
  Medians medians_;
};
