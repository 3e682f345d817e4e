// The device under test of the virtual TK7 unit: a two-terminal network of resistors, coils and
// capacitors given as text, and the current it draws from a voltage, sample by sample, exactly as
// the real network would.
//
// "r:OHMS", "rc:OHMS,FARADS" (series R and C), "rl:OHMS,HENRIES" (series R and L),
// "rlc:OHMS,HENRIES,FARADS" (series R, L and C) and "plc:OHMS,HENRIES,FARADS" (a coil, R in
// series with L, with C across it: a tank circuit). Every value is a positive number.
//
// A network is held as its state equations: with the voltage v across it, its states x (the
// coil's current, the capacitor's voltage) and the current i through it,
//   x' = A x + B v,   i = C x + D v + E v'.
// The response integrates them exactly over each sample period, as the band-limited signal the
// samples stand for drives them (NetworkResponse below), so the current of a steady tone is the
// tone's voltage times the network's admittance at its frequency at every frequency a sound card
// carries, to a few parts per million, and a change of tone brings the real network's transient.
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace winmm {

// Series R 100 ohm and C 10 uF: the current rises with frequency and levels off above ~160 Hz,
// so a sweep shows something.
inline constexpr const char* kDefaultDut = "rc:100,10e-6";

struct Network {
  using Matrix = std::array<std::array<double, 2>, 2>;
  using Vector = std::array<double, 2>;
  Matrix a{};  // a network of one state leaves the second at zero
  Vector b{}, c{};
  double d = 0, e = 0;
};

// Nothing when the text is not understood, or when the network's current could not be a finite
// number for some voltage the unit can see at some rate a card runs at.
std::optional<Network> ParseNetwork(const std::string& text);

// The admittance at a frequency, in siemens: the current's phasor per volt of a steady sine.
std::complex<double> AdmittanceAt(const Network& network, double hertz);

// The network driven by a voltage sampled at `sampleRate`, whose samples stand for the
// band-limited signal through them. Each step takes the voltage kLookahead samples ahead of the
// sample it answers for, since the signal between two samples depends on those around them; it
// answers with that sample's voltage and the current then. Starts at rest, with silence before
// the first sample.
class NetworkResponse {
 public:
  // How many samples on either side of a sample the network's answer there depends on.
  static constexpr int kLookahead = 20;

  NetworkResponse(const Network& network, double sampleRate);

  struct Answer {
    double volts = 0, amps = 0;
  };
  Answer Step(double voltsAhead);

 private:
  static constexpr int kSpan = 2 * kLookahead + 1;  // the samples an answer depends on

  Network network_;
  Network::Matrix transition_{};  // the states' own change over one period, e^(A T)
  // What each of the samples an answer depends on puts into the states over the period before
  // the sample answered for.
  std::array<Network::Vector, kSpan> input_{};
  // The signal's slope at the sample answered for, times E: the weights of the differences of
  // the samples 1, 2, ... kLookahead after it and as many before it. Zero when E is.
  std::array<double, kLookahead> slope_{};
  Network::Vector state_{};
  // The last kSpan voltages, twice over so that they always lie in order in one piece: the
  // newest at newest_ + kSpan, the oldest at newest_ + 1.
  std::array<double, 2 * kSpan> history_{};
  int newest_ = 0;
};

}  // namespace winmm
