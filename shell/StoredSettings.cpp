/*
 * Keeps the bench's calibration, response and device choices in the settings file, under keys that
 * SettingsKey builds from the device IDs. A factor's key exists only while its factor differs from
 * 1. Each factor is read with 1 as its default and the tk7 bounds as its range. Writing a factor
 * compares it with the one in force before, so nothing is written for an unchanged factor.
 */
#include "shell/StoredSettings.h"

#include "shell/SettingsKeys.h"
#include "tk7/Calibration.h"

namespace {

double ReadFactor(const TSettings& settings, const String& key) {
  return settings.ReadFloat(key, 1, tk7::kFactorMinimum, tk7::kFactorMaximum);
}

void WriteFactor(TSettings& settings, const String& key, double factor, double previous) {
  // For example, previous 1.02 and factor 1.02 write nothing; previous 1.02 and factor 1 delete
  // the key; previous 1 and factor 0.98 write 0.98.
  if (factor == previous) return;
  if (factor == 1) {
    settings.DeleteKey(key);
  } else {
    settings.WriteFloat(key, factor);
  }
}

}  // namespace

TCorrections StoredCorrections(const TSettings& settings, const winmm::DeviceChoice& devices) {
  namespace key = SettingsKey::Calibration;
  return {.Voltmeter = ReadFactor(settings, key::Voltmeter(devices.input)),
          .Ammeter = ReadFactor(settings, key::Ammeter(devices.input)),
          .Source = ReadFactor(settings, key::Source(devices.output))};
}

void StoreCorrections(TSettings& settings, const winmm::DeviceChoice& devices,
                      const TCorrections& corrections, const TCorrections& previous) {
  namespace key = SettingsKey::Calibration;
  WriteFactor(settings, key::Voltmeter(devices.input), corrections.Voltmeter, previous.Voltmeter);
  WriteFactor(settings, key::Ammeter(devices.input), corrections.Ammeter, previous.Ammeter);
  WriteFactor(settings, key::Source(devices.output), corrections.Source, previous.Source);
}

std::optional<ResponseTable> StoredResponse(const TSettings& settings,
                                            const winmm::DeviceChoice& devices) {
  return ResponseTable::FromText(
      settings.ReadString(SettingsKey::Calibration::Response(devices.input), {}));
}

void StoreResponse(TSettings& settings, const winmm::DeviceChoice& devices,
                   const std::optional<ResponseTable>& table) {
  // The response key is built once for the input device, so the write and the delete reach the
  // same entry.
  const String key = SettingsKey::Calibration::Response(devices.input);
  if (table) {
    settings.WriteString(key, table->Text());
  } else {
    settings.DeleteKey(key);
  }
}

void StoreDevices(TSettings& settings, const winmm::DeviceChoice& devices) {
  settings.WriteString(SettingsKey::Devices::Input, devices.input);
  settings.WriteString(SettingsKey::Devices::Output, devices.output);
}
