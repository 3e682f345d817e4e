// What the program keeps in its settings file (shell/SettingsKeys.h names the keys): the devices
// chosen and the correction factors of each device.
#pragma once

#include "measure/Correction.h"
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

// The devices for the next run that the command line does not choose.
void StoreDevices(TSettings& settings, const winmm::DeviceChoice& devices);
