// What the program keeps in its settings file (shell/SettingsKeys.h names the keys): the devices
// chosen, the correction factors of each device and the response of each input.
#pragma once

#include <optional>

#include "measure/Correction.h"
#include "measure/ResponseCalibration.h"
#include "vcl/Settings.h"
#include "winmm/Devices.h"

// The factors of the devices in use. The voltmeter's and the ammeter's belong to the input, which
// records the unit; the source's to the output, which plays the generator. A factor missing, or
// one the file holds outside tk7::kFactorMinimum..kFactorMaximum, is the designed 1.
TCorrections StoredCorrections(const TSettings& settings, const winmm::DeviceChoice& devices);
// Writes the factors that differ from `previous` (those in force before), so a key the user did
// not change stays as the file has it; a factor of 1 removes its key.
void StoreCorrections(TSettings& settings, const winmm::DeviceChoice& devices,
                      const TCorrections& corrections, const TCorrections& previous);

// The response table of the input in use; none when the file holds none, or holds a text that is
// no table (which stays in the file).
std::optional<ResponseTable> StoredResponse(const TSettings& settings,
                                            const winmm::DeviceChoice& devices);
// Writes the input's table, or removes it.
void StoreResponse(TSettings& settings, const winmm::DeviceChoice& devices,
                   const std::optional<ResponseTable>& table);

// The devices for the next run that the command line does not choose.
void StoreDevices(TSettings& settings, const winmm::DeviceChoice& devices);
