// The private PulseAudio server of scripts/pulse-loopback.sh, for tests that need real audio
// through ALSA's default devices.
#pragma once

#include <list>
#include <string>

#include "ScopedVariable.h"
#include "TempFolder.h"

enum class PulseSinks {
  Loop,           // the loop alone: what is played on the default sink comes back as input
  LoopAndSecond,  // and a second sink, "tk7second", an ALSA device of that name that loops nowhere
};

// One server in a folder of its own, up from construction to destruction. The destructor stops
// it, so a test that passes, fails, is skipped or ends at a failed assertion leaves no server
// behind: hold it in the fixture (or the suite's or program's set-up) that needs it. While it
// lives this process's clients, and the programs a test starts, reach this server; one at a time
// in a process, as they share the environment.
class PulseLoop {
 public:
  explicit PulseLoop(PulseSinks sinks = PulseSinks::Loop);
  ~PulseLoop();  // stops the server, puts the environment back and removes the folder
  PulseLoop(const PulseLoop&) = delete;
  PulseLoop& operator=(const PulseLoop&) = delete;

  // True when the server came up. Otherwise the running test fails under CI, where the server
  // must come up, and is skipped elsewhere, with the reason; a set-up returns then.
  bool RequireUp() const;
  // Why the last start failed; empty when it did not.
  const std::string& Problem() const { return problem_; }

  // Starts the server again (after Stop, or with other sinks); false when it did not come up.
  bool Start(PulseSinks sinks);
  // Stops the server; false when the script failed to.
  bool Stop();
  // Stops the server's process where it is (SIGSTOP), so it hangs without going away, or lets it
  // go on (SIGCONT); false when there is no server to signal.
  bool Pause(bool paused);

 private:
  bool RunScript(const char* action, std::string* output, const char* option = "") const;

  TempFolder folder_{"tk7bench-pulse"};
  std::list<ScopedVariable> environment_;  // the server's client environment, while it lives
  std::string problem_;
};

// What a command (pactl, amixer) printed on stdout.
std::string CommandOutput(const std::string& command);

// Where the server takes the stream of that application name ("tk7bench — generator"): the sink
// or source's name, `streams` being "sink-inputs" or "source-outputs"; empty when there is none.
std::string DeviceOfStream(const std::string& streams, const std::string& name);
