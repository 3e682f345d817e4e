// The virtual TK7 unit's devices under test: every network answers a steady tone as the real one
// does (its admittance at the tone's frequency) from 20 Hz to 10 kHz, and the harmonics the card
// can be told to add to what it plays are there at the shares asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "winmm/sim/SimDistortion.h"
#include "winmm/sim/SimNetwork.h"

namespace {

constexpr double kPi = std::numbers::pi;
using Complex = std::complex<double>;

// The phasors of tones at `hertz` in samples at `rate`, fitted together by least squares with an
// offset, so that a window of any length reads them exactly; peak amplitudes.
std::vector<Complex> FitTones(std::span<const double> samples, double rate,
                              const std::vector<double>& hertz) {
  const std::size_t unknowns = 2 * hertz.size() + 1;
  std::vector<std::vector<double>> system(unknowns, std::vector<double>(unknowns + 1, 0));
  std::vector<double> basis(unknowns);
  for (std::size_t n = 0; n < samples.size(); ++n) {
    for (std::size_t k = 0; k < hertz.size(); ++k) {
      const double phase = 2 * kPi * hertz[k] * static_cast<double>(n) / rate;
      basis[2 * k] = std::cos(phase);
      basis[2 * k + 1] = std::sin(phase);
    }
    basis.back() = 1;
    for (std::size_t row = 0; row < unknowns; ++row) {
      for (std::size_t col = 0; col < unknowns; ++col) system[row][col] += basis[row] * basis[col];
      system[row][unknowns] += basis[row] * samples[n];
    }
  }
  for (std::size_t pivot = 0; pivot < unknowns; ++pivot) {
    for (std::size_t row = 0; row < unknowns; ++row) {
      if (row == pivot) continue;
      const double factor = system[row][pivot] / system[pivot][pivot];
      for (std::size_t col = pivot; col <= unknowns; ++col)
        system[row][col] -= factor * system[pivot][col];
    }
  }
  std::vector<Complex> phasors;
  for (std::size_t k = 0; k < hertz.size(); ++k) {
    const double c = system[2 * k][unknowns] / system[2 * k][2 * k];
    const double s = system[2 * k + 1][unknowns] / system[2 * k + 1][2 * k + 1];
    phasors.emplace_back(c, -s);  // c cos + s sin = Re((c - j s) e^(j phase))
  }
  return phasors;
}

// The network's admittance as its response reads it from a steady sine at 44.1 kHz: driven for a
// second (every network below settles within a tenth of that), then fitted over the next tenth.
Complex MeasuredAdmittance(const winmm::Network& network, double hertz) {
  constexpr double kRate = 44100;
  winmm::NetworkResponse response(network, kRate);
  const int settle = static_cast<int>(kRate), measured = static_cast<int>(kRate / 10);
  std::vector<double> volts, amps;
  for (int n = 0; n < settle + measured; ++n) {
    const double ahead = n + winmm::NetworkResponse::kLookahead;
    const auto answer = response.Step(std::sin(2 * kPi * hertz * ahead / kRate + 0.3));
    if (n < settle) continue;
    volts.push_back(answer.volts);
    amps.push_back(answer.amps);
  }
  return FitTones(amps, kRate, {hertz})[0] / FitTones(volts, kRate, {hertz})[0];
}

TEST(SimNetwork, AnswersAsTheRealNetworkFrom20HzTo10kHz) {
  const char* networks[] = {
      "r:100", "rc:100,10e-6", "rl:10,0.1",
      // Series resonance at 159 Hz and 1.59 kHz, a critically damped one, and a coil whose time
      // constant is far below a sample period.
      "rlc:10,0.1,10e-6", "rlc:100,0.01,1e-6", "rlc:200,0.1,10e-6", "rl:1e4,1e-3",
      // Tank circuits (antiresonance at 159 Hz, and at 1.59 kHz with a Q of 20).
      "plc:10,0.1,10e-6", "plc:5,0.01,1e-6"};
  const double tones[] = {20, 50, 100, 159.15, 300, 900, 1591.5, 2000, 5000, 10000};
  for (const char* text : networks) {
    const auto network = winmm::ParseNetwork(text);
    ASSERT_TRUE(network) << text;
    for (const double hertz : tones) {
      const Complex ratio =
          MeasuredAdmittance(*network, hertz) / winmm::AdmittanceAt(*network, hertz);
      EXPECT_NEAR(std::abs(ratio), 1, 1e-4) << text << " at " << hertz << " Hz";
      EXPECT_NEAR(std::arg(ratio) * 180 / kPi, 0, 0.01) << text << " at " << hertz << " Hz";
    }
  }
}

// The state equations behind each kind, against the network's impedance worked out by hand.
TEST(SimNetwork, KindsAreTheNetworksTheyName) {
  const double w = 2 * kPi * 300;
  const Complex jw(0, w);
  const struct {
    const char* text;
    Complex impedance;
  } cases[] = {
      {"r:47", 47},
      {"rc:100,10e-6", 100.0 + 1.0 / (jw * 10e-6)},
      {"rl:10,0.1", 10.0 + jw * 0.1},
      {"rlc:10,0.1,10e-6", 10.0 + jw * 0.1 + 1.0 / (jw * 10e-6)},
      {"plc:10,0.1,10e-6", 1.0 / (1.0 / (10.0 + jw * 0.1) + jw * 10e-6)},
  };
  for (const auto& c : cases) {
    const auto network = winmm::ParseNetwork(c.text);
    ASSERT_TRUE(network) << c.text;
    const Complex impedance = 1.0 / winmm::AdmittanceAt(*network, 300);
    EXPECT_NEAR(std::abs(impedance / c.impedance - 1.0), 0, 1e-12) << c.text;
  }
}

TEST(SimDistortion, TakesNumberedSharesAndRefusesTheRest) {
  const auto harmonics = winmm::ParseDistortion("2:1,3:0.3,10:0");
  ASSERT_TRUE(harmonics);
  ASSERT_EQ(harmonics->size(), 3u);
  EXPECT_EQ((*harmonics)[1].number, 3);
  EXPECT_EQ((*harmonics)[1].percent, 0.3);
  EXPECT_TRUE(winmm::ParseDistortion("") && winmm::ParseDistortion("")->empty());
  for (const char* junk : {"2", "2:", ":1", "1:1", "101:1", "2:-1", "2:101", "2:1,2:2", "2:1,",
                           "2.5:1", "x:1", "2:1;3:1", "2:nan"}) {
    EXPECT_FALSE(winmm::ParseDistortion(junk)) << junk;
  }
}

// A 16-bit sine played in chunks of the sizes a card takes them: from the second tenth of a second
// on, harmonics 2 and 3 are there at 1 % and 0.3 % of it, and no other.
TEST(SimDistortion, AddsTheHarmonicsAskedForToATone) {
  constexpr double kRate = 22050;
  for (const double hertz : {50.0, 100.0, 440.0, 900.0, 3000.0}) {
    winmm::Distortion distortion(*winmm::ParseDistortion("2:1,3:0.3"));
    std::vector<float> played;
    const int chunks[] = {4096, 1000, 17, 3000};
    for (int i = 0; played.size() < 22050; ++i) {
      std::vector<float> chunk(static_cast<std::size_t>(chunks[i % 4]));
      for (std::size_t n = 0; n < chunk.size(); ++n) {
        const double t = static_cast<double>(played.size() + n) / kRate;
        chunk[n] = static_cast<float>(std::nearbyint(30000 * std::sin(2 * kPi * hertz * t)));
      }
      distortion.Apply(chunk);
      played.insert(played.end(), chunk.begin(), chunk.end());
    }
    const std::vector<double> later(played.begin() + 2205, played.end());
    const auto tones = FitTones(later, kRate, {hertz, 2 * hertz, 3 * hertz, 4 * hertz});
    const double fundamental = std::abs(tones[0]);
    EXPECT_NEAR(fundamental, 30000, 1) << hertz;
    EXPECT_NEAR(100 * std::abs(tones[1]) / fundamental, 1, 0.01) << hertz;
    EXPECT_NEAR(100 * std::abs(tones[2]) / fundamental, 0.3, 0.003) << hertz;
    EXPECT_LT(100 * std::abs(tones[3]) / fundamental, 0.001) << hertz;
  }
}

}  // namespace
