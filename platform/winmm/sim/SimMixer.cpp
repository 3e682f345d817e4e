// The virtual card's mixer: one device with a speakers destination and a recording destination,
// each with the sources and controls a sound card of its kind typically has. The volume and mute
// of the two destinations are what the card plays and records at, as a sound server's would be
// (TK7BENCH_SIM_LEVELS sets where the volumes start).
#include "winmm/sim/SimMixer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "winmm/mixer_device.h"
#include "winmm/sim/SimFaults.h"

namespace winmm {
namespace {

// Positions on the 0..0xFFFF fader scale that Fader sets as each control's maximum.
constexpr DWORD kFull = 0xFFFF;
constexpr DWORD kHalf = 0x8000;
constexpr DWORD kThreeQuarters = 0xC000;

MixerControlNode Control(DWORD type, DWORD flags, const char* shortName, const char* name,
                         std::vector<DWORD> values) {
  MixerControlNode control;
  control.type = type;
  control.flags = flags;
  control.shortName = shortName;
  control.name = name;
  control.values = std::move(values);
  return control;
}

// One value makes the control uniform, with all channels moving together. Two values give one per
// channel. steps is kFull + 1, so every integer from 0 to kFull is a step.
MixerControlNode Fader(DWORD type, const char* shortName, const char* name,
                       std::vector<DWORD> values) {
  const DWORD flags = values.size() == 1 ? MIXERCONTROL_CONTROLF_UNIFORM : 0;
  MixerControlNode control = Control(type, flags, shortName, name, std::move(values));
  control.maximum = kFull;
  control.steps = kFull + 1;
  return control;
}

MixerControlNode Volume(const char* name, std::vector<DWORD> values) {
  return Fader(MIXERCONTROL_CONTROLTYPE_VOLUME, "Volume", name, std::move(values));
}

MixerControlNode Mute(bool muted) {
  return Control(MIXERCONTROL_CONTROLTYPE_MUTE, MIXERCONTROL_CONTROLF_UNIFORM, "Mute", "Mute",
                 {muted ? 1u : 0u});
}

// Control fields are DWORDs, so the minimum is stored as the two's-complement bits of -32768. The
// signed range -32768..32767 then has 65536 steps.
MixerControlNode Pan(LONG position) {
  MixerControlNode control = Control(MIXERCONTROL_CONTROLTYPE_PAN, MIXERCONTROL_CONTROLF_UNIFORM,
                                     "Pan", "Pan", {static_cast<DWORD>(position)});
  control.minimum = static_cast<DWORD>(LONG{-32768});
  control.maximum = 32767;
  control.steps = 65536;
  return control;
}

// The recording source: one Boolean per item, the selected one set.
MixerControlNode Mux(DWORD items, DWORD selected) {
  // selected must be below items, and items at least 1, since maximum is items - 1.
  std::vector<DWORD> values(items, 0);
  values[selected] = 1;
  MixerControlNode control = Control(MIXERCONTROL_CONTROLTYPE_MUX,
                                     MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE,
                                     "Rec Source", "Recording Source", std::move(values));
  control.items = items;
  control.maximum = items - 1;
  control.steps = items;
  return control;
}

MixerLineNode Line(DWORD type, DWORD channels, const char* shortName, const char* name,
                   std::vector<MixerControlNode> controls) {
  MixerLineNode line;
  line.componentType = type;
  line.flags = MIXERLINE_LINEF_ACTIVE;
  line.channels = channels;
  line.shortName = shortName;
  line.name = name;
  line.controls = std::move(controls);
  return line;
}

// Copies the line into the destination's base part, then adds MIXERLINE_LINEF_SOURCE to each
// source on top of the ACTIVE flag that Line gave it.
MixerDestinationNode Destination(MixerLineNode line, std::vector<MixerLineNode> sources) {
  MixerDestinationNode destination;
  static_cast<MixerLineNode&>(destination) = std::move(line);
  destination.sources = std::move(sources);
  for (MixerLineNode& source : destination.sources) source.flags |= MIXERLINE_LINEF_SOURCE;
  return destination;
}

// Both start at kFull, which is also what comes back when the variable is absent or rejected.
struct StartingLevels {
  DWORD output = kFull;
  DWORD input = kFull;
};

// Accepts only a whole decimal integer from 0 to 100 with nothing after it, and rounds it onto the
// fader scale. For example, 50 gives lround(32767.5) = 32768 (kHalf), and 100 gives 65535.
std::optional<DWORD> ParsePercent(std::string_view text) {
  int percent = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), percent);
  if (error != std::errc{} || end != text.data() + text.size() || percent < 0 || percent > 100) {
    return std::nullopt;
  }
  return static_cast<DWORD>(std::lround(percent * double{kFull} / 100));
}

// TK7BENCH_SIM_LEVELS=out:PERCENT,in:PERCENT (either may be left out); full when not set.
StartingLevels LevelsFromEnvironment() {
  StartingLevels levels;
  const char* env = std::getenv("TK7BENCH_SIM_LEVELS");
  if (env == nullptr) return levels;
  // Items go into a separate copy, so one bad item discards the whole setting. For example,
  // "out:50,in:x" warns and leaves both at full, rather than out at half. A repeated name keeps
  // its last value. An empty item between commas fails, because its name is neither out nor in.
  StartingLevels parsed;
  bool understood = true;
  for (std::string_view rest = env; understood && !rest.empty();) {
    const std::string_view item = rest.substr(0, rest.find(','));
    // min stops at the string's end when the last item has no comma after it, which also makes a
    // single trailing comma harmless.
    rest.remove_prefix(std::min(rest.size(), item.size() + 1));
    const auto colon = item.find(':');
    const std::string_view name = item.substr(0, colon);
    const std::optional<DWORD> value =
        colon == std::string_view::npos ? std::nullopt : ParsePercent(item.substr(colon + 1));
    DWORD* slot = name == "out" ? &parsed.output : name == "in" ? &parsed.input : nullptr;
    understood = slot != nullptr && value.has_value();
    if (understood) *slot = *value;
  }
  if (understood) return parsed;
  std::fprintf(stderr, "tk7bench: TK7BENCH_SIM_LEVELS '%s' not understood; both at 100 %%\n", env);
  return levels;
}

MixerTree StartingTree() {
  // Each build reads TK7BENCH_SIM_LEVELS anew, so ResetMixer sees a variable changed since the
  // card was first built.
  const StartingLevels levels = LevelsFromEnvironment();
  MixerTree tree;
  tree.productName = "tk7bench virtual card";
  tree.destinations.push_back(
      Destination(Line(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 2, "Volume", "Volume Control",
                       {Fader(MIXERCONTROL_CONTROLTYPE_BASS, "Bass", "Bass", {kHalf}),
                        Fader(MIXERCONTROL_CONTROLTYPE_TREBLE, "Treble", "Treble", {kHalf}),
                        Volume("Master Volume", {levels.output, levels.output}), Mute(false)}),
                  {Line(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 2, "Wave", "Wave",
                        {Volume("Wave Volume", {kFull, kFull}), Mute(false), Pan(0)}),
                   Line(MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER, 2, "MIDI", "MIDI Synth",
                        {Volume("MIDI Volume", {kHalf, kHalf}), Mute(false)}),
                   Line(MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, 2, "CD", "CD Audio",
                        {Volume("CD Volume", {kHalf, kHalf}), Mute(false)}),
                   // A line input monitored off balance, and muted so the measured signal does not
                   // come back out of the speakers.
                   Line(MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, "Line In", "Line In",
                        {Volume("Line Volume", {kThreeQuarters, kHalf}), Mute(true)}),
                   Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, "Mic", "Microphone",
                        {Volume("Mic Volume", {kHalf}), Mute(true)})}));
  // The Mux has one item per recording source listed below. Item 2 is the third of them, Line In,
  // so the count must stay in step with that list.
  constexpr DWORD kRecordingSources = 4;
  constexpr DWORD kLineInItem = 2;
  tree.destinations.push_back(
      Destination(Line(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 2, "Recording", "Recording Control",
                       {Mux(kRecordingSources, kLineInItem),
                        Volume("Recording Volume", {levels.input, levels.input}), Mute(false)}),
                  {Line(MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER, 2, "MIDI", "MIDI Synth",
                        {Volume("MIDI Volume", {kHalf, kHalf})}),
                   Line(MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, 2, "CD", "CD Audio",
                        {Volume("CD Volume", {kHalf, kHalf})}),
                   Line(MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, "Line In", "Line In",
                        {Volume("Line Volume", {kFull, kFull})}),
                   Line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, "Mic", "Microphone",
                        {Volume("Mic Volume", {kHalf})})}));
  NumberTree(tree);
  return tree;
}

// A function-local static builds the tree on first use, so the levels variable is read then and
// not at program start.
MixerState& Card() {
  static MixerState state(StartingTree());
  return state;
}

class SimSession : public MixerSession {
 public:
  MixerState& State() override { return Card(); }
  // An unknown id or a wrong value count returns MIXERR_INVALCONTROL without touching the card.
  // The check runs inside Read, and the write is a separate call after it.
  MMRESULT SetValues(DWORD controlId, const std::vector<DWORD>& values) override {
    const bool fits = Card().Read([&](const MixerTree& tree) {
      const MixerControlNode* control = tree.FindControl(controlId);
      return control != nullptr && control->values.size() == values.size();
    });
    if (!fits) return MIXERR_INVALCONTROL;
    Card().SetControlValues(controlId, values);
    return MMSYSERR_NOERROR;
  }
  bool TakeFault(ServiceCall call, MMRESULT* code) override {
    return simcard::TakeFault(call, code);
  }
};

class SimMixers : public MixerBackend {
 public:
  UINT DeviceCount() override { return 1; }
  bool Describe(UINT /*deviceId*/, MixerTree* tree) override {
    *tree = Card().Read([](const MixerTree& current) { return current; });
    return true;
  }
  // Every Open succeeds, and all sessions share the one Card() state. The error out-parameter is
  // never written.
  std::unique_ptr<MixerSession> Open(UINT /*deviceId*/, MMRESULT* /*error*/) override {
    return std::make_unique<SimSession>();
  }
};

}  // namespace

MixerBackend& SimMixerBackend() {
  static SimMixers mixers;
  return mixers;
}

namespace sim {
namespace {

// A sound server's volume is a cubic curve: half way is an eighth of the signal.
double Loudness(const LineLevel& level, double share) {
  // Cubes the fader share, so a share of 0.5 gives 0.125. Muting gives 0 whatever the share.
  return level.muted ? 0.0 : share * share * share;
}

}  // namespace

LevelGains MixerLevelGains() {
  // All three gains are taken inside one Read, so they come from the same state of the tree.
  return Card().Read([](const MixerTree& tree) {
    const LineLevel output = LevelOf(PlaybackLevelControls(tree));
    const LineLevel input = LevelOf(CaptureLevelControls(tree));
    return LevelGains{Loudness(output, output.left), Loudness(input, input.left),
                      Loudness(input, input.right)};
  });
}

}  // namespace sim
}  // namespace winmm

namespace simcard {

// Unlike SimSession::SetValues, this makes no check of the id or the value count before passing
// the values to the card.
void SetMixerControl(DWORD controlId, std::vector<DWORD> values) {
  winmm::Card().SetControlValues(controlId, std::move(values));
}

void SetMixerLineFlags(DWORD lineId, DWORD flags) {
  winmm::Card().SetLineFlags(lineId, flags);
}

void ResetMixer() {
  // Rebuilds the tree from scratch, re-reading TK7BENCH_SIM_LEVELS, and replaces the whole tree.
  // This undoes every earlier SetMixerControl and SetMixerLineFlags.
  winmm::Card().Replace(winmm::StartingTree());
}

}  // namespace simcard
