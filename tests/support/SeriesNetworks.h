// The three series networks the card's response is proven on, from 50 Hz to 8 kHz, as the
// virtual card's TK7BENCH_SIM_DUT takes them and with their impedance worked out by hand.
#pragma once

#include <complex>
#include <numbers>

struct SeriesNetwork {
  const char* dut;
  double ohms, henries, farads;  // in series; a zero L or C is left out
  std::complex<double> At(double hz) const {
    const double w = 2 * std::numbers::pi * hz;
    std::complex<double> z = ohms;
    if (henries > 0) z += std::complex<double>(0, w * henries);
    if (farads > 0) z += 1.0 / std::complex<double>(0, w * farads);
    return z;
  }
};

inline constexpr SeriesNetwork kSeriesNetworks[] = {
    {"rc:100,10e-6", 100, 0, 10e-6},
    {"rl:50,0.02", 50, 0.02, 0},
    {"rlc:10,0.05,1e-6", 10, 0.05, 1e-6},
};
