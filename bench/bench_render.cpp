// What drawing the instruments costs: a face, a pointer move, each panel painter, and one steady
// idle pass (readings unchanged, so no face and no pointer is drawn) next to the bare
// smoothing-and-sum kernel of one meter, measured in the same run; and what recording a sweep's
// point from an input block adds, what every other block costs while a sweep is recorded, what
// the live readings of a block cost and what committing a point to the experiment file adds,
// against the idle pass. At the end the medians are printed as multiples of the kernel's, and the
// point's and the block's as a part of the idle pass.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "FormMain.h"
#include "KernelReference.h"
#include "PointCommit.h"
#include "RatioReporter.h"
#include "measure/LiveReadings.h"
#include "measure/RunRecorder.h"
#include "measure/RunStore.h"
#include "shell/SweepRecording.h"
#include "shell/Unit1.h"

namespace {

void BM_SteadyIdlePass(benchmark::State& state) {
  FeedTone(*Form1);
  Form1->Generator.Amplitude =
      32700;  // the generator on, so the source meter has a reading to show
  Form1->PaintAmmeterPanel();
  Form1->PaintVoltmeterPanel();
  Form1->PaintSourcePanel();
  bool done = true;
  Form1->MyIdleEvent(Form1, done);  // draws the faces and pointers once
  for (auto _ : state) {
    Form1->MeasureVoltage();
    Form1->MeasureCurrent();
    Form1->ShowVoltmeter();
    Form1->ShowAmmeter();
    Form1->ShowSourceMeter();
    Form1->PaintSparePanel();
    benchmark::ClobberMemory();
  }
}

// A sweep step's point from the block the idle pass measures: the recorder told of a new step,
// then handed the block, which it measures and keeps.
void BM_RecordPoint(benchmark::State& state) {
  FeedTone(*Form1);
  const std::span<const std::int32_t> block(Form1->Capture.Buffer.data(), kInputBytes / 2);
  RunRecorder recorder;
  RunStore runs;
  int run = runs.Begin({});
  std::int64_t recorded = 0;
  for (auto _ : state) {
    recorder.Step(run, 1000, 1.9, 0, {});
    for (RunRecorder::Outcome& outcome : recorder.Block(block, 1, 1.9, 10)) {
      recorded += outcome.point.Measured();
      runs.AddPoint(run, std::move(outcome.point));
    }
    if (runs.Find(run)->run.points.size() == 1000) run = runs.Begin({});  // a long sweep
  }
  if (recorded != state.iterations()) state.SkipWithError("a block was refused");
}

// An input block while a sweep is recorded, beside the point: the block handler stores it and
// works out the readings the meters will show for it, and the watch does its bookkeeping. It runs
// once a block, 5.5 times a second, where the idle pass runs back to back.
void BM_RecordingBlock(benchmark::State& state) {
  FeedTone(*Form1);
  // The tone's samples as the device hands them over.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(kInputBytes));
  for (std::int32_t i = 0; i < kInputBytes / 2; ++i) {
    const auto sample = static_cast<std::int16_t>(Form1->Capture.Buffer[i]);
    std::memcpy(block.data() + 2 * i, &sample, 2);
  }
  Form1->SweepRecording->Started({}, {1000, 1.9}, {});
  for (auto _ : state) {
    std::int32_t size = kInputBytes;
    Form1->AudioIn1BufferFilled(block.data(), size);
  }
  Form1->SweepRecording->Ended();
}

// The live readings of the block the idle pass measures, once a block: with the generator at the
// block's tone (1 kHz), and, where the counter must find the tone by its zero crossings, 1 %
// away from it.
void BM_LiveReadings(benchmark::State& state) {
  FeedTone(*Form1);
  const std::span<const std::int32_t> block(Form1->Capture.Buffer.data(), kInputBytes / 2);
  const double generatorHz = static_cast<double>(state.range(0));
  for (auto _ : state) {
    const auto readings = ReadBlock(block, generatorHz);
    if (!readings || !readings->frequencyHz) state.SkipWithError("no readings");
    benchmark::DoNotOptimize(readings);
  }
}

void BM_FaceDraw(benchmark::State& state) {
  Form1->PaintAmmeterPanel();
  for (auto _ : state) Form1->DrawAmmeterFace3();
}

void BM_PointerMove(benchmark::State& state) {
  Form1->Ammeter = {};
  Form1->PaintAmmeterPanel();
  Form1->DrawAmmeterFace3();
  std::int32_t target = 300;
  for (auto _ : state) {
    Form1->Ammeter.PointerX = target;
    Form1->DrawAmmeterPointer();
    target = target == 300 ? 500 : 300;
  }
}

template <void (TForm1::*Paint)()>
void BM_Painter(benchmark::State& state) {
  for (auto _ : state) (Form1->*Paint)();
}

// The spare picture's full paint, which a steady idle pass skips: a line drawn on the picture
// first makes the painter stroke its bands again.
void BM_PaintSparePanelAfterDrawing(benchmark::State& state) {
  TCanvas& canvas = *Form1->Image6->Canvas();
  for (auto _ : state) {
    canvas.MoveTo(0, 60);
    canvas.LineTo(0, 61);
    Form1->PaintSparePanel();
  }
}

BENCHMARK(BM_SmoothAndSumKernel)->Repetitions(9)->ReportAggregatesOnly(true);
// Each point of a sweep is committed to the experiment file as it is measured.
void BM_CommitPoint(benchmark::State& state) {
  CommitPoints(state);
}

BENCHMARK(BM_SteadyIdlePass)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CommitPoint)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RecordPoint)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RecordingBlock)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_LiveReadings)
    ->Arg(1000)
    ->Name("BM_LiveReadings")
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LiveReadings)
    ->Arg(1010)
    ->Name("BM_LiveReadingsOffTheTone")
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FaceDraw)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PointerMove)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_Painter, &TForm1::PaintAmmeterPanel)
    ->Name("BM_PaintAmmeterPanel")
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_Painter, &TForm1::PaintVoltmeterPanel)
    ->Name("BM_PaintVoltmeterPanel")
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_Painter, &TForm1::PaintSourcePanel)
    ->Name("BM_PaintSourcePanel")
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_Painter, &TForm1::PaintSparePanel)
    ->Name("BM_PaintSparePanel")
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintSparePanelAfterDrawing)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_Painter, &TForm1::PaintBottomStrip)
    ->Name("BM_PaintBottomStrip")
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The kernel's ratios, and then the point's and the live readings' shares of an idle pass, whose
// goals are under 5 % and 10 %.
class RenderReporter : public RatioReporter {
 public:
  using RatioReporter::RatioReporter;

 protected:
  void PrintRatios(const Medians& medians, const Median& reference) const override {
    RatioReporter::PrintRatios(medians, reference);
    const auto pass = medians.find("BM_SteadyIdlePass");
    if (pass == medians.end() || pass->second.real <= 0) return;
    const struct {
      const char* name;
      const char* what;
    } parts[] = {{"BM_RecordPoint", "recording a point"},
                 {"BM_RecordingBlock", "a block while a sweep is recorded"},
                 {"BM_LiveReadings", "the live readings of a block"},
                 {"BM_LiveReadingsOffTheTone", "the live readings, the generator 1 % off the tone"},
                 {"BM_CommitPoint", "committing a point to the experiment file"}};
    std::printf("\n");
    for (const auto& part : parts) {
      const auto median = medians.find(part.name);
      if (median == medians.end()) continue;
      std::printf("%s, median real time as a part of BM_SteadyIdlePass: %.1f %%\n", part.what,
                  100 * median->second.real / pass->second.real);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RenderReporter reporter(kReference);
  return RunOnForm(argc, argv, reporter);
}
