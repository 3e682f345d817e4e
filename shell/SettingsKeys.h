// Every key of the program's settings file, named once; each group is a section of the file.
#pragma once

#include "vcl/SysUtils.h"

namespace SettingsKey {

// The sound devices chosen for the bench, by the IDs `tk7bench --list-devices` prints.
namespace Devices {
inline constexpr const char* Input = "devices/input";
inline constexpr const char* Output = "devices/output";
}  // namespace Devices

// Correction factors of one device for a card of another sensitivity; 1, like a missing key, is
// the designed calibration.
namespace Calibration {

// A device ID may hold any character; "/" would open a group of its own, so it is escaped (and
// "%", so that different IDs never meet).
inline String DeviceGroup(const String& deviceId) {
  String group = "calibration/";
  for (const char c : deviceId) {
    if (c == '%') {
      group += "%25";
    } else if (c == '/') {
      group += "%2F";
    } else if (c == '\\') {
      group += "%5C";
    } else {
      group += c;
    }
  }
  return group + "/";
}

inline String Voltmeter(const String& deviceId) {
  return DeviceGroup(deviceId) + "voltmeter";
}
inline String Ammeter(const String& deviceId) {
  return DeviceGroup(deviceId) + "ammeter";
}
inline String Source(const String& deviceId) {
  return DeviceGroup(deviceId) + "source";
}
// The input's response measured with a resistor (measure/ResponseCalibration.h), as its text.
inline String Response(const String& deviceId) {
  return DeviceGroup(deviceId) + "response";
}

}  // namespace Calibration

// Choices of the whole program.
namespace General {
inline constexpr const char* PowerSaving = "general/power_saving";
inline constexpr const char* Language = "general/language";
}  // namespace General

// The experiment files: the one in use when the bench last ran, which the next start reopens, and
// the files opened last, newest first.
namespace Experiment {
inline constexpr const char* Last = "experiment/last";
inline constexpr int kRecentCount = 5;
// 1 is the newest.
inline String Recent(int index) {
  return "experiment/recent" + std::to_string(index);
}
}  // namespace Experiment

}  // namespace SettingsKey
