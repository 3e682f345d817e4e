// How much of a processor the running bench takes: the whole program on the virtual card in real
// time for 10 s, measured as the process's processor time (every thread, from getrusage) over the
// wall-clock time, once with the designed measuring cycle and once with power saving
// (--power-saving), in which the loop waits after each pass until the next message, device
// notice or timer tick.
//
// Each runs in a child of its own ("--child=designed", "--child=power-saving"), brought up as its
// executable brings it up with that command line and settled for a second before the clock
// starts. Each child also reports its idle passes and the voltmeter's digital text at the end,
// which shows that the cycle still measures.
//
// With power saving, the scope window is measured too: open while blocks come (it draws each),
// and open while none does (the input stopped), beside the same without it: there it should cost
// nothing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ChildProcess.h"
#include "audio/AudioIO.h"
#include "shell/Unit1.h"
#include "tools/DrivenProgram.h"
#include "winmm/systems/SoundSystems.h"

namespace {

constexpr int kSettleMs = 1000;
constexpr int kMeasuredMs = 10000;

// Processor time of the whole process (RUSAGE_SELF) or of the calling thread (RUSAGE_THREAD).
double ProcessorSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What a child runs: the cycle, and with power saving the scope window open or not, and the
// input stopped or not.
struct ChildKind {
  const char* name;  // after --child=
  bool powerSaving, scopeOpen, inputStopped;
};

constexpr ChildKind kChildKinds[] = {
    {"designed", false, false, false},         {"power-saving", true, false, false},
    {"power-saving-scope", true, true, false}, {"no-blocks", true, false, true},
    {"no-blocks-scope", true, true, true},
};

// Prints "<processor s> <user-interface thread's processor s> <wall s> <idle passes> <voltmeter
// text>".
int MeasureChild(char* program, const ChildKind& kind) {
  std::vector<std::string> errorBoxes;
  std::int64_t idlePasses = 0;
  // The devices are the environment's card; the only option is the one measured.
  TProgramCommandLine commandLine(TProgramUse::Tool, "bench_power", "");
  char powerSavingOption[] = "--power-saving";
  char* argv[] = {program, powerSavingOption, nullptr};
  int argc = kind.powerSaving ? 2 : 1;
  if (!commandLine.Parse(argc, argv)) return commandLine.ExitStatus();
  DrivenProgram driven(program, commandLine, errorBoxes, idlePasses);
  if (kind.scopeOpen) Form1->ScopeItem->Click();
  if (kind.inputStopped) Form1->AudioIn1->StopNow();
  Application->RunFor(kSettleMs);
  const std::int64_t passesBefore = idlePasses;
  const double processorBefore = ProcessorSeconds(RUSAGE_SELF);
  const double uiBefore = ProcessorSeconds(RUSAGE_THREAD);
  const auto wallBefore = std::chrono::steady_clock::now();
  Application->RunFor(kMeasuredMs);
  const double processor = ProcessorSeconds(RUSAGE_SELF) - processorBefore;
  const double ui = ProcessorSeconds(RUSAGE_THREAD) - uiBefore;
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
  std::printf("%.4f %.4f %.4f %lld %s\n", processor, ui, wall.count(),
              static_cast<long long>(idlePasses - passesBefore), Form1->Panel2->Caption().c_str());
  return errorBoxes.empty() ? 0 : 1;
}

void Measure(benchmark::State& state, const char* kind) {
  double processor = 0, ui = 0, wall = 0, passes = 0;
  for (auto _ : state) {
    std::string report;
    long long childPasses = 0;
    double childProcessor = 0, childUi = 0, childWall = 0;
    char reading[64] = {};
    if (!RunSelfAsChild(kind, report) ||
        std::sscanf(report.c_str(), "%lf %lf %lf %lld %63[^\n]", &childProcessor, &childUi,
                    &childWall, &childPasses, reading) < 4) {
      state.SkipWithError("the child did not run the program to the end");
      return;
    }
    state.SetIterationTime(childWall);
    processor += childProcessor;
    ui += childUi;
    wall += childWall;
    passes += static_cast<double>(childPasses);
    state.SetLabel(std::string("voltmeter reads ") + reading);
  }
  state.counters["cpu_percent"] = 100 * processor / wall;
  // The program's own thread, without the sound devices' workers and the virtual card.
  state.counters["ui_thread_percent"] = 100 * ui / wall;
  state.counters["idle_passes_per_s"] = passes / wall;
}

void BM_DesignedCycle(benchmark::State& state) {
  Measure(state, "designed");
}
void BM_PowerSaving(benchmark::State& state) {
  Measure(state, "power-saving");
}
void BM_PowerSavingScopeOpen(benchmark::State& state) {
  Measure(state, "power-saving-scope");
}
void BM_NoBlocks(benchmark::State& state) {
  Measure(state, "no-blocks");
}
void BM_NoBlocksScopeOpen(benchmark::State& state) {
  Measure(state, "no-blocks-scope");
}

BENCHMARK(BM_DesignedCycle)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PowerSaving)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PowerSavingScopeOpen)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_NoBlocks)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_NoBlocksScopeOpen)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The processor share with power saving against the designed cycle, and against the goal.
class PowerReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto share = run.counters.find("cpu_percent");
      if (share != run.counters.end()) percent_[run.run_name.function_name] = share->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto designed = percent_.find("BM_DesignedCycle");
    const auto saving = percent_.find("BM_PowerSaving");
    if (designed == percent_.end() || saving == percent_.end()) return;
    std::printf("\nprocessor share: designed cycle %.1f %%, power saving %.1f %% (goal <= 5 %%)",
                designed->second, saving->second);
    if (designed->second > 0)
      std::printf(", %.3f of the designed", saving->second / designed->second);
    std::printf("\n");
    for (const auto& [without, with, what] :
         {std::tuple{"BM_PowerSaving", "BM_PowerSavingScopeOpen", "while blocks come"},
          std::tuple{"BM_NoBlocks", "BM_NoBlocksScopeOpen", "while no block comes"}}) {
      const auto closed = percent_.find(without), open = percent_.find(with);
      if (closed == percent_.end() || open == percent_.end()) continue;
      std::printf("power saving, scope window closed %.2f %%, open %.2f %% %s\n", closed->second,
                  open->second, what);
    }
  }

 private:
  std::map<std::string, double> percent_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TK7BENCH_AUDIO", "sim", 0);
  winmm::InstallBuiltInSoundSystems();
  for (const ChildKind& kind : kChildKinds) {
    if (argc == 2 && argv[1] == std::string("--child=") + kind.name)
      return MeasureChild(argv[0], kind);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PowerReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
