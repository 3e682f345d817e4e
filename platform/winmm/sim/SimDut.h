// The device under test of the virtual TK7 unit: a first-order two-terminal network given as
// "r:OHMS", "rc:OHMS,FARADS" (series R and C) or "rl:OHMS,HENRIES" (series R and L), driven by
// the unit's ideal source. It turns the voltage across it into the current through it.
#pragma once

#include <optional>
#include <string>

namespace winmm {

// Series R 100 ohm and C 10 uF: the current rises with frequency and levels off above ~160 Hz,
// so a sweep shows something.
inline constexpr const char* kDefaultDut = "rc:100,10e-6";

// Admittance Y(s) = (b0 + b1 s) / (a0 + a1 s), in siemens.
struct Admittance {
  double b0, b1, a0, a1;
};

// Nothing when the text is not understood, or when the network's response would not be a
// finite number at some rate the card runs at.
std::optional<Admittance> ParseDut(const std::string& spec);

// |Y| at a frequency: the current's RMS per volt RMS of a steady sine.
double AdmittanceMagnitude(const Admittance& y, double hertz);

// The admittance as a digital filter at one sample rate (bilinear transform): one voltage
// sample in, one current sample out.
class DutFilter {
 public:
  DutFilter(const Admittance& y, double sampleRate);
  double Step(double volts);
  // How many times its largest input its output may reach: (|n0| + |n1|) / (1 - |d1|), where
  // the pure resistor's |d1| of 1 still gives its output as the sum of two inputs.
  double GainBound() const;

 private:
  double n0_, n1_, d1_;  // normalised so the output's own coefficient is 1
  double lastIn_ = 0, lastOut_ = 0;
};

}  // namespace winmm
