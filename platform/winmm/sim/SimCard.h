// Control of the virtual sound card (TK7BENCH_AUDIO=sim) for tests and tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winmm/ServiceCall.h"
#include "winmm/mmsystem.h"

namespace simcard {

// The card's device ID, for both directions, and the name the wave service gives it.
inline constexpr const char* kDeviceId = "sim";
inline constexpr const char* kDeviceName = "virtual sound card";

// Real time: the card's clock runs by itself. Manual: buffers complete only when a test says
// so, which makes every test deterministic. Set before devices are opened.
enum class Clock { RealTime, Manual };
void SetClock(Clock clock);

// Manual clock: completes up to n buffers queued on the open output (input) device, in the
// order queued, and returns how many completed. When it returns, their done (data) messages
// have been posted; Application->ProcessMessages() delivers them. Nothing completes while the
// output is paused or the input not started (returns 0).
int CompleteOutput(int n = 1);
int CompleteInput(int n = 1);
int QueuedOutput();  // buffers written and not yet completed
int QueuedInput();   // buffers added and not yet completed

// Faults: the next call of that kind fails with `code`.
using Call = winmm::ServiceCall;
// With `after`: that many calls of the kind succeed first, then one fails.
void FailNext(Call call, MMRESULT code, int after = 0);
// Every open device disappears: queued buffers come back (their messages posted when this
// returns), later transfer calls fail with WAVERR_DEVICELOST and opens with MMSYSERR_NODRIVER,
// until BringDevicesBack or Reset.
void LoseDevices();
// The card is there again: opens succeed. Devices lost before stay lost; they must be reopened.
void BringDevicesBack();

// Line input: by default the virtual TK7 unit measuring a device under test (see README).
// SetDut chooses the device under test as TK7BENCH_SIM_DUT does ("r:100", "rlc:10,0.1,10e-6";
// winmm/sim/SimNetwork.h) and puts the unit
// back on the line; false (nothing changed) when the text is not understood. SetInputSamples
// replaces the unit with fixed interleaved stereo samples, looped.
bool SetDut(const std::string& spec);
void SetInputSamples(std::vector<std::int16_t> interleavedStereo);

// Every sample the output device has played, as the program queued it (before the volume), in
// the stream's channel layout on the 16-bit scale. Only the last few million are kept.
std::vector<std::int16_t> PlayedSamples();
DWORD OutputVolume();

// Back to the state the environment asks for: clock, faults, input, recordings, and the mixer
// as the card starts.
void Reset();

}  // namespace simcard
