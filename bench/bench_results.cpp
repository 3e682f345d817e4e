// What redrawing a 1,000-point run costs in the results window: the chart with the run's |Z|
// drawn into a picture of the chart's size, against drawing the same 1,000 points as one
// antialiased QPainter polyline of the same pen into a picture of the same size, measured in the
// same run. The default view, |Z| and phase, is timed too.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "RatioReporter.h"
#include "shell/ResultsForm.h"

namespace {

constexpr int kPoints = 1000;
constexpr const char* kPolyline = "BM_PolylineReference";

TResultsForm* Window = nullptr;

// A series R-C of 100 ohm and 10 uF from 20 Hz by 1 Hz.
SweepRun ThousandPoints() {
  SweepRun run;
  for (int i = 0; i < kPoints; ++i) {
    const double hertz = 20 + i;
    const std::complex<double> z(100, -1 / (2 * std::numbers::pi * hertz * 10e-6));
    ResultPoint point;
    point.timeS = i;
    point.frequencyHz = hertz;
    point.voltageV = 1.9;
    point.currentMa = 1900 / std::abs(z);
    point.impedanceOhm = std::abs(z);
    point.phaseDeg = std::arg(z) * 180 / std::numbers::pi;
    point.resistanceOhm = z.real();
    point.reactanceOhm = z.imag();
    run.points.push_back(point);
  }
  return run;
}

QImage ChartSizedImage() {
  QImage image(Window->Chart1->Width(), Window->Chart1->Height(),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

// As the user's click on the phase box, and the window laid out again as the loop does it.
void ShowPhase(bool shown) {
  TCheckBox* box = Window->QuantityBoxes[TResultsForm::qPhase];
  if (box->Checked() != shown) box->Click();
  Application->ProcessMessages();
}

void RedrawChart(benchmark::State& state) {
  QImage image = ChartSizedImage();
  QWidget* chart = Window->Chart1->Widget();
  for (auto _ : state) {
    QPainter painter(&image);
    chart->render(&painter);
    benchmark::ClobberMemory();
  }
}

void BM_ResultsRedraw(benchmark::State& state) {
  ShowPhase(false);
  RedrawChart(state);
}

void BM_ResultsRedrawWithPhase(benchmark::State& state) {
  ShowPhase(true);
  RedrawChart(state);
}

// The run's |Z| points where the chart puts them, as one polyline with the series' pen.
void BM_PolylineReference(benchmark::State& state) {
  ShowPhase(false);
  const TChartSeries* series = Window->Series(0, TResultsForm::qImpedance);
  const TChartAxis* axis = Window->Axis(TResultsForm::qImpedance);
  QPolygonF polyline;
  for (const TChartPoint& p : series->Points()) {
    const TChartPoint at = Window->Chart1->PixelOf(axis, p.X, p.Y);
    polyline << QPointF(at.X, at.Y);
  }
  QImage image = ChartSizedImage();
  const QPen pen(QColor(31, 119, 180), 2);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.drawPolyline(polyline);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_PolylineReference)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ResultsRedraw)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ResultsRedrawWithPhase)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TK7BENCH_AUDIO", "sim", 0);
  benchmark::Initialize(&argc, argv);
  TApplication app(argc, argv);
  Application->Initialize();
  RunStore runs;
  const auto window = std::make_unique<TResultsForm>(nullptr, runs);
  Window = window.get();
  runs.AddFinished(ThousandPoints());
  Window->Show();
  Application->ProcessMessages();
  RatioReporter reporter(kPolyline);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
