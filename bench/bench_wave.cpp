// What the wave service costs and how steadily it delivers on the virtual card.
// - BM_SimInputBlock: one 8000-frame input block made by the virtual TK7 unit (the played
//   output resampled to the input rate, through the device under test) and handed over by the
//   device's worker, against BM_CopyInputBlock, the bare copy of such a block, as reference.
// - BM_ReplayBlock: the card's own work for one 8000-frame block of the line input when it
//   replays a recording (TK7BENCH_SIM_INPUT, 10 s of 44.1 kHz 16-bit stereo), against the same
//   bare copy.
// - BM_RealTimeStreams: the program's two streams (4 x 8192-byte output at 22050/s, 2 x
//   32000-byte input at 44100/s) on the card's real-time clock for 20 s: input block spacing
//   (mean and worst) against the ideal 181.4 ms, output under-runs and input overruns.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "SimCardMain.h"
#include "audio/AudioIO.h"
#include "vcl/Vcl.h"
#include "winmm/WaveStats.h"
#include "winmm/mmsystem.h"
#include "winmm/sim/SimCard.h"
#include "winmm/sim/SimCardState.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kBlockFrames = 8000;
constexpr double kBlockSeconds = kBlockFrames / 44100.0;

void BM_CopyInputBlock(benchmark::State& state) {
  std::vector<std::int16_t> from(2 * kBlockFrames, 1234);
  std::vector<std::int16_t> to(2 * kBlockFrames);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::int16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyInputBlock);

void BM_SimInputBlock(benchmark::State& state) {
  simcard::Reset();
  simcard::SetClock(simcard::Clock::Manual);
  const WAVEFORMATEX out{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  const WAVEFORMATEX in{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  HWAVEOUT output = nullptr;
  HWAVEIN input = nullptr;
  waveOutOpen(&output, WAVE_MAPPER, &out, 0, 0, 0);
  waveInOpen(&input, WAVE_MAPPER, &in, 0, 0, 0);
  std::vector<std::int16_t> tone(4096);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>(i % 50 * 600);
  WAVEHDR played{reinterpret_cast<char*>(tone.data()), 8192, 0, 0, 0, 0, nullptr, 0};
  std::vector<std::int16_t> block(2 * kBlockFrames);
  WAVEHDR recorded{reinterpret_cast<char*>(block.data()), 4 * kBlockFrames, 0, 0, 0, 0, nullptr, 0};
  waveOutPrepareHeader(output, &played, sizeof(WAVEHDR));
  waveInPrepareHeader(input, &recorded, sizeof(WAVEHDR));
  waveInStart(input);
  for (auto _ : state) {
    // Two output buffers keep the line ahead of one input block.
    for (int i = 0; i < 2; ++i) {
      waveOutWrite(output, &played, sizeof(WAVEHDR));
      simcard::CompleteOutput(1);
    }
    waveInAddBuffer(input, &recorded, sizeof(WAVEHDR));
    if (simcard::CompleteInput(1) != 1) state.SkipWithError("the card delivered no block");
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["fraction_of_block"] = benchmark::Counter(
      kBlockSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  waveOutReset(output);
  waveOutUnprepareHeader(output, &played, sizeof(WAVEHDR));
  waveOutClose(output);
  waveInReset(input);
  waveInUnprepareHeader(input, &recorded, sizeof(WAVEHDR));
  waveInClose(input);
  Application->ProcessMessages();
  simcard::Reset();
}
BENCHMARK(BM_SimInputBlock);

// A 441 Hz sine, left and right at different levels, written as the user's recorder would.
std::filesystem::path WriteRecording(int seconds) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("tk7bench-bench-" + std::to_string(getpid()) + ".wav");
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  std::vector<std::int16_t> second(2 * 44100);
  for (int frame = 0; frame < 44100; ++frame) {
    const double phase = 2 * std::numbers::pi * 441 * frame / 44100;
    second[2 * frame] = static_cast<std::int16_t>(std::lround(20000 * std::sin(phase)));
    second[2 * frame + 1] = static_cast<std::int16_t>(std::lround(5000 * std::sin(phase)));
  }
  for (int i = 0; i < seconds; ++i) sf_writef_short(file, second.data(), 44100);
  sf_close(file);
  return path;
}

void BM_ReplayBlock(benchmark::State& state) {
  const auto path = WriteRecording(10);
  setenv("TK7BENCH_SIM_INPUT", path.c_str(), 1);
  simcard::Reset();
  std::vector<std::int16_t> block(2 * kBlockFrames);
  const auto card = winmm::sim::TheCard();
  for (auto _ : state) {
    std::lock_guard lock(card->lock);
    card->Generate(block.data(), kBlockFrames, 44100);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  unsetenv("TK7BENCH_SIM_INPUT");
  simcard::Reset();
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReplayBlock);

void BM_RealTimeStreams(benchmark::State& state) {
  simcard::Reset();
  for (auto _ : state) {
    TForm owner(nullptr);
    TAudioOut* out = owner.Own<TAudioOut>();
    out->SetBufferSize(8192);
    out->SetNumBuffers(4);
    out->OnFillBuffer = [](std::uint8_t* buffer, std::int32_t& size) {
      std::memset(buffer, 0, static_cast<std::size_t>(size));
      return true;
    };
    TAudioIn* in = owner.Own<TAudioIn>();
    in->SetBufferSize(32000);
    in->SetNumBuffers(2);
    in->SetFrameRate(44100);
    in->SetStereo(true);
    std::vector<SteadyClock::time_point> arrivals;
    in->OnBufferFilled = [&arrivals](std::uint8_t*, std::int32_t&) {
      arrivals.push_back(SteadyClock::now());
      return true;
    };
    const auto underruns = wavestats::OutputUnderruns();
    const auto overruns = wavestats::InputOverruns();
    const auto start = SteadyClock::now();
    out->StartStream(out);
    in->StartStream(in);
    while (SteadyClock::now() - start < std::chrono::seconds(20)) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    in->StopNow();
    out->StopNow();
    Application->ProcessMessages();
    if (arrivals.size() < 3) {
      state.SkipWithError("too few input blocks");
      break;
    }
    double worst = 0;
    for (std::size_t i = 2; i < arrivals.size(); ++i) {
      worst = std::max(worst, std::chrono::duration<double>(arrivals[i] - arrivals[i - 1]).count());
    }
    const double mean = std::chrono::duration<double>(arrivals.back() - arrivals[1]).count() /
                        static_cast<double>(arrivals.size() - 2);
    state.counters["blocks"] = static_cast<double>(arrivals.size());
    state.counters["mean_ms"] = mean * 1000;
    state.counters["worst_ms"] = worst * 1000;
    state.counters["mean_per_ideal"] = mean / kBlockSeconds;
    state.counters["worst_per_ideal"] = worst / kBlockSeconds;
    state.counters["underruns"] = static_cast<double>(wavestats::OutputUnderruns() - underruns);
    state.counters["overruns"] = static_cast<double>(wavestats::InputOverruns() - overruns);
  }
  simcard::Reset();
}
BENCHMARK(BM_RealTimeStreams)->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints the usual table, then the virtual card's block as a multiple of the bare copy.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) times_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double copy = times_["BM_CopyInputBlock"];
    if (copy > 0) {
      std::printf("\nBM_SimInputBlock as a multiple of BM_CopyInputBlock: %.1f\n",
                  times_["BM_SimInputBlock"] / copy);
      std::printf("BM_ReplayBlock as a multiple of BM_CopyInputBlock: %.1f\n",
                  times_["BM_ReplayBlock"] / copy);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return RunOnSimCard(argc, argv, reporter);
}
