// A sweep's recorded points and what they say about the device: its resonance or the extremes
// of its impedance, and the series R-C or R-L network that behaves like it.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ResultPoint {
  double timeS = 0;  // since the sweep's start
  double frequencyHz = 0;
  double sourceV = 0;    // the generator's source voltage as the source voltmeter shows it
  double voltageV = 0;   // RMS of the tone across the device
  double currentMa = 0;  // RMS of the tone through it
  std::optional<double> impedanceOhm;
  std::optional<double> phaseDeg;  // of the voltage against the current; + when the voltage leads
  std::optional<double> resistanceOhm;
  std::optional<double> reactanceOhm;
  double meterVoltageV = 0;  // the two meters' readings as the instruments showed them
  double meterCurrentMa = 0;
};

struct SweepRun {
  std::string name;
  std::vector<ResultPoint> points;  // in the order recorded
};

// Where the phase crosses zero between two neighbouring points, interpolated linearly in
// frequency (|Z| likewise); the first such crossing. A step from one sign to the other across
// +-180 degrees is not a crossing.
struct Resonance {
  double frequencyHz;
  double impedanceOhm;
};
std::optional<Resonance> FindResonance(const std::vector<ResultPoint>& points);

// The point of least or greatest |Z| among the points that have one.
struct ImpedanceExtreme {
  double frequencyHz;
  double impedanceOhm;
};
std::optional<ImpedanceExtreme> MinimumImpedance(const std::vector<ResultPoint>& points);
std::optional<ImpedanceExtreme> MaximumImpedance(const std::vector<ResultPoint>& points);

// A series network fitted to the points' impedances by least squares, each point weighted by
// 1/|Z|^2 so that every frequency counts by its relative error: Z = R - j/(wC) or Z = R + jwL.
enum class SeriesModel { RC, RL };
struct SeriesFit {
  SeriesModel model;
  double resistanceOhm;
  double capacitanceF = 0;  // RC
  double inductanceH = 0;   // RL
  double relativeError;     // RMS of |Z - Zfit| / |Z| over the points
};
// Largest RMS relative error at which a fit is said to describe the device.
inline constexpr double kFitTolerance = 0.05;
// The model that fits best, if it fits within kFitTolerance with a positive C or L; empty with
// fewer than two points that have an impedance, at two or more distinct frequencies.
std::optional<SeriesFit> FitSeries(const std::vector<ResultPoint>& points);

// All of the above for one run.
struct RunSummary {
  std::optional<Resonance> resonance;
  std::optional<ImpedanceExtreme> minimum, maximum;
  std::optional<SeriesFit> fit;
};
RunSummary Summarize(const SweepRun& run);
