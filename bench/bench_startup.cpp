// How long the bench takes from being started to the first window showing measured meters, and
// how much memory it holds then, next to a bare Qt window started the same way in the same run.
//
// Each iteration starts this program again as a child: "--child=bench" brings up the bench as
// its executable does (off-screen, the card chosen by TK7BENCH_AUDIO, the virtual one unless set)
// and reports once the window has painted after the first idle pass, which draws the meters;
// "--child=window" shows an empty window of the same size and reports after its first paint;
// "--child=label" does the same with one line of text in the window, which shows what loading
// fonts and laying out text alone adds to the bare window.
// The time runs from just before the child is started to its report, on the system's monotonic
// clock; resident memory is the child's at the moment of its report.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "ChildProcess.h"
#include "RatioReporter.h"
#include "shell/Unit1.h"
#include "winmm/systems/SoundSystems.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 792;  // the bench's client area
constexpr int kHeight = 539;

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Reports "<monotonic ns> <resident kB>" on stdout and ends the child.
[[noreturn]] void Report() {
  const auto now = Clock::now().time_since_epoch();
  std::printf(
      "%lld %ld\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
      ResidentKb());
  std::fflush(stdout);
  std::_Exit(0);
}

// Reports once a paint has been handled after ready() turned true: the paint itself is done by
// the time the zero timer fires.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(std::function<bool()> ready) : ready_(std::move(ready)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !armed_ && ready_()) {
      armed_ = true;
      QTimer::singleShot(0, [] { Report(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool()> ready_;
  bool armed_ = false;
};

int BenchChild(int argc, char** argv) {
  TApplication app(argc, argv);
  Application->Initialize();
  Application->CreateForm(Form1);
  bool measured = false;
  if (auto programIdle = Application->OnIdle) {
    Application->OnIdle = [&measured, programIdle](TObject* sender, bool& done) {
      programIdle(sender, done);
      measured = true;
    };
  }
  FirstPaint watcher([&measured] { return measured; });
  qApp->installEventFilter(&watcher);
  Application->Run();
  return 1;  // the report ends the child; getting here means the meters never showed
}

int WindowChild(int argc, char** argv, bool withText) {
  QApplication app(argc, argv);
  FirstPaint watcher([] { return true; });
  app.installEventFilter(&watcher);
  QWidget window;
  window.resize(kWidth, kHeight);
  QLabel label(&window);
  if (withText) label.setText(QStringLiteral("frekvence [100Hz]"));
  label.setVisible(withText);
  window.show();
  return app.exec();
}

struct ChildReport {
  double seconds = 0;
  long residentKb = 0;
};

// Starts this program as a child of the given kind and waits for its report.
bool RunChild(const char* kind, ChildReport& report) {
  const Clock::time_point start = Clock::now();
  std::string text;
  const bool exited = RunSelfAsChild(kind, text);
  long long reportedNs = 0;
  if (std::sscanf(text.c_str(), "%lld %ld", &reportedNs, &report.residentKb) != 2) return false;
  report.seconds = (std::chrono::nanoseconds(reportedNs) - start.time_since_epoch()).count() / 1e9;
  return exited;
}

void StartUp(benchmark::State& state, const char* kind) {
  double residentKb = 0;
  for (auto _ : state) {
    ChildReport report;
    if (!RunChild(kind, report)) {
      state.SkipWithError("the child did not report its first paint");
      return;
    }
    state.SetIterationTime(report.seconds);
    residentKb += static_cast<double>(report.residentKb);
  }
  state.counters["resident_kB"] =
      benchmark::Counter(residentKb / static_cast<double>(state.iterations()));
}

void BM_BareQtWindow(benchmark::State& state) {
  StartUp(state, "window");
}
void BM_QtWindowWithText(benchmark::State& state) {
  StartUp(state, "label");
}
void BM_BenchFirstMeters(benchmark::State& state) {
  StartUp(state, "bench");
}

// Each iteration starts a process: five to a repetition, five repetitions for the median.
BENCHMARK(BM_BareQtWindow)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtWindowWithText)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BenchFirstMeters)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// Besides the time, the resident memory of each as a multiple of the bare window's.
class StartUpReporter : public RatioReporter {
 public:
  StartUpReporter() : RatioReporter("BM_BareQtWindow") {}

  void ReportRuns(const std::vector<Run>& runs) override {
    RatioReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto counter = run.counters.find("resident_kB");
      if (run.aggregate_name == "median" && counter != run.counters.end())
        residentKb_[run.run_name.function_name] = counter->second.value;
    }
  }

 protected:
  void PrintRatios(const Medians& medians, const Median& reference) const override {
    RatioReporter::PrintRatios(medians, reference);
    const auto bare = residentKb_.find("BM_BareQtWindow");
    if (bare == residentKb_.end() || bare->second <= 0) return;
    std::printf("\nmedian resident memory as a multiple of BM_BareQtWindow:\n");
    for (const auto& [name, kb] : residentKb_)
      std::printf("  %-24s %8.2f  (%.0f kB)\n", name.c_str(), kb / bare->second, kb);
  }

 private:
  std::map<std::string, double> residentKb_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TK7BENCH_AUDIO", "sim", 0);
  winmm::InstallBuiltInSoundSystems();
  if (argc == 2 && std::strcmp(argv[1], "--child=bench") == 0) return BenchChild(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "--child=window") == 0) {
    return WindowChild(argc, argv, false);
  }
  if (argc == 2 && std::strcmp(argv[1], "--child=label") == 0) return WindowChild(argc, argv, true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  StartUpReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
