// The private PulseAudio server of scripts/pulse-loopback.sh, for tests that need real audio
// through ALSA's default devices.
#pragma once

#include <string>

enum class PulseSinks {
  Loop,           // the loop alone: what is played on the default sink comes back as input
  LoopAndSecond,  // and a second sink, "tk7second", an ALSA device of that name that loops nowhere
};

// Starts the server (or finds it running with those sinks; with others it is restarted) and takes
// its client environment into this process. False, with the reason in *problem, when it cannot
// be had on this machine.
bool StartPulseLoop(std::string* problem, PulseSinks sinks = PulseSinks::Loop);
// Stops the server; false when the script failed to.
bool StopPulseLoop();
// Stops the server's process where it is (SIGSTOP), so it hangs without going away, or lets it
// go on (SIGCONT); false when there is no server of ours to signal.
bool PausePulseLoop(bool paused);

// What a command (pactl, amixer) printed on stdout.
std::string CommandOutput(const std::string& command);

// Where the server takes the stream of that application name ("tk7bench — generator"): the sink
// or source's name, `streams` being "sink-inputs" or "source-outputs"; empty when there is none.
std::string DeviceOfStream(const std::string& streams, const std::string& name);

// Under CI a test that needs the loop must run: failing to start it is a failure, not a skip.
bool UnderCi();
