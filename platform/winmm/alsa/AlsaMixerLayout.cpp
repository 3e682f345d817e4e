/*
 * Turns one side's ALSA element facts into one destination of the mixer tree and records a
 * Placement for each control it creates, so the caller can find and bind that control later.
 * LayOutSide builds a SideLayout, which pushes the destination at once. It then passes every
 * element in order to Add, where the first "Master"/"Capture" element gives the destination's own
 * controls, an enumerated capture element gives a mux, and any other element with a volume or
 * switch gives a source line. Finish then removes the destination if nothing went into it.
 */
#include "winmm/alsa/AlsaMixerLayout.h"

#include <string_view>

namespace winmm {
namespace {

// What differs between the two sides; kPlayback and kCapture are its only values.
struct SideNames {
  DWORD destinationType;
  const char* destinationName;
  const char* masterElement;  // the element that is the destination's own volume
  bool choosesSource;         // its enumerated elements choose what is recorded
};

constexpr SideNames kPlayback{MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "Speakers", "Master", false};
constexpr SideNames kCapture{MIXERLINE_COMPONENTTYPE_DST_WAVEIN, "Recording", "Capture", true};

// Source kinds guessed from the element's name.
struct NamedKind {
  std::string_view prefix;
  DWORD componentType;
};
// Checked in this order with a case-sensitive prefix match, and the first match wins, so "Mic
// Boost" counts as a microphone.
constexpr NamedKind kSourceKinds[] = {
    {"PCM", MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT},
    {"Wave", MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT},
    {"Line", MIXERLINE_COMPONENTTYPE_SRC_LINE},
    {"CD", MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC},
    {"Mic", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
    {"Aux", MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY},
    {"Phone", MIXERLINE_COMPONENTTYPE_SRC_TELEPHONE},
    {"Beep", MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER},
    {"PC Speaker", MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER},
    {"Synth", MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER},
    {"MIDI", MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER},
    {"Video", MIXERLINE_COMPONENTTYPE_SRC_ANALOG},
};

// `what` follows the element name after a space, as "Mic" with "Volume" gives "Mic Volume"; an
// empty `what` leaves the element name alone.
MixerControlNode NewControl(DWORD type, bool uniform, const std::string& element,
                            const char* what) {
  MixerControlNode control;
  control.type = type;
  control.flags = uniform ? MIXERCONTROL_CONTROLF_UNIFORM : 0;
  control.shortName = element;
  control.name = *what != '\0' ? element + " " + what : element;
  return control;
}

class SideLayout {
 public:
  // d_ is the tree's destination count before the push, so it indexes the destination pushed here.
  SideLayout(MixerTree& tree, const SideNames& names, std::vector<Placement>* placements)
      : tree_(tree), names_(names), placements_(*placements), d_(tree.destinations.size()) {
    MixerDestinationNode destination;
    destination.componentType = names.destinationType;
    destination.flags = MIXERLINE_LINEF_ACTIVE;
    destination.channels = 2;
    destination.shortName = names.destinationName;
    destination.name = names.destinationName;
    tree_.destinations.push_back(std::move(destination));
  }

  // On the capture side an enumerated element becomes a choice even when it also has a volume. An
  // element with neither volume nor switch adds nothing.
  void Add(std::size_t e, const ElementFacts& element) {
    if (!element.active) return;
    if (names_.choosesSource && element.enumCapture) {
      AddChoice(e, element);
    } else if (element.volume || element.switches) {
      AddLine(e, element);
    }
  }

  // pop_back can drop this side's destination only because nothing else has pushed a destination
  // since the constructor.
  void Finish() {
    const MixerDestinationNode& built = tree_.destinations[d_];
    if (built.controls.empty() && built.sources.empty()) tree_.destinations.pop_back();
  }

 private:
  void AddLine(std::size_t e, const ElementFacts& element) {
    MixerDestinationNode& destination = tree_.destinations[d_];
    // The first element of the name, wherever ALSA puts it: a choice of what is recorded that
    // comes before it does not make it a source, or the level notice would not see it.
    const bool master = element.name == names_.masterElement && !masterTaken_;
    masterTaken_ = masterTaken_ || master;
    // A second element named like the master finds masterTaken_ set and becomes an ordinary
    // source.
    std::size_t s = kNoSource;
    if (!master) {
      s = destination.sources.size();
      destination.sources.emplace_back();
    }
    MixerLineNode& line = master ? destination : destination.sources[s];
    line.channels = element.mono ? 1 : 2;
    if (!master) {
      line.componentType = SourceKind(element.name);
      line.flags = MIXERLINE_LINEF_ACTIVE | MIXERLINE_LINEF_SOURCE;
      line.shortName = element.name;
      line.name = element.name;
    }
    if (element.volume) {
      // A uniform control carries one value in its placement; otherwise it carries one value per
      // channel of the line.
      const bool uniform = line.channels == 1 || element.volumeJoined;
      MixerControlNode volume =
          NewControl(MIXERCONTROL_CONTROLTYPE_VOLUME, uniform, element.name, "Volume");
      // The range is shifted to start at 0: ALSA's 10..74 gives maximum 64, and the placement
      // keeps 10 so that ALSA's 42 reads as 32.
      volume.maximum = static_cast<DWORD>(element.maximum - element.minimum);
      volume.steps = volume.maximum;
      Place(std::move(volume), line, s,
            {e, ControlKind::Volume, d_, s, 0, uniform ? 1 : line.channels, element.minimum});
    }
    if (element.switches) {
      const bool uniform = line.channels == 1 || element.switchJoined;
      MixerControlNode mute =
          NewControl(MIXERCONTROL_CONTROLTYPE_MUTE, uniform, element.name, "Mute");
      mute.maximum = 1;
      mute.steps = 2;
      Place(std::move(mute), line, s,
            {e, ControlKind::Mute, d_, s, 0, uniform ? 1 : line.channels, 0});
    }
  }

  void AddChoice(std::size_t e, const ElementFacts& element) {
    // An enumerated element with no items adds no control.
    if (element.enumItems <= 0) return;
    MixerControlNode mux = NewControl(MIXERCONTROL_CONTROLTYPE_MUX, true, element.name, "");
    mux.flags |= MIXERCONTROL_CONTROLF_MULTIPLE;
    mux.items = static_cast<DWORD>(element.enumItems);
    // Three items give maximum 2 and steps 3.
    mux.maximum = mux.items - 1;
    mux.steps = mux.items;
    Place(std::move(mux), tree_.destinations[d_], kNoSource,
          {e, ControlKind::Choice, d_, kNoSource, 0, 1, 0});
  }

  // Sets the placement's source and control index to where the control lands: the line's control
  // count before the push.
  void Place(MixerControlNode control, MixerLineNode& line, std::size_t s, Placement placement) {
    placement.source = s;
    placement.control = line.controls.size();
    line.controls.push_back(std::move(control));
    placements_.push_back(placement);
  }

  MixerTree& tree_;
  const SideNames& names_;
  std::vector<Placement>& placements_;
  const std::size_t d_;
  bool masterTaken_ = false;
};

}  // namespace

// Returns the type of the first entry of kSourceKinds whose prefix starts the name, or
// SRC_UNDEFINED when none does.
DWORD SourceKind(const std::string& elementName) {
  for (const NamedKind& kind : kSourceKinds) {
    if (std::string_view(elementName).starts_with(kind.prefix)) return kind.componentType;
  }
  return MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED;
}

void LayOutSide(MixerTree& tree, MixerSide side, const std::vector<ElementFacts>& elements,
                std::vector<Placement>* placements) {
  SideLayout layout(tree, side == MixerSide::Playback ? kPlayback : kCapture, placements);
  // e is the element's index in `elements`, so each placement's element field indexes the caller's
  // own vector.
  for (std::size_t e = 0; e < elements.size(); ++e) layout.Add(e, elements[e]);
  layout.Finish();
}

}  // namespace winmm
