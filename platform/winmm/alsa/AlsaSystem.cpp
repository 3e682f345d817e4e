/*
 * Presents ALSA as one SoundSystem, made only through MakeAlsaSystem. Device lists come from
 * AlsaDeviceHints, and every wave open goes to the single AlsaWave member, whose bounded opens
 * keep state from one call to the next. The mixer is whatever AlsaMixerBackend returns.
 */
#include "winmm/alsa/AlsaSystem.h"

#include "winmm/alsa/AlsaDevices.h"
#include "winmm/alsa/AlsaMixer.h"
#include "winmm/alsa/AlsaWave.h"

namespace winmm {
namespace {

class AlsaSystem final : public SoundSystem {
 public:
  const char* Name() const override { return "alsa"; }
  const char* Description() const override { return "the sound card"; }
  std::vector<DeviceInfo> Devices() override { return AlsaDeviceHints(); }
  // Takes every device ID, so whether a name exists is left to ALSA's own open.
  bool Claims(const std::string& /*deviceId*/) const override { return true; }
  DeviceChoice DefaultDevices() const override { return {}; }

  MMRESULT OpenOutput(const std::string& deviceId, const WAVEFORMATEX& format,
                      std::unique_ptr<OutputPort>* port, std::string* reason) override {
    return wave_.OpenOutput(deviceId, format, port, reason);
  }
  MMRESULT OpenInput(const std::string& deviceId, const WAVEFORMATEX& format,
                     std::unique_ptr<InputPort>* port, std::string* reason) override {
    return wave_.OpenInput(deviceId, format, port, reason);
  }

  MixerBackend& Mixer() override { return AlsaMixerBackend(); }

 private:
  AlsaWave wave_;
};

}  // namespace

std::unique_ptr<SoundSystem> MakeAlsaSystem() {
  return std::make_unique<AlsaSystem>();
}

}  // namespace winmm
