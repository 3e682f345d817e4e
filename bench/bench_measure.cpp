// What the measuring cycle and the generator cost: one meter pass (both meters on a full input
// block), one generator fill, and the bare smoothing-and-sum kernel as the reference. At the end
// each median is given as the share of the block it serves (the 0.18 s input block, the 0.19 s
// output buffer) and as a multiple of the kernel's median, both measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "FormMain.h"
#include "KernelReference.h"
#include "RatioReporter.h"
#include "audio/AudioIO.h"
#include "shell/Unit1.h"

namespace {

constexpr double kInputBlockSeconds = kInputBytes / 4 / 44100.0;
constexpr std::int32_t kOutputBytes = 8192;  // 4,096 mono samples at 22,050/s
constexpr double kOutputBufferSeconds = kOutputBytes / 2 / 22050.0;

void BM_MeterPass(benchmark::State& state) {
  FeedTone(*Form1);
  for (auto _ : state) {
    Form1->MeasureVoltage();
    Form1->MeasureCurrent();
    benchmark::DoNotOptimize(Form1->Ammeter.Reading);
    benchmark::DoNotOptimize(Form1->Voltmeter.Reading);
  }
}

void BM_GeneratorFill(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kOutputBytes);
  Form1->Generator.Amplitude = 32700;
  Form1->Generator.Frequency = 1000;
  for (auto _ : state) {
    std::int32_t size = kOutputBytes;
    benchmark::DoNotOptimize(Form1->AudioOut1FillBuffer(buffer.data(), size));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_SmoothAndSumKernel)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_MeterPass)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GeneratorFill)->Repetitions(9)->ReportAggregatesOnly(true);

// Prints the usual table (without colour), then each benchmark's median CPU time, the share of its
// block that is, and the multiple of the kernel's median CPU time. CPU time, because the machine is
// shared: wall time also counts the moments another process had the core.
class BlockShareReporter : public RatioReporter {
 public:
  BlockShareReporter() : RatioReporter(kReference, OO_Tabular) {}

 protected:
  void PrintRatios(const Medians& medians, const Median& reference) const override {
    if (reference.cpu <= 0) return;
    std::printf("\n%-24s %12s %12s %14s %10s\n", "median", "real us", "CPU us", "% of block",
                "x kernel");
    for (const auto& [name, median] : medians) {
      const double block = name == "BM_GeneratorFill" ? kOutputBufferSeconds : kInputBlockSeconds;
      std::printf("%-24s %12.1f %12.1f %14.4f %10.2f\n", name.c_str(), median.real / 1e3,
                  median.cpu / 1e3, 100 * median.cpu * 1e-9 / block, median.cpu / reference.cpu);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  BlockShareReporter reporter;
  return RunOnForm(argc, argv, reporter);
}
