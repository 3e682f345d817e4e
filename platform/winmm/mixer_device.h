// Inside the mixer service: what a mixer device looks like to the functions of mixer.h, and the
// seam between them and a sound system's mixer (winmm/SoundSystem.h). A backend describes a device
// as a tree of lines and controls with their current values and keeps the values current; the
// functions answer every query from that tree.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "winmm/Levels.h"
#include "winmm/ServiceCall.h"
#include "winmm/mixer.h"

namespace winmm {

struct MixerControlNode {
  DWORD id = 0;
  DWORD type = 0;
  DWORD flags = 0;
  DWORD items = 0;  // items of a multiple-item control, else 0
  DWORD minimum = 0;
  DWORD maximum = 0;
  DWORD steps = 0;
  std::string shortName;
  std::string name;
  // Channel by channel, each with max(items, 1) values. A uniform control has one channel.
  std::vector<DWORD> values;

  DWORD ValueChannels() const;
};

struct MixerLineNode {
  DWORD id = 0;
  DWORD componentType = 0;
  DWORD flags = 0;
  DWORD channels = 0;
  std::string shortName;
  std::string name;
  std::vector<MixerControlNode> controls;
};

struct MixerDestinationNode : MixerLineNode {
  std::vector<MixerLineNode> sources;
};

struct MixerTree {
  std::string productName;
  std::vector<MixerDestinationNode> destinations;

  const MixerLineNode* FindLine(DWORD lineId) const;
  MixerLineNode* FindLine(DWORD lineId);
  const MixerControlNode* FindControl(DWORD controlId) const;
  MixerControlNode* FindControl(DWORD controlId);
};

// Gives every line and control of a freshly built tree its identifier.
void NumberTree(MixerTree& tree);

// The controls that set how loud the bench plays and records: the first volume and the first
// mute of the first speakers (or headphones) destination, or of the first recording destination.
struct LevelControls {
  const MixerControlNode* volume = nullptr;
  const MixerControlNode* mute = nullptr;
};
LevelControls PlaybackLevelControls(const MixerTree& tree);
LevelControls CaptureLevelControls(const MixerTree& tree);
LineLevel LevelOf(const LevelControls& controls);

// One device's tree as its open handles share it. Any thread may change it; every change is
// posted to the callback window of every handle that listens.
class MixerState {
 public:
  explicit MixerState(MixerTree tree) : tree_(std::move(tree)) {}

  template <class F>
  auto Read(F&& reader) const {
    std::lock_guard guard(lock_);
    return reader(static_cast<const MixerTree&>(tree_));
  }

  // Posts MM_MIXM_CONTROL_CHANGE when the values differ from those held.
  void SetControlValues(DWORD controlId, std::vector<DWORD> values);
  // Posts MM_MIXM_LINE_CHANGE when the flags differ from those held.
  void SetLineFlags(DWORD lineId, DWORD flags);
  // Replaces the whole tree without telling anyone (a fresh start for tests).
  void Replace(MixerTree tree);

  void AddListener(HMIXER handle, HWND window);
  void RemoveListener(HMIXER handle);

 private:
  void Notify(UINT message, DWORD id);

  mutable std::mutex lock_;
  MixerTree tree_;
  std::vector<std::pair<HMIXER, HWND>> listeners_;
};

// One open handle: keeps whatever the backend needs while the mixer is open.
class MixerSession {
 public:
  virtual ~MixerSession() = default;
  virtual MixerState& State() = 0;
  // Sets a control's values, laid out as in the tree; the device tells every open mixer.
  virtual MMRESULT SetValues(DWORD controlId, const std::vector<DWORD>& values) = 0;
  // The virtual card can be told to fail a call; a real card never is.
  virtual bool TakeFault(ServiceCall /*call*/, MMRESULT* /*code*/) { return false; }
};

class MixerBackend {
 public:
  virtual ~MixerBackend() = default;
  virtual UINT DeviceCount() = 0;
  // The device's tree as it is now; false when the device cannot be read.
  virtual bool Describe(UINT deviceId, MixerTree* tree) = 0;
  // nullptr, with the reason in *error, when the device cannot be opened.
  virtual std::unique_ptr<MixerSession> Open(UINT deviceId, MMRESULT* error) = 0;
};

// The session of an open handle, or nullptr. It stays alive while the caller, on the thread that
// opens and closes mixers, uses it.
MixerSession* FindMixerSession(HMIXER handle);

// Copies text into a fixed field, cut to fit and always terminated.
template <std::size_t N>
void CopyName(char (&field)[N], const std::string& text) {
  const std::size_t n = std::min(text.size(), N - 1);
  text.copy(field, n);
  field[n] = '\0';
}

}  // namespace winmm
