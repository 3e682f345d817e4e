// What one redraw of the scope window costs: its four pictures and its readings drawn again from
// the block it holds, against drawing the curves it draws (U(t), I(t) and U against I, through
// the same points where the window puts them) as bare antialiased QPainter polylines of the same
// pens into pictures of the same sizes, measured in the same run. At 20 Hz the two periods shown
// are 4,410 frames, the most the window draws at the periods it shows at first; at 1 kHz, 89.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "RatioReporter.h"
#include "shell/ScopeForm.h"

namespace {

TScopeForm* Window = nullptr;

// A block of 8000 frames of a tone through an R-C: the voltage at 1.9 V, the current leading by
// 58 degrees, in sample units of the unit's scales.
std::vector<std::int32_t> Block(double hertz) {
  std::vector<std::int32_t> block(16000);
  for (int n = 0; n < 8000; ++n) {
    const double phase = 2 * std::numbers::pi * hertz * n / 44100;
    block[2 * n] = static_cast<std::int32_t>(std::lround(8260 * std::sin(phase)));
    block[2 * n + 1] = static_cast<std::int32_t>(std::lround(320 * std::sin(phase + 1.01)));
  }
  return block;
}

void Show(double hertz) {
  const std::vector<std::int32_t> block = Block(hertz);
  Window->ShowBlock(block, ReadBlock(block, hertz), {});
  Application->ProcessMessages();
}

void BM_ScopeRedraw(benchmark::State& state) {
  Show(static_cast<double>(state.range(0)));
  for (auto _ : state) {
    Window->Redraw();
    benchmark::ClobberMemory();
  }
}

// The window's three curves, each through the trace's frames at the window's scales and in
// pictures of its sizes, as plain QPainter polylines.
void BM_PolylineReference(benchmark::State& state) {
  Show(static_cast<double>(state.range(0)));
  const ScopeTrace& trace = Window->Trace();
  const ScopeScales scales = ScalesOf(trace);
  const int width = Window->WaveImage->Width(), height = Window->WaveImage->Height();
  const double left = 54, right = width - 58.0, top = 24, bottom = height - 36.0;
  const double middle = (top + bottom) / 2, half = (bottom - top) / 2;
  const int square = Window->FigureImage->Width();
  QPolygonF volts, milliamps, figure;
  for (std::size_t n = 0; n < trace.volts.size(); ++n) {
    const double x = left + (right - left) * trace.TimeMs(n) / trace.spanMs;
    volts << QPointF(x, middle - half * trace.volts[n] / scales.volts);
    milliamps << QPointF(x, middle - half * trace.milliamps[n] / scales.milliamps);
    figure << QPointF(square / 2.0 + 64 * trace.milliamps[n] / scales.milliamps,
                      square / 2.0 - 64 * trace.volts[n] / scales.volts);
  }
  QImage wave(width, height, QImage::Format_RGB32), xy(square, square, QImage::Format_RGB32);
  wave.fill(Qt::white);
  xy.fill(Qt::white);
  for (auto _ : state) {
    {
      QPainter painter(&wave);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(QColor(204, 40, 24), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawPolyline(milliamps);
      painter.setPen(QPen(QColor(0, 84, 200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawPolyline(volts);
    }
    {
      QPainter painter(&xy);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(QColor(30, 30, 30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawPolyline(figure);
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_PolylineReference)->Arg(20)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScopeRedraw)->Arg(20)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PolylineReference)
    ->Arg(1000)
    ->Name("BM_PolylineReference1kHz")
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ScopeRedraw)
    ->Arg(1000)
    ->Name("BM_ScopeRedraw1kHz")
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Each redraw against the polylines of its own block.
class ScopeReporter : public RatioReporter {
 public:
  ScopeReporter() : RatioReporter("BM_PolylineReference") {}

 protected:
  void PrintRatios(const Medians& medians, const Median&) const override {
    std::printf(
        "\nredraw of the window as a multiple of its curves as bare polylines (goal <= 2):\n");
    for (const auto& [redraw, reference] :
         {std::pair{"BM_ScopeRedraw", "BM_PolylineReference"},
          std::pair{"BM_ScopeRedraw1kHz", "BM_PolylineReference1kHz"}}) {
      const auto r = medians.find(redraw), p = medians.find(reference);
      if (r == medians.end() || p == medians.end() || p->second.real <= 0) continue;
      std::printf("  %-20s %8.2f (%.0f us against %.0f us)\n", redraw,
                  r->second.real / p->second.real, r->second.real / 1000, p->second.real / 1000);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TK7BENCH_AUDIO", "sim", 0);
  benchmark::Initialize(&argc, argv);
  TApplication app(argc, argv);
  Application->Initialize();
  const auto window = std::make_unique<TScopeForm>(nullptr);
  Window = window.get();
  Window->Show();
  Application->ProcessMessages();
  ScopeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
