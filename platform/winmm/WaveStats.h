// Counters of the sound transfers for tests and benchmarks: how often the output ran dry and
// the input overflowed since the program started, whatever the backend.
#pragma once

#include <cstdint>

namespace wavestats {

std::uint64_t OutputUnderruns();
std::uint64_t InputOverruns();

void CountOutputUnderrun();
void CountInputOverrun();

}  // namespace wavestats
