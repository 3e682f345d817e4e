/*
 * Offers the virtual card to the wave and mixer service as a sound system named "sim" with a
 * single device that serves output and input alike. Opening a port passes the stream format to the
 * sim wave ports, the mixer comes from the sim mixer backend, and whether a service call is
 * refused is left to simcard::TakeFault. The class lives in an unnamed namespace, so MakeSimSystem
 * is the only way to get one.
 */
#include "winmm/sim/SimSystem.h"

#include "vcl/Translation.h"
#include "winmm/sim/SimCard.h"
#include "winmm/sim/SimCardModel.h"
#include "winmm/sim/SimFaults.h"
#include "winmm/sim/SimMixer.h"
#include "winmm/sim/SimUnitSettings.h"
#include "winmm/sim/SimWave.h"

namespace winmm {
namespace {

class SimSystem final : public SoundSystem {
 public:
  const char* Name() const override { return "sim"; }
  const char* Description() const override { return "the virtual sound card"; }
  std::vector<DeviceInfo> Devices() override {
    return {{simcard::kDeviceId,
             tk7::Tr("virtuální zvuková karta tk7bench s virtuální jednotkou TK7"), true, true}};
  }
  bool Claims(const std::string& deviceId) const override { return deviceId == simcard::kDeviceId; }
  DeviceChoice DefaultDevices() const override { return {simcard::kDeviceId, simcard::kDeviceId}; }
  bool TakesBothDirections() const override { return true; }
  // Only simcard::kDeviceId is claimed, so every id that reaches here names the same device.
  std::string DeviceName(const std::string& /*deviceId*/) const override {
    return simcard::kDeviceName;
  }

  MMRESULT OpenOutput(const std::string& /*deviceId*/, const WAVEFORMATEX& format,
                      std::unique_ptr<OutputPort>* port, std::string* /*reason*/) override {
    return OpenSimOutput(format, port);
  }
  MMRESULT OpenInput(const std::string& /*deviceId*/, const WAVEFORMATEX& format,
                     std::unique_ptr<InputPort>* port, std::string* /*reason*/) override {
    return OpenSimInput(format, port);
  }

  MixerBackend& Mixer() override { return SimMixerBackend(); }

  bool Refuses(ServiceCall call, MMRESULT* code) override { return simcard::TakeFault(call, code); }

  // The unit's settings are checked first: when both are wrong, only the unit's problem is
  // reported, and the card model's is reported only once the unit settings are understood or
  // unset.
  std::string SettingsProblem() const override {
    const std::string unit = UnitSettingsProblem();
    return unit.empty() ? CardModelProblem() : unit;
  }
};

}  // namespace

std::unique_ptr<SoundSystem> MakeSimSystem() {
  return std::make_unique<SimSystem>();
}

}  // namespace winmm
