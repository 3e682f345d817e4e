// The state each instrument owns, held by the form as one member per instrument: what its
// measuring keeps (measure/) beside what its picture shows (render/). Everything is zero until
// start-up sets it.
#pragma once

#include "measure/Capture.h"
#include "measure/Generator.h"
#include "measure/Meter.h"
#include "measure/Sweep.h"

struct TAmmeterState : TMeterState {};
struct TVoltmeterState : TMeterState {};

// The source voltmeter reads the generator's setting, not the input.
struct TSourceMeterState {
  double Reading = 0;  // mV
};
