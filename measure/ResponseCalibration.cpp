/*
 * Turns a known resistor's readings into a table of the card's response H, and divides later
 * readings by it. CalibrateResponse sorts and checks the readings and makes points of |Z|/R at the
 * measured phase. ResponseTable::FromPoints unwraps their phases, fits the delay between the
 * channels, and keeps ln f, ln|H| and the phase less the delay per point. At interpolates those in
 * log f and puts the delay back. Text writes only the raw points, so FromText rebuilds through
 * FromPoints and redoes the fit. CorrectImpedance and both CorrectPoint overloads divide by At's H
 * times the voltmeter-to-ammeter ratio.
 */
#include "measure/ResponseCalibration.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "measure/LeastSquares.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLowestHz = 20;
constexpr double kHighestHz = 10000;
constexpr int kFrequencyCount = 26;
constexpr double kDivisorReach = 0.06;
constexpr int kTextVersion = 1;

// The divisor of the frame rate nearest `hertz` within kDivisorReach of it, else the whole Hz.
double WholePeriodFrequency(double hertz) {
  // Any divisor within the reach beats the rounded value, and `<=` lets a later divisor at equal
  // distance win. Example for 20 Hz: the window runs from ceil(18.8)=19 to floor(21.2)=21; 19 does
  // not divide 44,100, 20 does at distance 0, and 21 also divides but lies 1 away, so 20 stays.
  double best = std::round(hertz);
  double bestDistance = kDivisorReach * hertz;
  const auto lowest = static_cast<long>(std::ceil(hertz * (1 - kDivisorReach)));
  const auto highest = static_cast<long>(std::floor(hertz * (1 + kDivisorReach)));
  for (long d = lowest; d <= highest; ++d) {
    const double distance = std::abs(static_cast<double>(d) - hertz);
    if (static_cast<long>(kInputFrameRate) % d == 0 && distance <= bestDistance) {
      best = static_cast<double>(d);
      bestDistance = distance;
    }
  }
  return best;
}

// The delay that, with a constant and a term in 1/f, fits the unwrapped phases best:
// phase ≈ a + b (1 kHz / f) + 2π f τ, by least squares.
double FitDelay(const std::vector<ResponsePoint>& points, const std::vector<double>& phase) {
  // These are the normal equations G x = b over the columns 1, 1/f and 2π f, with f in kHz. The
  // third unknown is the delay in milliseconds. For three or more distinct frequencies the columns
  // are independent, because f·(a + b/f + c f) is a nonzero quadratic and cannot vanish at three
  // points, so G can be solved.
  std::array<std::array<double, 3>, 3> g{};
  std::array<double, 3> b{};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double kiloHz = points[i].frequencyHz / 1000;
    const double column[3] = {1, 1 / kiloHz, 2 * kPi * kiloHz};
    for (int r = 0; r < 3; ++r) {
      b[r] += column[r] * phase[i];
      for (int c = 0; c < 3; ++c) g[r][c] += column[r] * column[c];
    }
  }
  return SolveThree(g, b)[2] / 1000;  // per kHz, to seconds
}

// The phase a delay turns a tone by, in radians.
double DelayTurn(double frequencyHz, double delayS) {
  return 2 * kPi * frequencyHz * delayS;
}

// With no format given, to_chars writes the shortest text that reads back to the same double. A
// blank goes before every value but the first.
void Append(std::string& text, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (!text.empty()) text += ' ';
  text.append(buffer, result.ptr);
}

// Numbers separated by single blanks, nothing before the first or after the last.
std::optional<std::vector<double>> Numbers(std::string_view text) {
  // Empty text, a leading or trailing blank, a double blank, a sign `from_chars` refuses, inf and
  // NaN all fail the whole parse rather than being skipped.
  std::vector<double> numbers;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (true) {
    double value = 0;
    const auto [stop, error] = std::from_chars(at, end, value);
    if (error != std::errc{} || !std::isfinite(value)) return std::nullopt;
    numbers.push_back(value);
    if (stop == end) return numbers;
    if (*stop != ' ') return std::nullopt;
    at = stop + 1;
  }
}

// H at the frequency times what the meters' factors add to an impedance; empty outside the band.
std::optional<std::complex<double>> ReadingResponse(const ResponseTable& table, double frequencyHz,
                                                    const PointCalibration& factors) {
  // A reading taken with factors v and a shows H·Z·v/a, so H·v/a is what must be divided out.
  const auto response = table.At(frequencyHz);
  if (!response) return std::nullopt;
  return *response * (factors.voltmeter / factors.ammeter);
}

template <class Point>
bool CorrectFields(const ResponseTable& table, double frequencyHz, Point& point,
                   const PointCalibration& factors) {
  const auto response = ReadingResponse(table, frequencyHz, factors);
  if (!response) return false;
  // With both R and X present, the complex division gives new |Z|, R and X, and the phase is
  // rewritten only when the point had one. With |Z| alone, only the magnitude is corrected. A
  // point with neither is left unchanged but still counts as corrected.
  if (point.resistanceOhm && point.reactanceOhm) {
    const std::complex<double> z =
        std::complex<double>(*point.resistanceOhm, *point.reactanceOhm) / *response;
    point.impedanceOhm = std::abs(z);
    point.resistanceOhm = z.real();
    point.reactanceOhm = z.imag();
    if (point.phaseDeg) point.phaseDeg = std::arg(z) * 180 / kPi;
  } else if (point.impedanceOhm) {
    point.impedanceOhm = *point.impedanceOhm / std::abs(*response);
  }
  return true;
}

// Takes the values by copy so the caller's order, which pairs them with points, is kept. An even
// count averages the two middle values.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

std::vector<double> ResponseFrequencies() {
  std::vector<double> frequencies;
  for (int i = 0; i < kFrequencyCount; ++i) {
    // Geometric spacing: i=0 gives 20 Hz and i=25 gives 10 kHz, each step a factor of 500^(1/25),
    // about 1.28.
    const double place = kLowestHz * std::pow(kHighestHz / kLowestHz,
                                              static_cast<double>(i) / (kFrequencyCount - 1));
    frequencies.push_back(WholePeriodFrequency(place));
  }
  return frequencies;
}

std::optional<ResponseTable> ResponseTable::FromPoints(double resistorOhm,
                                                       std::vector<ResponsePoint> points) {
  if (points.size() < static_cast<std::size_t>(kResponseLeastPoints)) return std::nullopt;
  if (!(resistorOhm > 0) || !std::isfinite(resistorOhm)) return std::nullopt;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const ResponsePoint& p = points[i];
    if (!(p.frequencyHz > 0) || !std::isfinite(p.frequencyHz) || !std::isfinite(p.ratio.real()) ||
        !std::isfinite(p.ratio.imag()) || p.ratio == 0.0)
      return std::nullopt;
    // Strictly ascending, so two points at the same frequency are rejected. At relies on this,
    // since it divides by the gap in log f.
    if (i > 0 && !(p.frequencyHz > points[i - 1].frequencyHz)) return std::nullopt;
  }

  ResponseTable table;
  table.resistorOhm_ = resistorOhm;
  // Each phase is taken on the turn nearest the straight line (in f) through the two before it:
  // a delay's phase grows in proportion to f, and is followed however far it turns between
  // neighbouring frequencies.
  std::vector<double> phase;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double f = points[i].frequencyHz;
    double expected = phase.empty() ? 0 : phase.back();
    if (i >= 2) {
      const double f1 = points[i - 2].frequencyHz, f2 = points[i - 1].frequencyHz;
      expected += (phase[i - 1] - phase[i - 2]) / (f2 - f1) * (f - f2);
    }
    // remainder picks the multiple of 2π that puts the phase within π of the expected value.
    // Example: expected 3.2 and arg −3.0 give remainder(−6.2, 2π) ≈ 0.083, so the stored phase is
    // 3.283 and not −3.0.
    phase.push_back(expected + std::remainder(std::arg(points[i].ratio) - expected, 2 * kPi));
  }
  // A current sampled d late reads e^(j 2π f d) too much, so H turns by -2π f d.
  table.delayS_ = -FitDelay(points, phase);
  for (std::size_t i = 0; i < points.size(); ++i) {
    table.logHz_.push_back(std::log(points[i].frequencyHz));
    table.logGain_.push_back(std::log(std::abs(points[i].ratio)));
    // Because delayS_ is minus the fitted delay, adding DelayTurn subtracts 2π f τ. What remains
    // is the smooth part S, which At interpolates.
    table.phase_.push_back(phase[i] + DelayTurn(points[i].frequencyHz, table.delayS_));
  }
  table.points_ = std::move(points);
  return table;
}

std::optional<std::complex<double>> ResponseTable::At(double frequencyHz) const {
  if (!(frequencyHz >= LowestHz() && frequencyHz <= HighestHz())) return std::nullopt;
  const double u = std::log(frequencyHz);
  // The search excludes the last element and i is held at 1 or more, so [i−1, i] is always a valid
  // segment. At LowestHz this gives i=1 and t=0. At HighestHz it gives the last segment and t=1. A
  // NaN frequency has already failed the range test.
  const auto above = std::upper_bound(logHz_.begin(), logHz_.end() - 1, u);
  const auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(above - logHz_.begin(), 1));
  const double t = (u - logHz_[i - 1]) / (logHz_[i] - logHz_[i - 1]);
  const double gain = logGain_[i - 1] + t * (logGain_[i] - logGain_[i - 1]);
  const double phase = phase_[i - 1] + t * (phase_[i] - phase_[i - 1]);
  return std::polar(std::exp(gain), phase - DelayTurn(frequencyHz, delayS_));
}

std::string ResponseTable::Text() const {
  std::string text;
  Append(text, kTextVersion);
  Append(text, resistorOhm_);
  for (const ResponsePoint& p : points_) {
    Append(text, p.frequencyHz);
    Append(text, p.ratio.real());
    Append(text, p.ratio.imag());
  }
  return text;
}

std::optional<ResponseTable> ResponseTable::FromText(std::string_view text) {
  const auto numbers = Numbers(text);
  // The text must be the version, the ohms, then whole triples of frequency, real and imaginary
  // part. Anything else is refused before FromPoints checks the values.
  if (!numbers || numbers->size() < 2 || (*numbers)[0] != kTextVersion ||
      (numbers->size() - 2) % 3 != 0)
    return std::nullopt;
  std::vector<ResponsePoint> points;
  for (std::size_t i = 2; i < numbers->size(); i += 3)
    points.push_back({(*numbers)[i], {(*numbers)[i + 1], (*numbers)[i + 2]}});
  return FromPoints((*numbers)[1], std::move(points));
}

ResponseCalibration CalibrateResponse(double resistorOhm, std::span<const ResponseSample> samples) {
  const auto refuse = [](ResponseFault fault, double hertz = 0, double value = 0) {
    return ResponseCalibration{std::nullopt, {fault, hertz, value}};
  };
  if (!(resistorOhm > 0) || !std::isfinite(resistorOhm))
    return refuse(ResponseFault::NotAResistance, 0, resistorOhm);
  if (samples.size() < static_cast<std::size_t>(kResponseLeastPoints))
    return refuse(ResponseFault::TooFewReadings);

  // A sorted copy is made because the span is read-only and FromPoints needs ascending
  // frequencies.
  std::vector<ResponseSample> sorted(samples.begin(), samples.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.frequencyHz < b.frequencyHz; });
  std::vector<ResponsePoint> points;
  std::vector<double> levels;
  for (const ResponseSample& s : sorted) {
    const PointMeasurement& m = s.measured;
    // The checks run in frequency order, so the first failing frequency is the one reported.
    // Within a point, a missing current is reported before a missing voltage, and that before an
    // unsteady tone.
    if (!m.impedanceOhm) return refuse(ResponseFault::NoCurrent, s.frequencyHz);
    if (!m.phaseDeg) return refuse(ResponseFault::NoVoltage, s.frequencyHz);
    if (!m.steady) return refuse(ResponseFault::Unsteady, s.frequencyHz);
    points.push_back(
        {s.frequencyHz, std::polar(*m.impedanceOhm / resistorOhm, *m.phaseDeg * kPi / 180)});
    levels.push_back(*m.impedanceOhm / resistorOhm);
  }

  const double level = Median(levels);
  // The limit applies to the median ratio, so a single stray frequency cannot trip it. The refusal
  // reports the value in ohms, not as a ratio.
  if (level < 1 / kResponseLevelLimit)
    return refuse(ResponseFault::ReadsLow, 0, level * resistorOhm);
  if (level > kResponseLevelLimit) return refuse(ResponseFault::ReadsHigh, 0, level * resistorOhm);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Example: a median of 1.00 and a reading of 1.50 give 20·log10(1.5) ≈ 3.5 dB, which is above
    // 3, so GainVaries is reported at that frequency.
    const double db = 20 * std::log10(levels[i] / level);
    if (std::abs(db) > kResponseGainLimitDb)
      return refuse(ResponseFault::GainVaries, points[i].frequencyHz, db);
  }

  auto table = ResponseTable::FromPoints(resistorOhm, std::move(points));
  if (!table) return refuse(ResponseFault::TooFewReadings);  // readings at one frequency twice
  if (std::abs(table->DelayS()) > kResponseDelayLimitS)
    return refuse(ResponseFault::DelayTooLong, 0, table->DelayS());
  for (const ResponsePoint& p : table->Points()) {
    // This is the residual phase of each raw point once the fitted delay's turn is taken out.
    // Swapped leads still show about 180 degrees here.
    const double radians = std::arg(p.ratio) + DelayTurn(p.frequencyHz, table->DelayS());
    // Wrapped into (−180, 180] degrees, so a whole turn left over from unwrapping does not count
    // as variation.
    const double wrapped = std::remainder(radians, 2 * kPi) * 180 / kPi;
    if (std::abs(wrapped) > kResponsePhaseLimitDeg)
      return refuse(ResponseFault::PhaseVaries, p.frequencyHz, wrapped);
  }
  return {std::move(table), {}};
}

std::optional<std::complex<double>> CorrectImpedance(const ResponseTable& table, double frequencyHz,
                                                     std::complex<double> impedance,
                                                     const PointCalibration& factors) {
  const auto response = ReadingResponse(table, frequencyHz, factors);
  if (!response) return std::nullopt;
  return impedance / *response;
}

bool CorrectPoint(const ResponseTable& table, double frequencyHz, PointMeasurement& point,
                  const PointCalibration& factors) {
  return CorrectFields(table, frequencyHz, point, factors);
}

bool CorrectPoint(const ResponseTable& table, ResultPoint& point, const PointCalibration& factors) {
  // This overload uses the frequency stored in the point itself.
  return CorrectFields(table, point.frequencyHz, point, factors);
}
