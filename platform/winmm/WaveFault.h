// The sound system's own account of the last failed wave call of each direction: which device
// it concerned and what the system said, beyond the result code. Internal to the wave service;
// the program reads it through waveOutGetLastFaultA and waveInGetLastFaultA.
#pragma once

#include <string>

#include "winmm/WaveDevice.h"
#include "winmm/mmsystem.h"

namespace winmm {

// Notes the fault when `result` is a failure; returns `result`.
MMRESULT NoteFault(Direction direction, MMRESULT result, const std::string& device,
                   const std::string& systemText = {});

}  // namespace winmm
