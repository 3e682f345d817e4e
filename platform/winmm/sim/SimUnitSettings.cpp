/*
 * Reads the device under test and the distortion from two environment variables and checks each
 * with the parser the card itself uses. An unset variable is never a problem. UnitSettingsProblem
 * reports a bad setting so a program can refuse to start; the two FromEnvironment functions
 * instead fall back to the default network or to no harmonics and say why on standard error.
 */
#include "winmm/sim/SimUnitSettings.h"

#include <cstdio>
#include <cstdlib>

#include "winmm/sim/SimNetwork.h"

namespace winmm {
namespace {

constexpr const char* kDutVariable = "TK7BENCH_SIM_DUT";
constexpr const char* kDutTakes =
    "r:OHMS, rc:OHMS,FARADS, rl:OHMS,HENRIES, rlc:OHMS,HENRIES,FARADS (series) or "
    "plc:OHMS,HENRIES,FARADS (R and L in series, C across them), positive numbers whose current "
    "stays finite";
constexpr const char* kDistortionVariable = "TK7BENCH_SIM_DISTORTION";
constexpr const char* kDistortionTakes =
    "HARMONIC:PERCENT,... such as 2:1,3:0.3: harmonics 2 to 100, each once, at 0 to 100 % of "
    "the fundamental";

// For example, TK7BENCH_SIM_DUT set to "rc:1" gives "TK7BENCH_SIM_DUT is 'rc:1'; it takes r:OHMS,
// ...".
std::string Problem(const char* variable, const char* value, const char* takes) {
  return std::string(variable) + " is '" + value + "'; it takes " + takes;
}

}  // namespace

std::string UnitSettingsProblem() {
  const char* dut = std::getenv(kDutVariable);
  // The network is checked before the distortion, so when both are wrong only the network is
  // named.
  if (dut != nullptr && !ParseNetwork(dut)) return Problem(kDutVariable, dut, kDutTakes);
  const char* distortion = std::getenv(kDistortionVariable);
  if (distortion != nullptr && !ParseDistortion(distortion)) {
    return Problem(kDistortionVariable, distortion, kDistortionTakes);
  }
  return {};
}

std::string DutFromEnvironment() {
  const char* dut = std::getenv(kDutVariable);
  if (dut == nullptr) return kDefaultDut;
  // The text is handed back as it was given, not rebuilt from the parsed network.
  if (ParseNetwork(dut)) return dut;
  std::fprintf(stderr, "tk7bench: %s; using %s\n", Problem(kDutVariable, dut, kDutTakes).c_str(),
               kDefaultDut);
  return kDefaultDut;
}

std::vector<Harmonic> DistortionFromEnvironment() {
  const char* distortion = std::getenv(kDistortionVariable);
  if (distortion == nullptr) return {};
  if (const auto harmonics = ParseDistortion(distortion)) return *harmonics;
  std::fprintf(stderr, "tk7bench: %s; no harmonics added\n",
               Problem(kDistortionVariable, distortion, kDistortionTakes).c_str());
  return {};
}

}  // namespace winmm
