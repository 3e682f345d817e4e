// Drawing costs of the picture canvas, each against references measured in the same run: the
// general QPainter line routine for the same strokes, and an integer RMS pass over one input
// block's worth of samples (the measuring work of an idle pass).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "vcl/Vcl.h"

namespace {

constexpr int kWidth = 801;
constexpr int kHeight = 165;

// A hidden picture as the program repaints it on every idle pass: bands of vertical 3-pixel
// strokes two columns apart, each in its own colour.
struct Band {
  int y1, y2, first, last, xOrigin;
  bool rising;
};
constexpr Band kBands[] = {
    {1, 8, 0, 200, 0, true},        {1, 8, 0, 200, 400, false},     {10, 128, 55, 255, -110, true},
    {10, 128, 0, 200, 400, false},  {131, 132, 0, 200, 0, true},    {131, 132, 0, 200, 400, false},
    {135, 183, 40, 240, -80, true}, {135, 183, 0, 200, 400, false},
};

template <class Stroke>
void PaintBands(TCanvas& canvas, Stroke&& stroke) {
  canvas.Pen().SetWidth(3);
  for (const Band& band : kBands) {
    for (int i = band.first; i <= band.last; ++i) {
      const int level = band.rising ? i : 255 - i;
      canvas.Pen().SetColor(RGB(level, level, 0));
      stroke(band.xOrigin + 2 * i, band.y1, band.y2);
    }
  }
}

int StrokeCount() {
  int count = 0;
  for (const Band& band : kBands) count += band.last - band.first + 1;
  return count;
}

void BM_BandsFastPath(benchmark::State& state) {
  TCanvas canvas(kWidth, kHeight, {});
  for (auto _ : state) {
    PaintBands(canvas, [&](int x, int y1, int y2) {
      canvas.MoveTo(x, y1);
      canvas.LineTo(x, y2);
    });
    benchmark::DoNotOptimize(canvas.Pixel(400, 100));
  }
  state.SetItemsProcessed(state.iterations() * StrokeCount());
}
BENCHMARK(BM_BandsFastPath);

void BM_BandsPainterReference(benchmark::State& state) {
  TCanvas canvas(kWidth, kHeight, {});
  for (auto _ : state) {
    PaintBands(canvas, [&](int x, int y1, int y2) { canvas.DrawLineWithPainter(x, y1, x, y2); });
    benchmark::DoNotOptimize(canvas.Pixel(400, 100));
  }
  state.SetItemsProcessed(state.iterations() * StrokeCount());
}
BENCHMARK(BM_BandsPainterReference);

void BM_FaceText(benchmark::State& state) {
  TCanvas canvas(800, 165, {});
  canvas.Font().SetName("Arial narrow");
  canvas.Font().SetSize(60);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  const char* numerals[] = {"0", "01", ".", "02", ".", "03", ".", "04", ".", "05"};
  for (auto _ : state) {
    int x = 22;
    for (const char* text : numerals) {
      canvas.TextOut(x, 0, text);
      x += 70;
    }
    benchmark::DoNotOptimize(canvas.Pixel(30, 40));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(numerals)));
}
BENCHMARK(BM_FaceText);

// The measuring reference: smoothing, square and sum over 16,000 interleaved 16-bit samples.
void BM_RmsKernelReference(benchmark::State& state) {
  std::vector<std::int32_t> samples(16000);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int32_t>(20000 * std::sin(static_cast<double>(i) * 0.01));
  }
  for (auto _ : state) {
    std::int64_t sum = 0;
    std::int32_t smooth = 0;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
      smooth += (samples[i] - smooth) / 4;
      sum += static_cast<std::int64_t>(smooth) * smooth;
    }
    benchmark::DoNotOptimize(std::sqrt(static_cast<double>(sum) / 8000.0));
  }
}
BENCHMARK(BM_RmsKernelReference);

}  // namespace

int main(int argc, char** argv) {
  // Fonts need the application object; nothing is shown.
  TApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
