// The seam between the wave and mixer service and a sound system. A sound system lists its
// devices, opens ports on them for the wave functions (a port moves frames of the stream's own
// format to or from the system) and describes their mixers for the mixer functions. Everything
// above (header queues, worker threads, messages, result codes, mixer handles) is shared, so a
// new sound system is one new SoundSystem, installed beside the others, and nothing else
// changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "winmm/Devices.h"
#include "winmm/ServiceCall.h"
#include "winmm/mmsystem.h"

namespace winmm {

class MixerBackend;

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

class SoundSystem {
 public:
  virtual ~SoundSystem() = default;

  // How TK7BENCH_AUDIO names it ("alsa"), and what it is, in a few words of English.
  virtual const char* Name() const = 0;
  virtual const char* Description() const = 0;

  // Its devices, in its own order. Opens nothing.
  virtual std::vector<DeviceInfo> Devices() = 0;
  // Whether a device ID is one of its own. The default system (the first installed) serves
  // every ID that no other system claims, so it is never asked.
  virtual bool Claims(const std::string& deviceId) const = 0;
  // The devices a run on this system starts with when nothing else is chosen.
  virtual DeviceChoice DefaultDevices() const = 0;
  // True when its devices cannot be paired with another system's: choosing one of them for
  // either direction chooses it for both.
  virtual bool TakesBothDirections() const { return false; }
  // The device as its user knows it, in the wave service's messages.
  virtual std::string DeviceName(const std::string& deviceId) const { return deviceId; }

  // On failure *reason may hold the sound system's own words for it.
  virtual MMRESULT OpenOutput(const std::string& deviceId, const WAVEFORMATEX& format,
                              std::unique_ptr<OutputPort>* port, std::string* reason) = 0;
  virtual MMRESULT OpenInput(const std::string& deviceId, const WAVEFORMATEX& format,
                             std::unique_ptr<InputPort>* port, std::string* reason) = 0;

  // Its mixer devices, device 0 that of the chosen devices.
  virtual MixerBackend& Mixer() = 0;

  // True when this call is to fail with *code: only the virtual card is ever told to fail.
  virtual bool Refuses(ServiceCall /*call*/, MMRESULT* /*code*/) { return false; }

  // What is wrong with the settings of its own it reads from the environment, in one line that
  // names what they take; empty when nothing is.
  virtual std::string SettingsProblem() const { return {}; }
};

// Puts the sound systems there are in place, the default first, before anything else of the
// service is used; a system lives as long as the process, so ports and callers holding it never
// see it go. winmm/systems/SoundSystems.h installs this build's.
void InstallSoundSystems(std::vector<std::unique_ptr<SoundSystem>> systems);
bool SoundSystemsInstalled();
std::vector<SoundSystem*> SoundSystems();

// The system that serves a device: the one that claims it, else the default.
SoundSystem& SystemOf(const std::string& deviceId);
// The systems of the chosen devices. The output's serves the mixer functions too.
SoundSystem& OutputSystem();
SoundSystem& InputSystem();

// TK7BENCH_AUDIO: the system whose Name it is, in any case; the default system when it is unset
// or empty; nullptr when it names none.
SoundSystem* SystemNamedByEnvironment();
// Whether TK7BENCH_AUDIO names a sound system (or is not set) and every system understands its
// own settings; when not, says on standard error, as `program`, which values the setting takes.
// A program that gets false ends with status 2 before it opens anything.
bool AudioSettingUsable(const char* program);
// For tests and tools that must talk to one particular system: its default devices.
void UseSoundSystem(const std::string& name);

}  // namespace winmm
