// The seam between the wave devices and a sound system. A backend opens ports; a port moves
// frames of the stream's own format to or from the sound system. Everything above (header
// queues, worker threads, messages, result codes) is shared, so a new sound system is one new
// backend and nothing else changes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "winmm/SimCard.h"
#include "winmm/mmsystem.h"

namespace winmm {

// What one transfer achieved: frames moved (possibly 0 after a short wait), or the device is
// gone for good, with the sound system's own words for why.
struct Transfer {
  int frames = 0;
  bool lost = false;
  std::string reason;  // e.g. "ALSA: No such device"
};

// Only the device's worker calls Play, and the device's other calls happen while the worker is
// outside Play; Wake alone may come from any thread.
class OutputPort {
 public:
  virtual ~OutputPort() = default;
  // Takes up to `frames` frames of the stream's format. Waits for room at most about a tenth of
  // a second, so the caller gets back to its own flags in bounded time.
  virtual Transfer Play(const std::uint8_t* data, int frames) = 0;
  virtual void Pause(bool paused) = 0;
  // Drops what the sound system still holds; the next Play starts afresh.
  virtual void Discard() = 0;
  // Ends a wait inside Play early.
  virtual void Wake() = 0;
};

class InputPort {
 public:
  virtual ~InputPort() = default;
  // Fills up to `frames` frames of the stream's format; the same bounded wait as Play. With
  // `data` nullptr nobody wants the frames (no buffer is queued): a real device drops what has
  // arrived, and a wait ends early with Wake as soon as a buffer is queued.
  virtual Transfer Record(std::uint8_t* data, int frames) = 0;
  virtual MMRESULT Start() = 0;
  // Stops capturing and drops what was captured and not read.
  virtual void Stop() = 0;
  virtual void Wake() = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // On failure *reason may hold the sound system's own words for it.
  virtual MMRESULT OpenOutput(const WAVEFORMATEX& format, std::unique_ptr<OutputPort>* port,
                              std::string* reason) = 0;
  virtual MMRESULT OpenInput(const WAVEFORMATEX& format, std::unique_ptr<InputPort>* port,
                             std::string* reason) = 0;
  // The devices that the preferred devices stand for, by the names their user knows them by.
  virtual std::string OutputName() const = 0;
  virtual std::string InputName() const = 0;
  // True when this call is to fail with *code: only the virtual card is ever told to fail.
  virtual bool Refuses(simcard::Call /*call*/, MMRESULT* /*code*/) { return false; }
};

enum class AudioSystem { Alsa, Sim };

// The system of the chosen devices (winmm/Devices.h); at first TK7BENCH_AUDIO's.
AudioSystem ChosenAudioSystem();
// TK7BENCH_AUDIO: "sim" for the virtual card, "alsa" (or unset, or empty) for ALSA, in any case;
// nothing when it names neither.
std::optional<AudioSystem> AudioSystemNamed();
// Whether TK7BENCH_AUDIO names a sound system (or is not set); when it does not, says on
// standard error, as `program`, which values it takes. A program that gets false ends with
// status 2 before it opens anything.
bool AudioSettingUsable(const char* program);
// For tests and tools that must talk to one particular system: its default devices.
void UseAudioSystem(AudioSystem system);
Backend& ActiveBackend();

// Factories, one per backend.
std::unique_ptr<Backend> MakeAlsaBackend();
std::unique_ptr<Backend> MakeSimBackend();

}  // namespace winmm
