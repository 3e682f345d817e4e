// A sweep's recorded points and what they say about the device: its resonance or the extremes
// of its impedance, and the series R-C or R-L network that behaves like it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Why a step of a sweep has no readings: its device stopped working while the step played, or
// no block of its time held the step's tone alone and steady (a slider moved, the tone changed).
enum class PointGap { None, DeviceLost, NotSteady };

// One step of a sweep: a measured point, or a gap that keeps the step's frequency and time with
// empty readings and the reason.
struct ResultPoint {
  double timeS = 0;  // since the sweep's start
  double frequencyHz = 0;
  double sourceV = 0;  // the generator's source voltage as the source voltmeter shows it
  std::optional<double> voltageV;   // RMS of the tone across the device
  std::optional<double> currentMa;  // RMS of the tone through it
  std::optional<double> impedanceOhm;
  std::optional<double> phaseDeg;  // of the voltage against the current; + when the voltage leads
  std::optional<double> resistanceOhm;
  std::optional<double> reactanceOhm;
  std::optional<double> meterVoltageV;  // the two meters' readings as the instruments showed them
  std::optional<double> meterCurrentMa;
  PointGap gap = PointGap::None;
  // Measured where no response calibration reaches: the card's own response is in the readings.
  bool uncorrected = false;

  bool Measured() const { return gap == PointGap::None; }
};

// A step without readings: its frequency, the source voltage and its time, with the reason.
inline ResultPoint GapPoint(double timeS, double frequencyHz, double sourceV, PointGap reason) {
  ResultPoint point;
  point.timeS = timeS;
  point.frequencyHz = frequencyHz;
  point.sourceV = sourceV;
  point.gap = reason;
  return point;
}

// What a run was measured with, kept beside its points so that a stored run says how it was
// taken. Device IDs as `tk7bench --list-devices` prints them; factors 1 are the designed card.
struct RunSetup {
  std::string inputDevice;
  std::string outputDevice;
  double voltmeterFactor = 1;
  double ammeterFactor = 1;
  double sourceFactor = 1;
  std::int32_t amplitude = 0;  // the generator's peak in sample units
  std::int32_t fromHz = 0, toHz = 0, stepHz = 0, delayMs = 0;  // the sweep panel's settings
  // A response calibration of the input device was in force: the points inside its band are
  // corrected for the card's own response.
  bool responseCorrected = false;
};

struct SweepRun {
  std::string name;  // empty: the run is called by its number ("Běh N")
  std::string note;
  std::int64_t startedMs = 0;  // wall-clock time, milliseconds since 1970; 0 when not known
  std::int64_t endedMs = 0;    // 0 while the sweep runs
  RunSetup setup;
  std::vector<ResultPoint> points;  // in the order recorded, one per step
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
