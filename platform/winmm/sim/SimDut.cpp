/*
 * Turns a "kind:numbers" text into an admittance Y(s) = (b0 + b1 s) / (a0 + a1 s), going by how
 * AdmittanceMagnitude reads the fields, and steps it as a first-order digital filter from volts to
 * amps. ParseDut refuses a spec whose DutFilter gain bound would not stay finite at the card's
 * slowest and fastest rates; DutFilter keeps the previous input and output between calls.
 */
#include "winmm/sim/SimDut.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string_view>
#include <vector>

namespace winmm {
namespace {

// Each kind of network, its parameter count, and its admittance from the parameters.
struct DutKind {
  std::string_view name;
  Admittance (*admittance)(double first, double second);
  bool twoParameters;
};

// For example "rc:1000,1e-6" gives Y = 1e-6 s / (1 + 1e-3 s), and "rl:R,L" gives 1 / (R + L s).
constexpr DutKind kKinds[] = {
    {"r",
     [](double ohms, double) {
       return Admittance{1, 0, ohms, 0};
     },
     false},
    {"rc",
     [](double ohms, double farads) {
       return Admittance{0, farads, 1, ohms * farads};
     },
     true},
    {"rl",
     [](double ohms, double henries) {
       return Admittance{1, 0, ohms, henries};
     },
     true},
};

// Every item must be finite and above zero, so "1000,0" or an empty item between commas is
// refused.
std::optional<std::vector<double>> ParseNumbers(std::string_view text) {
  std::vector<double> numbers;
  while (true) {
    const std::string item(text.substr(0, text.find(',')));
    char* end = nullptr;
    const double value = std::strtod(item.c_str(), &end);
    if (item.empty() || *end != '\0' || !std::isfinite(value) || value <= 0) return std::nullopt;
    numbers.push_back(value);
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return numbers;
    text.remove_prefix(comma + 1);
  }
}

// The slowest and fastest rates a device of the card runs at, and room for the largest voltage
// the unit can see and its scales (volts to mA to sample steps).
constexpr double kRates[] = {1000, 192000};
constexpr double kHeadroom = 1e6;

// Each bound is multiplied by kHeadroom so that a response finite alone but overflowing once
// scaled is refused too.
bool FiniteResponse(const Admittance& y) {
  for (const double rate : kRates) {
    if (!std::isfinite(DutFilter(y, rate).GainBound() * kHeadroom)) return false;
  }
  return true;
}

}  // namespace

std::optional<Admittance> ParseDut(const std::string& spec) {
  const auto colon = spec.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string_view name = std::string_view(spec).substr(0, colon);
  const auto numbers = ParseNumbers(std::string_view(spec).substr(colon + 1));
  if (!numbers) return std::nullopt;
  for (const DutKind& kind : kKinds) {
    if (kind.name != name) continue;
    // A wrong count such as "r:100,5" is refused; a name matching no kind falls through to the
    // nothing returned after the loop.
    if (numbers->size() != (kind.twoParameters ? 2u : 1u)) return std::nullopt;
    const Admittance y = kind.admittance((*numbers)[0], kind.twoParameters ? (*numbers)[1] : 0.0);
    if (!FiniteResponse(y)) return std::nullopt;
    return y;
  }
  return std::nullopt;
}

double AdmittanceMagnitude(const Admittance& y, double hertz) {
  const double w = 2 * std::numbers::pi * hertz;
  return std::hypot(y.b0, y.b1 * w) / std::hypot(y.a0, y.a1 * w);
}

// Dividing by d0 makes the output's own coefficient 1. For "r:100", n0 = n1 = 0.01 and d1 = 1.
DutFilter::DutFilter(const Admittance& y, double sampleRate) {
  // s = k (1 - z^-1) / (1 + z^-1)
  const double k = 2 * sampleRate;
  const double d0 = y.a0 + y.a1 * k;
  n0_ = (y.b0 + y.b1 * k) / d0;
  n1_ = (y.b0 - y.b1 * k) / d0;
  d1_ = (y.a0 - y.a1 * k) / d0;
}

double DutFilter::GainBound() const {
  const double feedback = std::abs(d1_);
  // When |d1| is 1 or more, 0.5 stands in for the divisor; "r:100" gives 0.02 / 0.5 = 0.04.
  return (std::abs(n0_) + std::abs(n1_)) / (feedback < 1 ? 1 - feedback : 0.5);
}

double DutFilter::Step(double volts) {
  // The state carries from call to call, so each frame must be stepped once, in order.
  const double amps = n0_ * volts + n1_ * lastIn_ - d1_ * lastOut_;
  lastIn_ = volts;
  lastOut_ = amps;
  return amps;
}

}  // namespace winmm
