/*
 * Implements the lookups, numbering and shared state of a mixer device's tree. FindLine and
 * FindControl walk destinations in order, checking each destination before its sources, and return
 * the first node whose identifier matches. NumberTree assigns those identifiers. MixerState guards
 * the tree and the listener list with one mutex. Its setters change a node under the lock and
 * release it before Notify, which copies the listeners under the lock and then posts a message to
 * each window without holding it.
 */
#include "winmm/mixer_device.h"

#include <algorithm>
#include <utility>

namespace winmm {
namespace {

// Searches only this line's own controls and returns nullptr when none carries controlId, so the
// caller can go on to the next line.
const MixerControlNode* ControlOf(const MixerLineNode& line, DWORD controlId) {
  for (const MixerControlNode& control : line.controls) {
    if (control.id == controlId) return &control;
  }
  return nullptr;
}

}  // namespace

DWORD MixerControlNode::ValueChannels() const {
  // The divisor is clamped to 1, so a control with items 0 counts one value per channel. For
  // example, 2 values with items 0 give 2 channels, and 6 values with items 3 also give 2. Integer
  // division drops any leftover values.
  return static_cast<DWORD>(values.size() / std::max<DWORD>(items, 1));
}

const MixerLineNode* MixerTree::FindLine(DWORD lineId) const {
  for (const MixerDestinationNode& destination : destinations) {
    // A destination is a MixerLineNode by inheritance, so its own address is returned when the
    // destination itself matches.
    if (destination.id == lineId) return &destination;
    for (const MixerLineNode& source : destination.sources) {
      if (source.id == lineId) return &source;
    }
  }
  return nullptr;
}

MixerLineNode* MixerTree::FindLine(DWORD lineId) {
  // Delegates to the const overload; casting the constness away is sound because this object
  // itself is non-const.
  return const_cast<MixerLineNode*>(std::as_const(*this).FindLine(lineId));
}

const MixerControlNode* MixerTree::FindControl(DWORD controlId) const {
  for (const MixerDestinationNode& destination : destinations) {
    if (const MixerControlNode* control = ControlOf(destination, controlId)) return control;
    for (const MixerLineNode& source : destination.sources) {
      if (const MixerControlNode* control = ControlOf(source, controlId)) return control;
    }
  }
  return nullptr;
}

MixerControlNode* MixerTree::FindControl(DWORD controlId) {
  return const_cast<MixerControlNode*>(std::as_const(*this).FindControl(controlId));
}

// Line identifiers tell destination and source apart (destination in the high word, source + 1
// in the low); control identifiers count up through the whole tree.
void NumberTree(MixerTree& tree) {
  // Numbering starts at 1, so control id 0 matches no control in a numbered tree.
  DWORD nextControl = 1;
  auto numberControls = [&](MixerLineNode& line) {
    for (MixerControlNode& control : line.controls) control.id = nextControl++;
  };
  for (DWORD d = 0; d < tree.destinations.size(); ++d) {
    MixerDestinationNode& destination = tree.destinations[d];
    // For example, destination 1 gets 0x10000, and its source 2 gets 0x10003.
    destination.id = d << 16;
    numberControls(destination);
    for (DWORD s = 0; s < destination.sources.size(); ++s) {
      destination.sources[s].id = (d << 16) | (s + 1);
      numberControls(destination.sources[s]);
    }
  }
}

void MixerState::SetControlValues(DWORD controlId, std::vector<DWORD> values) {
  {
    std::lock_guard guard(lock_);
    MixerControlNode* control = tree_.FindControl(controlId);
    // An unknown id or unchanged values return without posting anything, so listeners hear only of
    // real changes.
    if (control == nullptr || control->values == values) return;
    control->values = std::move(values);
  }
  // Runs after the guard's scope has ended, because Notify takes lock_ itself and std::mutex
  // cannot be locked twice by one thread.
  Notify(MM_MIXM_CONTROL_CHANGE, controlId);
}

void MixerState::SetLineFlags(DWORD lineId, DWORD flags) {
  {
    std::lock_guard guard(lock_);
    MixerLineNode* line = tree_.FindLine(lineId);
    if (line == nullptr || line->flags == flags) return;
    line->flags = flags;
  }
  Notify(MM_MIXM_LINE_CHANGE, lineId);
}

void MixerState::Replace(MixerTree tree) {
  std::lock_guard guard(lock_);
  // Listeners are left registered and receive no message about the new tree.
  tree_ = std::move(tree);
}

void MixerState::AddListener(HMIXER handle, HWND window) {
  std::lock_guard guard(lock_);
  // A handle added twice gets each message twice; RemoveListener drops every entry for it.
  listeners_.emplace_back(handle, window);
}

void MixerState::RemoveListener(HMIXER handle) {
  std::lock_guard guard(lock_);
  std::erase_if(listeners_, [&](const auto& listener) { return listener.first == handle; });
}

void MixerState::Notify(UINT message, DWORD id) {
  std::vector<std::pair<HMIXER, HWND>> listeners;
  {
    std::lock_guard guard(lock_);
    // A snapshot lets PostMessage run without the lock, so a listener removed after the copy may
    // still receive this message.
    listeners = listeners_;
  }
  for (const auto& [handle, window] : listeners) {
    PostMessage(window, message, static_cast<WPARAM>(handle), static_cast<LPARAM>(id));
  }
}

}  // namespace winmm
