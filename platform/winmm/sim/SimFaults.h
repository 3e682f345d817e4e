// The fault store of the virtual sound card, shared by its wave and mixer sides. Faults come
// from two places: a test's simcard::FailNext (one call, then gone) and the list in
// TK7BENCH_SIM_FAULTS (every call of that kind fails for the whole run).
#pragma once

#include "winmm/sim/SimCard.h"

namespace simcard {

// Every backend call that can be told to fail asks here first. True when this call is to fail;
// *code then holds the result to return. A one-shot fault is used up by this call; a
// persistent one stays.
bool TakeFault(Call call, MMRESULT* code);

// TK7BENCH_SIM_FAULTS asked for the devices to be lost a few seconds into the run, and to come
// back a little later.
bool DeviceLossRequested();
bool DeviceBackRequested();

// Forgets one-shot faults and reads TK7BENCH_SIM_FAULTS again (unknown names: a warning on
// stderr). Part of simcard::Reset().
void ResetFaults();

}  // namespace simcard
