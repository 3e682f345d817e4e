// The real sound card's wave ports through ALSA, on a PCM device ("default" reaches PulseAudio or
// PipeWire where one runs). Ports are non-blocking and wait in poll() beside an eventfd, so a stop
// or close never waits on the sound system for long.
#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "winmm/SampleFormat.h"
#include "winmm/WaveDevice.h"
#include "winmm/WaveStats.h"
#include "winmm/alsa/AlsaWave.h"

namespace winmm {
namespace {

using SteadyClock = std::chrono::steady_clock;

// What sound-server tools call the streams.
constexpr const char* kOutputStreamName = "tk7bench — generator";
constexpr const char* kInputStreamName = "tk7bench — measurement";
// Without a set buffer the pulse plugin takes over a million frames and never makes the worker
// wait; a tenth of a second paces it like a card's own buffer.
constexpr unsigned kOutputBufferMicroseconds = 100'000;
constexpr unsigned kOutputPeriodMicroseconds = 25'000;
// A capture period as long as the program's block lets a backlog build up and drain in slow
// cycles; short periods, read in small steps, keep the input close to real time.
constexpr snd_pcm_uframes_t kInputPeriodFrames = 1024;
constexpr snd_pcm_uframes_t kInputBufferFrames = 16 * kInputPeriodFrames;
constexpr int kPollMilliseconds = 100;
// A device that takes or gives nothing for this long is taken to be gone.
constexpr auto kStallLimit = std::chrono::seconds(3);

// Whether ALSA's configuration defines a PCM of that name ("hw:1,0" is the definition "hw" with
// its arguments): a name it does not define is no device at all, whatever card or server runs.
bool PcmDefined(const std::string& device) {
  if (snd_config_update() < 0) return true;  // cannot tell: say nothing of the name
  snd_config_t* definition = nullptr;
  if (snd_config_search_definition(snd_config, "pcm", device.c_str(), &definition) < 0)
    return false;
  snd_config_delete(definition);
  return true;
}

MMRESULT OpenResult(int error, const std::string& device) {
  if (error == -EBUSY) return MMSYSERR_ALLOCATED;
  if (error == -ENOENT && !PcmDefined(device)) return MMSYSERR_BADDEVICEID;
  return MMSYSERR_NODRIVER;
}

std::string AlsaSays(int error) {
  return std::string("ALSA: ") + snd_strerror(error);
}

// ALSA prints its own diagnostics on standard error; every failure that matters reaches the user
// through the wave service's fault report instead, and a device reopened every few seconds must
// not fill the terminal.
void Quiet(const char*, int, const char*, int, const char*, ...) {}
// ALSA's pulse plugin names every stream after its client, "ALSA plug-in [tk7bench]", and
// connects a new client inside snd_pcm_open. The client takes the properties in
// PULSE_PROP_OVERRIDE over its own, so during each open that variable names the stream; the
// user's own value is kept before ours and restored afterwards.
class StreamNaming {
 public:
  explicit StreamNaming(const char* name) : guard_(Lock()) {
    setenv(kVariable, (UsersValue() + " application.name='" + name + "'").c_str(), 1);
  }
  ~StreamNaming() { setenv(kVariable, UsersValue().c_str(), 1); }
  StreamNaming(const StreamNaming&) = delete;
  StreamNaming& operator=(const StreamNaming&) = delete;

 private:
  static constexpr const char* kVariable = "PULSE_PROP_OVERRIDE";
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  // As the process found it, before the first open changed it.
  static const std::string& UsersValue() {
    static const std::string value = [] {
      const char* set = std::getenv(kVariable);
      return std::string(set != nullptr ? set : "");
    }();
    return value;
  }

  std::lock_guard<std::mutex> guard_;
};

// The PCM, opened and set up for one stream, with the eventfd that interrupts its waits.
class Pcm {
 public:
  Pcm() = default;
  Pcm(const Pcm&) = delete;
  Pcm& operator=(const Pcm&) = delete;
  ~Pcm() {
    if (pcm_ != nullptr) snd_pcm_close(pcm_);
    if (wake_ >= 0) close(wake_);
  }

  MMRESULT Open(const std::string& device, snd_pcm_stream_t stream, snd_pcm_format_t format,
                unsigned channels, unsigned rate, bool output, std::string* reason) {
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) return MMSYSERR_NOMEM;
    const int opened = [&] {
      const StreamNaming naming(output ? kOutputStreamName : kInputStreamName);
      return snd_pcm_open(&pcm_, device.c_str(), stream, SND_PCM_NONBLOCK);
    }();
    if (opened < 0) {
      pcm_ = nullptr;
      *reason = AlsaSays(opened);
      return OpenResult(opened, device);
    }
    return Configure(format, channels, rate, output) ? MMSYSERR_NOERROR : WAVERR_BADFORMAT;
  }

  snd_pcm_t* Handle() const { return pcm_; }
  bool CanPause() const { return canPause_; }

  // Sleeps until the PCM is ready, Wake is called or the poll interval ends.
  void Wait() {
    const int count = snd_pcm_poll_descriptors_count(pcm_);
    std::vector<pollfd> fds(static_cast<std::size_t>(std::max(count, 0)) + 1);
    const int filled = snd_pcm_poll_descriptors(pcm_, fds.data(), static_cast<unsigned>(count));
    fds[static_cast<std::size_t>(std::max(filled, 0))] = {wake_, POLLIN, 0};
    fds.resize(static_cast<std::size_t>(std::max(filled, 0)) + 1);
    poll(fds.data(), fds.size(), kPollMilliseconds);
    std::uint64_t drained;
    while (read(wake_, &drained, sizeof drained) > 0) {
    }
  }

  void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
  }

  // Handles a failed transfer: under-runs and overruns are counted and recovered from. When the
  // device cannot go on: lost, with ALSA's words for why.
  Transfer Recover(snd_pcm_sframes_t error, bool output) {
    if (error == -EAGAIN) {
      Wait();
      if (Stalled()) return {0, true, "ALSA: the device moved no sound for 3 s"};
      return {};
    }
    if (error == -EPIPE) {
      output ? wavestats::CountOutputUnderrun() : wavestats::CountInputOverrun();
    }
    if (snd_pcm_recover(pcm_, static_cast<int>(error), 1) < 0) {
      return {0, true, AlsaSays(static_cast<int>(error))};
    }
    if (!output) snd_pcm_start(pcm_);
    return {};
  }

  void Progressed() { lastProgress_ = SteadyClock::now(); }
  bool Stalled() const { return SteadyClock::now() - lastProgress_ > kStallLimit; }

 private:
  bool Configure(snd_pcm_format_t format, unsigned channels, unsigned rate, bool output) {
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    if (snd_pcm_hw_params_any(pcm_, hw) < 0 ||
        snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_format(pcm_, hw, format) < 0 ||
        snd_pcm_hw_params_set_channels(pcm_, hw, channels) < 0 ||
        snd_pcm_hw_params_set_rate_resample(pcm_, hw, 1) < 0 ||
        snd_pcm_hw_params_set_rate(pcm_, hw, rate, 0) < 0) {
      return false;
    }
    if (output) {
      unsigned period = kOutputPeriodMicroseconds;
      unsigned buffer = kOutputBufferMicroseconds;
      snd_pcm_hw_params_set_period_time_near(pcm_, hw, &period, nullptr);
      snd_pcm_hw_params_set_buffer_time_near(pcm_, hw, &buffer, nullptr);
    } else {
      snd_pcm_uframes_t period = kInputPeriodFrames;
      snd_pcm_uframes_t buffer = kInputBufferFrames;
      snd_pcm_hw_params_set_period_size_near(pcm_, hw, &period, nullptr);
      snd_pcm_hw_params_set_buffer_size_near(pcm_, hw, &buffer);
    }
    if (snd_pcm_hw_params(pcm_, hw) < 0) return false;
    canPause_ = snd_pcm_hw_params_can_pause(hw) != 0;
    if (output) {
      snd_pcm_uframes_t bufferFrames = 0;
      snd_pcm_hw_params_get_buffer_size(hw, &bufferFrames);
      snd_pcm_sw_params_t* sw;
      snd_pcm_sw_params_alloca(&sw);
      // Start once half the buffer is full rather than all of it, so a short sound is heard.
      if (snd_pcm_sw_params_current(pcm_, sw) < 0 ||
          snd_pcm_sw_params_set_start_threshold(pcm_, sw, bufferFrames / 2) < 0 ||
          snd_pcm_sw_params(pcm_, sw) < 0) {
        return false;
      }
    }
    return snd_pcm_prepare(pcm_) >= 0;
  }

  snd_pcm_t* pcm_ = nullptr;
  int wake_ = -1;
  bool canPause_ = false;
  SteadyClock::time_point lastProgress_ = SteadyClock::now();
};

// Always stereo 16-bit: a mono stream is heard on both channels anyway, and only in stereo can
// the device volume silence one side.
class AlsaOutputPort final : public OutputPort {
 public:
  explicit AlsaOutputPort(const WAVEFORMATEX& format) : format_(format) {}

  MMRESULT Open(const std::string& device, std::string* reason) {
    return pcm_.Open(device, SND_PCM_STREAM_PLAYBACK, SND_PCM_FORMAT_S16_LE, 2,
                     format_.nSamplesPerSec, true, reason);
  }

  Transfer Play(const std::uint8_t* data, int frames) override {
    stereo_.resize(static_cast<std::size_t>(frames) * 2);
    ToStereo16(data, format_, frames, DeviceVolume(), stereo_.data());
    const snd_pcm_sframes_t written =
        snd_pcm_writei(pcm_.Handle(), stereo_.data(), static_cast<snd_pcm_uframes_t>(frames));
    if (written >= 0) {
      pcm_.Progressed();
      return {static_cast<int>(written), false, {}};
    }
    return pcm_.Recover(written, true);
  }

  void Pause(bool paused) override {
    snd_pcm_t* pcm = pcm_.Handle();
    const snd_pcm_state_t state = snd_pcm_state(pcm);
    if (paused && state == SND_PCM_STATE_RUNNING) {
      if (!pcm_.CanPause() || snd_pcm_pause(pcm, 1) < 0) snd_pcm_drop(pcm);
    } else if (!paused && state == SND_PCM_STATE_PAUSED) {
      snd_pcm_pause(pcm, 0);
    } else if (!paused && state == SND_PCM_STATE_SETUP) {
      snd_pcm_prepare(pcm);
    }
    pcm_.Progressed();
  }

  void Discard() override {
    snd_pcm_drop(pcm_.Handle());
    snd_pcm_prepare(pcm_.Handle());
    pcm_.Progressed();
  }

  void Wake() override { pcm_.Wake(); }

 private:
  const WAVEFORMATEX format_;
  Pcm pcm_;
  std::vector<std::int16_t> stereo_;
};

class AlsaInputPort final : public InputPort {
 public:
  explicit AlsaInputPort(const WAVEFORMATEX& format) : format_(format) {}

  MMRESULT Open(const std::string& device, std::string* reason) {
    const snd_pcm_format_t sampleFormat =
        format_.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    return pcm_.Open(device, SND_PCM_STREAM_CAPTURE, sampleFormat, format_.nChannels,
                     format_.nSamplesPerSec, false, reason);
  }

  Transfer Record(std::uint8_t* data, int frames) override {
    if (data == nullptr) {
      dropped_.resize(static_cast<std::size_t>(frames) * format_.nBlockAlign);
      data = dropped_.data();
    }
    const snd_pcm_sframes_t read =
        snd_pcm_readi(pcm_.Handle(), data, static_cast<snd_pcm_uframes_t>(frames));
    if (read > 0) {
      pcm_.Progressed();
      return {static_cast<int>(read), false, {}};
    }
    return pcm_.Recover(read == 0 ? -EAGAIN : read, false);
  }

  MMRESULT Start() override {
    snd_pcm_t* pcm = pcm_.Handle();
    if (snd_pcm_state(pcm) != SND_PCM_STATE_PREPARED && snd_pcm_prepare(pcm) < 0) {
      return WAVERR_DEVICELOST;
    }
    pcm_.Progressed();
    return snd_pcm_start(pcm) < 0 ? WAVERR_DEVICELOST : MMSYSERR_NOERROR;
  }

  void Stop() override { snd_pcm_drop(pcm_.Handle()); }

  void Wake() override { pcm_.Wake(); }

 private:
  const WAVEFORMATEX format_;
  Pcm pcm_;
  std::vector<std::uint8_t> dropped_;
};

// Opens a port of kind Port on `device`, for BoundedOpen to run on its thread.
template <class Port, class Base>
typename BoundedOpen<Base>::Opener Opener(const std::string& device, const WAVEFORMATEX& format) {
  return [device, format](std::unique_ptr<Base>* port, std::string* reason) {
    auto opened = std::make_unique<Port>(format);
    const MMRESULT result = opened->Open(device, reason);
    if (result == MMSYSERR_NOERROR) *port = std::move(opened);
    return result;
  };
}

}  // namespace

AlsaWave::AlsaWave() {
  snd_lib_error_set_handler(Quiet);
}

MMRESULT AlsaWave::OpenOutput(const std::string& device, const WAVEFORMATEX& format,
                              std::unique_ptr<OutputPort>* port, std::string* reason) {
  return outputs_.Open(Opener<AlsaOutputPort, OutputPort>(device, format), port, reason);
}

MMRESULT AlsaWave::OpenInput(const std::string& device, const WAVEFORMATEX& format,
                             std::unique_ptr<InputPort>* port, std::string* reason) {
  return inputs_.Open(Opener<AlsaInputPort, InputPort>(device, format), port, reason);
}

}  // namespace winmm
