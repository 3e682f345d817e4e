// The state each instrument owns, held by the form as one member per instrument: what its
// measuring keeps (measure/) beside what its picture shows (render/). Everything is zero until
// start-up sets it.
#pragma once

#include "measure/Capture.h"
#include "measure/Generator.h"
#include "measure/Meter.h"
#include "measure/Sweep.h"
#include "render/DialState.h"
#include "render/Dials.h"

struct TAmmeterState : TMeterState, TDialState<kCurrentRanges.size()> {};
struct TVoltmeterState : TMeterState, TDialState<kVoltageRanges.size()> {};

// The source voltmeter reads the generator's setting, not the input.
struct TSourceMeterState : TSourceDialState<kVoltageRanges.size()> {
  double Reading = 0;  // mV
  // The card's output against the designed one (measure/Correction.h); 1 as designed.
  double Correction = 1;
};
