// What the measuring cycle and the generator cost: one meter pass (both meters on a full input
// block), one generator fill, and the bare smoothing-and-sum kernel as the reference. Each is
// also given as the fraction of the block it serves (the 0.18 s input block, the 0.19 s output
// buffer); at the end the medians are printed as ratios to the kernel's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "audio/AudioIO.h"
#include "measure/MeasureState.h"
#include "measure/Meter.h"
#include "shell/Unit1.h"

namespace {

constexpr std::int32_t kInputBytes = 32000;  // 8,000 frames of 16-bit stereo at 44,100/s
constexpr double kInputBlockSeconds = kInputBytes / 4 / 44100.0;
constexpr std::int32_t kOutputBytes = 8192;  // 4,096 mono samples at 22,050/s
constexpr double kOutputBufferSeconds = kOutputBytes / 2 / 22050.0;
constexpr const char* kReference = "BM_SmoothAndSumKernel";

// The time of one iteration as a fraction of `seconds`.
benchmark::Counter FractionOf(double seconds) {
  return benchmark::Counter(
      seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A full block of a 1 kHz tone on both channels, as the card would deliver it.
void FillCaptureWithTone() {
  ResetMeasureState();
  for (std::int32_t i = 0; i < kInputBytes / 2; ++i) {
    const int frame = i / 2;
    CaptureBuffer[i] = static_cast<std::int32_t>(
        std::lround(10000 * std::sin(2 * std::numbers::pi * 1000 * frame / 44100)));
  }
  VoltmeterCalibration = 11.04;
  AmmeterCalibration = 0.063;
}

void BM_SmoothAndSumKernel(benchmark::State& state) {
  FillCaptureWithTone();
  const std::int32_t n = MeterSampleCount(kInputBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SmoothedSquareSum(CaptureBuffer, 1, n, 2, AmmeterTrace));
    benchmark::ClobberMemory();
  }
  state.counters["of_input_block"] = FractionOf(kInputBlockSeconds);
}

void BM_MeterPass(benchmark::State& state) {
  FillCaptureWithTone();
  for (auto _ : state) {
    Form1->MeasureVoltage();
    Form1->MeasureCurrent();
    benchmark::DoNotOptimize(CurrentReading);
    benchmark::DoNotOptimize(VoltageReading);
  }
  state.counters["of_input_block"] = FractionOf(kInputBlockSeconds);
}

void BM_GeneratorFill(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kOutputBytes);
  GeneratorAmplitude = 32700;
  Form1->GeneratorFrequency = 1000;
  for (auto _ : state) {
    std::int32_t size = kOutputBytes;
    benchmark::DoNotOptimize(Form1->AudioOut1FillBuffer(buffer.data(), size));
    benchmark::ClobberMemory();
  }
  state.counters["of_output_buffer"] = FractionOf(kOutputBufferSeconds);
}

BENCHMARK(BM_SmoothAndSumKernel)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_MeterPass)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GeneratorFill)->Repetitions(9)->ReportAggregatesOnly(true);

// Prints the usual table, then each benchmark's median as a multiple of the kernel's median.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.aggregate_name == "median")
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto reference = medians_.find(kReference);
    if (reference == medians_.end() || reference->second <= 0) return;
    std::printf("\nmedian real time as a multiple of %s:\n", kReference);
    for (const auto& [name, median] : medians_)
      std::printf("  %-24s %8.2f\n", name.c_str(), median / reference->second);
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TK7BENCH_AUDIO", "sim", 0);
  benchmark::Initialize(&argc, argv);
  TApplication app(argc, argv);
  Application->Initialize();
  // The form without its start-up: no streams run, so nothing but the measured code is timed.
  Form1 = Application->Own<TForm1>();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
