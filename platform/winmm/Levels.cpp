/*
 * Reads and sets the volume and mute controls of a mixer's playback and capture destinations.
 * FindLevelControls picks the controls out of the mixer tree, and LevelOf turns them into a
 * LineLevel with each channel as a share of its range. Both entry points look up the session by
 * handle and work on the tree inside State().Read.
 */
#include "winmm/Levels.h"

#include <algorithm>
#include <cmath>

#include "winmm/mixer_device.h"

namespace winmm {
namespace {

// Only the first destination whose type is listed is searched, and within it the first volume and
// the first mute are taken. The pointers point into the tree, so they are used only inside the
// Read callback.
LevelControls FindLevelControls(const MixerTree& tree, std::initializer_list<DWORD> kinds) {
  LevelControls found;
  for (const MixerDestinationNode& destination : tree.destinations) {
    if (std::find(kinds.begin(), kinds.end(), destination.componentType) == kinds.end()) continue;
    for (const MixerControlNode& control : destination.controls) {
      if (control.type == MIXERCONTROL_CONTROLTYPE_VOLUME && found.volume == nullptr) {
        found.volume = &control;
      }
      if (control.type == MIXERCONTROL_CONTROLTYPE_MUTE && found.mute == nullptr) {
        found.mute = &control;
      }
    }
    return found;
  }
  return found;
}

// A channel beyond the control's values takes the last one, so a mono control gives both sides the
// same. An empty range counts as full. For example, range 0 to 65535 with value 32768 gives about
// 0.5.
double Share(const MixerControlNode& volume, std::size_t channel) {
  const double range = static_cast<double>(volume.maximum) - volume.minimum;
  const DWORD value = volume.values.at(std::min(channel, volume.values.size() - 1));
  return range > 0 ? (static_cast<double>(value) - volume.minimum) / range : 1.0;
}

// The control's every channel at one value.
std::vector<DWORD> AllAt(const MixerControlNode& control, DWORD value) {
  return std::vector<DWORD>(control.values.size(), value);
}

}  // namespace

// Rounded down (but for a hundredth of a percent of slack in the control's steps), so that only
// the top of the range reads 100: a sound server's 99.5 % is 1.5 % less signal.
int LineLevel::Percent() const {
  // For example, 0.99995 gives 99.995 + 0.01, which floors to 100, while 0.995 gives 99.5, which
  // floors to 99.
  return static_cast<int>(std::floor(std::min(left, right) * 100 + 0.01));
}

LevelControls PlaybackLevelControls(const MixerTree& tree) {
  return FindLevelControls(
      tree, {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_COMPONENTTYPE_DST_HEADPHONES});
}

LevelControls CaptureLevelControls(const MixerTree& tree) {
  return FindLevelControls(tree, {MIXERLINE_COMPONENTTYPE_DST_WAVEIN});
}

LineLevel LevelOf(const LevelControls& controls) {
  LineLevel level;
  if (const MixerControlNode* volume = controls.volume;
      volume != nullptr && !volume->values.empty()) {
    level.present = true;
    level.left = Share(*volume, 0);
    level.right = Share(*volume, 1);
  }
  if (const MixerControlNode* mute = controls.mute) {
    level.present = true;
    // One channel muted is enough to count the line as muted.
    level.muted = std::any_of(mute->values.begin(), mute->values.end(),
                              [](DWORD value) { return value != 0; });
  }
  return level;
}

bool ReadMixerLevels(HMIXER mixer, MixerLevels* levels) {
  MixerSession* session = FindMixerSession(mixer);
  if (session == nullptr) return false;
  *levels = session->State().Read([](const MixerTree& tree) {
    return MixerLevels{LevelOf(PlaybackLevelControls(tree)), LevelOf(CaptureLevelControls(tree))};
  });
  return true;
}

MMRESULT SetFullMixerLevels(HMIXER mixer) {
  MixerSession* session = FindMixerSession(mixer);
  if (session == nullptr) return MMSYSERR_INVALHANDLE;
  // What to set, taken from the tree first: setting tells the listeners, who may read it.
  std::vector<std::pair<DWORD, std::vector<DWORD>>> changes;
  session->State().Read([&](const MixerTree& tree) {
    for (const LevelControls& controls :
         {PlaybackLevelControls(tree), CaptureLevelControls(tree)}) {
      if (controls.volume) {
        changes.emplace_back(controls.volume->id,
                             AllAt(*controls.volume, controls.volume->maximum));
      }
      if (controls.mute) changes.emplace_back(controls.mute->id, AllAt(*controls.mute, 0));
    }
  });
  MMRESULT result = MMSYSERR_NOERROR;
  for (const auto& [id, values] : changes) {
    const MMRESULT set = session->SetValues(id, values);
    // The first error is kept as the result, and the remaining changes are still tried.
    if (result == MMSYSERR_NOERROR) result = set;
  }
  return result;
}

}  // namespace winmm
