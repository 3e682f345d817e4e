// The private PulseAudio server of scripts/pulse-loopback.sh, for tests that need real audio
// through ALSA's default devices.
#pragma once

#include <string>

// Starts the server (or finds it running) and takes its client environment into this process.
// False, with the reason in *problem, when it cannot be had on this machine.
bool StartPulseLoop(std::string* problem);
// Stops the server; false when the script failed to.
bool StopPulseLoop();
// Stops the server's process where it is (SIGSTOP), so it hangs without going away, or lets it
// go on (SIGCONT); false when there is no server of ours to signal.
bool PausePulseLoop(bool paused);

// Under CI a test that needs the loop must run: failing to start it is a failure, not a skip.
bool UnderCi();
