/*
 * Derives a run's summary from its points. FindResonance walks the points that carry both a phase
 * and an impedance, in recorded order, and interpolates at the first sign change of the phase.
 * Extreme scans the points with an impedance for the least or greatest one. FitSeries turns the
 * points into weighted complex samples, has Fit solve a weighted least-squares fit for each series
 * model, and keeps the one with the smaller error that lies within kFitTolerance. Summarize runs
 * all four on one run's points.
 */
#include "measure/SweepRun.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

// The points that have an impedance and a phase, in the order recorded.
std::vector<const ResultPoint*> WithPhase(const std::vector<ResultPoint>& points) {
  std::vector<const ResultPoint*> found;
  for (const ResultPoint& point : points)
    if (point.phaseDeg && point.impedanceOhm) found.push_back(&point);
  return found;
}

template <class Better>
std::optional<ImpedanceExtreme> Extreme(const std::vector<ResultPoint>& points, Better better) {
  std::optional<ImpedanceExtreme> extreme;
  for (const ResultPoint& point : points) {
    if (!point.impedanceOhm) continue;
    // The comparison is strict, so among equal impedances the earliest point is kept.
    if (!extreme || better(*point.impedanceOhm, extreme->impedanceOhm))
      extreme = ImpedanceExtreme{point.frequencyHz, *point.impedanceOhm};
  }
  return extreme;
}

// One point's impedance as a complex number, and its angular frequency.
struct Sample {
  // r and x are the resistance and the reactance.
  double w, r, x, weight;  // weight 1/|Z|^2
};

// Reactance of the model per unit of its parameter (1/C or L) at angular frequency w.
double ReactancePerUnit(SeriesModel model, double w) {
  // For RC the reactance is -1/(wC), so the fitted parameter is 1/C times -1/w; for RL it is L
  // times w.
  return model == SeriesModel::RC ? -1 / w : w;
}

// R and X are fitted separately: R is the weighted mean of the resistances, and the parameter
// minimises the weighted squares of the reactance, giving sum(w x g) / sum(w g g).
std::optional<SeriesFit> Fit(SeriesModel model, const std::vector<Sample>& samples) {
  double weights = 0, weightedR = 0, xg = 0, gg = 0;
  for (const Sample& s : samples) {
    const double g = ReactancePerUnit(model, s.w);
    weights += s.weight;
    weightedR += s.weight * s.r;
    xg += s.weight * s.x * g;
    gg += s.weight * g * g;
  }
  const double parameter = xg / gg;
  // A negative, zero or NaN parameter means the model cannot describe the data, e.g. capacitive
  // reactances give a negative L under RL.
  if (!(parameter > 0)) return std::nullopt;
  SeriesFit fit{model, weightedR / weights, 0, 0, 0};
  if (model == SeriesModel::RC)
    fit.capacitanceF = 1 / parameter;
  else
    fit.inductanceH = parameter;
  double squares = 0;
  for (const Sample& s : samples) {
    const double dr = s.r - fit.resistanceOhm;
    const double dx = s.x - parameter * ReactancePerUnit(model, s.w);
    squares += s.weight * (dr * dr + dx * dx);
  }
  // With the weight 1/|Z|^2 each term is |Z - Zfit|^2 / |Z|^2, so the square root of their mean is
  // the RMS relative error.
  fit.relativeError = std::sqrt(squares / static_cast<double>(samples.size()));
  return fit;
}

}  // namespace

std::optional<Resonance> FindResonance(const std::vector<ResultPoint>& points) {
  const auto phased = WithPhase(points);
  for (std::size_t i = 0; i < phased.size(); ++i) {
    const ResultPoint& a = *phased[i];
    // A point at exactly zero phase is the resonance itself.
    if (*a.phaseDeg == 0) return Resonance{a.frequencyHz, *a.impedanceOhm};
    if (i + 1 == phased.size()) break;
    const ResultPoint& b = *phased[i + 1];
    const double pa = *a.phaseDeg, pb = *b.phaseDeg;
    // Skipped are same signs, a next point of exactly 0 (the next pass returns it as the point
    // itself), and jumps of 180 or more such as +170 to -170, which are wraps.
    if ((pa < 0) == (pb < 0) || pb == 0 || std::abs(pb - pa) >= 180) continue;
    // e.g. -20 then +10 degrees gives t = 2/3, two thirds of the way from a to b in frequency and
    // in |Z|.
    const double t = pa / (pa - pb);
    return Resonance{a.frequencyHz + t * (b.frequencyHz - a.frequencyHz),
                     *a.impedanceOhm + t * (*b.impedanceOhm - *a.impedanceOhm)};
  }
  return std::nullopt;
}

std::optional<ImpedanceExtreme> MinimumImpedance(const std::vector<ResultPoint>& points) {
  return Extreme(points, std::less<>());
}

std::optional<ImpedanceExtreme> MaximumImpedance(const std::vector<ResultPoint>& points) {
  return Extreme(points, std::greater<>());
}

std::optional<SeriesFit> FitSeries(const std::vector<ResultPoint>& points) {
  std::vector<Sample> samples;
  for (const ResultPoint& point : points) {
    // Points without R or X, or with a frequency that is not positive, give no sample; a zero |Z|
    // is skipped because its weight would be infinite.
    if (!point.resistanceOhm || !point.reactanceOhm || !(point.frequencyHz > 0)) continue;
    const double r = *point.resistanceOhm, x = *point.reactanceOhm;
    const double squared = r * r + x * x;
    if (!(squared > 0)) continue;
    samples.push_back({2 * std::numbers::pi * point.frequencyHz, r, x, 1 / squared});
  }
  // Without samples any_of is false, so an empty set also returns empty here.
  const bool twoFrequencies = std::any_of(
      samples.begin(), samples.end(), [&](const Sample& s) { return s.w != samples.front().w; });
  if (!twoFrequencies) return std::nullopt;

  std::optional<SeriesFit> best;
  for (SeriesModel model : {SeriesModel::RC, SeriesModel::RL}) {
    const auto fit = Fit(model, samples);
    // The comparison is strict and RC is tried first, so RC wins a tie.
    if (fit && fit->relativeError <= kFitTolerance &&
        (!best || fit->relativeError < best->relativeError))
      best = fit;
  }
  return best;
}

RunSummary Summarize(const SweepRun& run) {
  return RunSummary{FindResonance(run.points), MinimumImpedance(run.points),
                    MaximumImpedance(run.points), FitSeries(run.points)};
}
