// How ALSA's simple-mixer elements become the lines and controls of a mixer device, apart from
// ALSA itself so that it can be shown without a card: the playback elements make the speakers
// destination, the capture elements the recording destination. The element named "Master"
// (playback) or "Capture" (capture) is the destination's own volume and mute, which the bench's
// level notice reads; an enumerated capture element is the destination's choice of what is
// recorded; every other element with a volume or a switch is a source line, of the kind its name
// tells ("PCM" plays the wave output, "Mic" is a microphone...). Internal to the ALSA system.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "winmm/mixer_device.h"

namespace winmm {

enum class MixerSide { Playback, Capture };

// One element as one side sees it.
struct ElementFacts {
  std::string name;
  bool active = true;
  bool enumCapture = false;  // an enumerated capture element
  int enumItems = 0;
  bool volume = false;    // has a volume on this side
  bool switches = false;  // has a switch on this side (on: sound)
  bool mono = false;
  bool volumeJoined = false;  // one volume for all channels
  bool switchJoined = false;
  long minimum = 0;  // the volume's range
  long maximum = 0;
};

enum class ControlKind { Volume, Mute, Choice };
inline constexpr std::size_t kNoSource = static_cast<std::size_t>(-1);

// Where one element's control went in the tree, and how its values are laid out.
struct Placement {
  std::size_t element;  // index into the side's elements
  ControlKind kind;
  std::size_t destination;
  std::size_t source;  // kNoSource for the destination's own controls
  std::size_t control;
  DWORD channels;  // values per control: 1 for a uniform control
  long minimum;    // ALSA's value that is the control's 0
};

// Adds the destination of one side, made of its elements in ALSA's order, to `tree` (nothing when
// none of them makes a line or control) and appends where each control went. The controls'
// values are left empty for the caller to read, and the tree is not yet numbered.
void LayOutSide(MixerTree& tree, MixerSide side, const std::vector<ElementFacts>& elements,
                std::vector<Placement>* placements);

// The kind of source line an element's name tells (MIXERLINE_COMPONENTTYPE_SRC_*).
DWORD SourceKind(const std::string& elementName);

}  // namespace winmm
