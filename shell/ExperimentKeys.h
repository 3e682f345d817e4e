// The settings file's keys of the experiment files: the one in use when the bench last ran,
// which the next start reopens, and the files opened last, newest first.
#pragma once

#include <string>

namespace SettingsKey::Experiment {
inline constexpr const char* Last = "experiment/last";
inline constexpr int kRecentCount = 5;
// 1 is the newest.
inline std::string Recent(int index) {
  return "experiment/recent" + std::to_string(index);
}
}  // namespace SettingsKey::Experiment
