/*
 * Opens a mixer device, builds a tree of destination lines, each with its source lines and their
 * controls, reads every control's value, and assigns recognised lines to the role slots of
 * TMixerRoles. TMixerMan owns the hidden window that mixerOpen sends change messages to; it maps a
 * changed control or line ID back to destination and source indices, has the mixer re-read that
 * entry and then raises the matching event. A line is addressed as (D, S), where kDestinationLine
 * as S means the destination itself. Opening always closes first, and closing clears the roles
 * before the tree they point into.
 */
#include "audio/AudioMixer.h"

#include <algorithm>
#include <cstring>

namespace {

// Lines that take a slot only while it is empty.
struct DestinationRole {
  DWORD componentType;
  // Member pointer into TMixerRoles, applied with .* in TakeRole.
  TDestination* TMixerRoles::*slot;
};
// Speakers and headphones both feed OutputDest; whichever of them is read first keeps it.
constexpr DestinationRole kDestinationRoles[] = {
    {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, &TMixerRoles::OutputDest},
    {MIXERLINE_COMPONENTTYPE_DST_HEADPHONES, &TMixerRoles::OutputDest},
    {MIXERLINE_COMPONENTTYPE_DST_WAVEIN, &TMixerRoles::WaveInDest},
    {MIXERLINE_COMPONENTTYPE_DST_VOICEIN, &TMixerRoles::VoiceInDest},
};

struct SourceRole {
  DWORD componentType;
  TSource* TMixerRoles::*slot;
};
constexpr SourceRole kSourceRoles[] = {
    {MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, &TMixerRoles::WaveOutSource},
    {MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER, &TMixerRoles::PCSpeakerSource},
};

// Sources that can be both played and recorded: lines met before the recording destination play,
// lines met after it (and a second line of a kind already playing) record.
struct PairRole {
  DWORD componentType;
  TSource* TMixerRoles::*play;
  TSource* TMixerRoles::*record;
};
// Each entry names the play slot and the record slot of one source type.
constexpr PairRole kPairRoles[] = {
    {MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, &TMixerRoles::MicPlay, &TMixerRoles::MicRec},
    {MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, &TMixerRoles::CDPlay, &TMixerRoles::CDRec},
    {MIXERLINE_COMPONENTTYPE_SRC_TELEPHONE, &TMixerRoles::PhonePlay, &TMixerRoles::PhoneRec},
    {MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, &TMixerRoles::AuxPlay, &TMixerRoles::AuxRec},
    {MIXERLINE_COMPONENTTYPE_SRC_ANALOG, &TMixerRoles::AnalogPlay, &TMixerRoles::AnalogRec},
};

enum class ValueKind { Signed, Unsigned, Boolean };

// Tested in this order: signed meters, signed and slider controls read as signed; list, switch and
// boolean meter controls as 0 or 1; everything else as unsigned.
ValueKind KindOf(DWORD controlType) {
  const DWORD controlClass = controlType & MIXERCONTROL_CT_CLASS_MASK;
  if (controlType == MIXERCONTROL_CONTROLTYPE_SIGNEDMETER ||
      controlType == MIXERCONTROL_CONTROLTYPE_SIGNED ||
      controlClass == MIXERCONTROL_CT_CLASS_SLIDER) {
    return ValueKind::Signed;
  }
  if (controlClass == MIXERCONTROL_CT_CLASS_LIST ||
      controlType == MIXERCONTROL_CONTROLTYPE_BOOLEANMETER ||
      controlClass == MIXERCONTROL_CT_CLASS_SWITCH) {
    return ValueKind::Boolean;
  }
  return ValueKind::Unsigned;
}

// Signed reinterprets the DWORD as LONG, so 4294967295 reads as -1; Boolean folds any nonzero
// value to 1; Unsigned widens unchanged.
std::int64_t ValueOf(DWORD raw, ValueKind kind) {
  switch (kind) {
    case ValueKind::Signed:
      return static_cast<LONG>(raw);
    case ValueKind::Boolean:
      return raw != 0 ? 1 : 0;
    case ValueKind::Unsigned:
      break;
  }
  return raw;
}

// A fixed char field may fill its array with no terminator; strnlen bounds the length by the field
// size.
String FixedText(const char* field, std::size_t size) {
  return String(field, strnlen(field, size));
}

}  // namespace

TMixerMan::~TMixerMan() {
  if (window_ != NullHwnd) DeallocateHWnd(window_);
}

// Created on first use, when OpenMixer hands it to mixerOpen, and kept until the manager is
// destroyed.
HWND TMixerMan::Window() {
  if (window_ == NullHwnd)
    window_ = AllocateHWnd([this](TMessage& message) { MixerWndProc(message); });
  return window_;
}

// Other messages need nothing from a hidden window.
void TMixerMan::MixerWndProc(TMessage& message) {
  // The mixer handle arrives in WParam and the control or line ID in LParam; messages for a closed
  // mixer or another handle are ignored.
  if (!mixer_->IsOpen() || message.WParam != static_cast<WPARAM>(mixer_->MixerHandle())) return;
  const auto id = static_cast<std::uint32_t>(message.LParam);
  if (message.Msg == MM_MIXM_CONTROL_CHANGE) ControlChanged(id);
  if (message.Msg == MM_MIXM_LINE_CHANGE) LineChanged(id);
}

// The lists are walked by their lengths, never by the counts a line change may have re-read.
void TMixerMan::ControlChanged(std::uint32_t controlId) {
  const auto& destinations = mixer_->Destinations();
  // Gives the control's position in the line, or the list's length when no control has that ID,
  // which the callers test against size.
  auto indexIn = [&](const TSource& line) {
    const auto it =
        std::find_if(line.Controls.begin(), line.Controls.end(),
                     [&](const auto& control) { return control->ControlID == controlId; });
    return static_cast<std::uint32_t>(it - line.Controls.begin());
  };
  // Sources are searched before destinations, and the first match is re-read and reported.
  for (std::uint32_t d = 0; d < destinations.size(); ++d) {
    const auto& sources = destinations[d]->Sources;
    for (std::uint32_t s = 0; s < sources.size(); ++s) {
      if (const std::uint32_t c = indexIn(*sources[s]); c < sources[s]->Controls.size()) {
        mixer_->ReadControlValue(d, s, c);
        mixer_->DoControlChange(d, s, c);
        return;
      }
    }
  }
  for (std::uint32_t d = 0; d < destinations.size(); ++d) {
    if (const std::uint32_t c = indexIn(*destinations[d]); c < destinations[d]->Controls.size()) {
      mixer_->ReadControlValue(d, kDestinationLine, c);
      mixer_->DoControlChange(d, kDestinationLine, c);
      return;
    }
  }
}

void TMixerMan::LineChanged(std::uint32_t lineId) {
  const auto& destinations = mixer_->Destinations();
  // Destinations are searched first here, the reverse of ControlChanged; the first line with the
  // ID is re-read and reported.
  for (std::uint32_t d = 0; d < destinations.size(); ++d) {
    if (destinations[d]->LineID == lineId) {
      mixer_->ReadLineInfo(d, kDestinationLine);
      mixer_->DoLineChange(d, kDestinationLine);
      return;
    }
  }
  for (std::uint32_t d = 0; d < destinations.size(); ++d) {
    const auto& sources = destinations[d]->Sources;
    for (std::uint32_t s = 0; s < sources.size(); ++s) {
      if (sources[s]->LineID == lineId) {
        mixer_->ReadLineInfo(d, s);
        mixer_->DoLineChange(d, s);
        return;
      }
    }
  }
}

// The device count is read once here; SetMixerID and OpenMixer check against it.
TAudioMixer::TAudioMixer(TComponent* AOwner)
    : TComponent(AOwner),
      deviceCount_(mixerGetNumDevs()),
      manager_(std::make_unique<TMixerMan>(this)) {}

TAudioMixer::~TAudioMixer() {
  CloseMixer();
  manager_.reset();
}

void TAudioMixer::SetMixerID(std::uint32_t id) {
  // Any open mixer is closed even when the ID is then rejected. With 2 devices, ID 2 throws and
  // names 1 as the maximum; the cast to long long gives -1 rather than a wrapped value when there
  // is no device.
  CloseMixer();
  if (id >= deviceCount_) {
    throw EMixerID(
        Format("MixerID maximum for this machine: %lld", static_cast<long long>(deviceCount_) - 1));
  }
  mixerId_ = id;
}

void TAudioMixer::OpenMixer() {
  CloseMixer();
  // Each throw comes before isOpen_ is set, so a failed open leaves the mixer closed.
  if (deviceCount_ == 0) throw EMixerID("No mixer device present in this system.");
  MIXERCAPS caps{};
  if (mixerGetDevCapsA(mixerId_, &caps, sizeof caps) != MMSYSERR_NOERROR) {
    throw EMixerCaps(Format("Function mixerGetDevCaps failed. Mixer device ID: %lld",
                            static_cast<long long>(mixerId_)));
  }
  productName_ = FixedText(caps.szPname, sizeof caps.szPname);
  destinationCount_ = caps.cDestinations;
  // The window must exist before mixerOpen so change messages have a target.
  const HWND window = manager_->Window();
  HMIXER handle = NullHmixer;
  if (mixerOpen(&handle, mixerId_, static_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW) !=
      MMSYSERR_NOERROR) {
    throw EMixerOpen("Function mixerOpen failed");
  }
  mixerHandle_ = handle;
  // Each destination, and then each of its sources, is pushed before BuildLine so Line(d, s) can
  // reach it while it is read.
  for (std::uint32_t d = 0; d < destinationCount_; ++d) {
    destinations_.push_back(std::make_unique<TDestination>());
    BuildLine(d, kDestinationLine);
    TDestination& destination = *destinations_[d];
    if (!destination.Valid) continue;  // an unreadable destination gets no sources either
    for (std::uint32_t s = 0; s < destination.ConnectionCount; ++s) {
      destination.Sources.push_back(std::make_unique<TSource>());
      BuildLine(d, s);
    }
  }
  isOpen_ = true;
}

// Reads a line, then, when it has any, its controls and their values.
void TAudioMixer::BuildLine(std::uint32_t D, std::uint32_t S) {
  ReadLineInfo(D, S);
  TSource& line = Line(D, S);
  if (!line.Valid || line.ControlCount == 0) return;
  // Controls are created first, carrying the line's channel count and handle, so ReadLineControls
  // can fill them by position.
  for (std::uint32_t c = 0; c < line.ControlCount; ++c) {
    auto control = std::make_unique<TAudioControl>();
    control->Channels = line.Channels;
    control->MixerHandle = mixerHandle_;
    line.Controls.push_back(std::move(control));
  }
  ReadLineControls(D, S);
  // Values are read only after every record is filled, since a read needs ControlID, Uniform and
  // ItemCount.
  for (std::uint32_t c = 0; c < line.Controls.size(); ++c) ReadControlValue(D, S, c);
}

void TAudioMixer::CloseMixer() {
  if (!isOpen_) return;
  mixerClose(mixerHandle_);
  mixerHandle_ = NullHmixer;
  isOpen_ = false;
  // The role pointers point into the tree, so they are cleared before it is freed.
  roles_ = {};
  destinations_.clear();  // each destination frees its sources before its own controls
}

TSource& TAudioMixer::Line(std::uint32_t D, std::uint32_t S) {
  TDestination& destination = *destinations_.at(D);
  // at() throws std::out_of_range on a bad index instead of reading outside the lists.
  return S == kDestinationLine ? destination : *destination.Sources.at(S);
}

void TAudioMixer::ReadLineInfo(std::uint32_t D, std::uint32_t S) {
  TSource& line = Line(D, S);
  const bool isDestination = S == kDestinationLine;
  MIXERLINE info{};
  info.cbStruct = sizeof info;
  info.dwDestination = D;
  if (!isDestination) info.dwSource = S;
  const DWORD query = isDestination ? MIXER_GETLINEINFOF_DESTINATION : MIXER_GETLINEINFOF_SOURCE;
  // A failed query only marks the line invalid; the fields from an earlier read stay as they were.
  line.Valid =
      mixerGetLineInfoA(mixerHandle_, &info, MIXER_OBJECTF_HMIXER | query) == MMSYSERR_NOERROR;
  if (!line.Valid) return;
  line.Active = (info.fdwLine & MIXERLINE_LINEF_ACTIVE) != 0;
  line.Disconnected = (info.fdwLine & MIXERLINE_LINEF_DISCONNECTED) != 0;
  line.Channels = info.cChannels;
  // Only a destination has connections; at open this count sizes its source list.
  if (isDestination) destinations_[D]->ConnectionCount = info.cConnections;
  line.ControlCount = info.cControls;
  line.ShortName = FixedText(info.szShortName, sizeof info.szShortName);
  line.Name = FixedText(info.szName, sizeof info.szName);
  // Reset before TakeRole, which sets it again only for a line taking a record slot.
  line.SourceIndex = 0;
  line.LineID = info.dwLineID;
  TakeRole(info, line, S);
}

// Example: speakers with a microphone source, then the wave-in destination with another
// microphone. The first microphone takes MicPlay because WaveInDest is still empty; the second
// takes MicRec with its source index.
void TAudioMixer::TakeRole(const MIXERLINE& info, TSource& line, std::uint32_t S) {
  const DWORD type = info.dwComponentType;
  if (S == kDestinationLine) {
    for (const DestinationRole& role : kDestinationRoles) {
      // Only an empty slot is filled, so the first destination of a type keeps it.
      if (role.componentType == type && roles_.*role.slot == nullptr) {
        roles_.*role.slot = destinations_[info.dwDestination].get();
      }
    }
  }
  for (const SourceRole& role : kSourceRoles) {
    if (role.componentType == type && roles_.*role.slot == nullptr) roles_.*role.slot = &line;
  }
  // A record slot is taken with the line's place in its destination. A line that already holds
  // its record slot keeps that place when a line change has it read again.
  auto record = [&](TSource*& slot) {
    slot = &line;
    line.SourceIndex = S;
  };
  for (const PairRole& role : kPairRoles) {
    if (role.componentType != type) continue;
    TSource*& play = roles_.*role.play;
    TSource*& recordSlot = roles_.*role.record;
    // Before a wave-in destination has been read, the first line of a type plays; after it, or
    // once play is taken, the line records.
    if (roles_.WaveInDest == nullptr && play == nullptr) {
      play = &line;
    } else if (recordSlot == nullptr || recordSlot == &line) {
      record(recordSlot);
    }
  }
  // The synthesizer has only a play slot; once the wave-in destination has been read it takes
  // none.
  if (type == MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER && roles_.WaveInDest == nullptr &&
      roles_.SynthPlay == nullptr) {
    roles_.SynthPlay = &line;
  }
  if (type == MIXERLINE_COMPONENTTYPE_SRC_LINE) {
    if (roles_.WaveInDest == nullptr && roles_.LinePlay == nullptr) {
      roles_.LinePlay = &line;
    } else {
      record(roles_.LineRec);  // a later line input replaces an earlier one
    }
  }
}

void TAudioMixer::ReadLineControls(std::uint32_t D, std::uint32_t S) {
  TSource& line = Line(D, S);
  // -1 means the line has no control of that kind.
  line.MuteIndex = -1;
  line.VolumeIndex = -1;
  line.MuxIndex = -1;
  // As many records as the line has controls, whatever count a later line change has read.
  std::vector<MIXERCONTROL> records(line.Controls.size());
  MIXERLINECONTROLS query{};
  query.cbStruct = sizeof query;
  query.dwLineID = line.LineID;
  query.cControls = static_cast<DWORD>(records.size());
  query.cbmxctrl = sizeof(MIXERCONTROL);
  query.pamxctrl = records.data();
  if (mixerGetLineControlsA(mixerHandle_, &query,
                            MIXER_GETLINECONTROLSF_ALL | MIXER_OBJECTF_HMIXER) !=
      MMSYSERR_NOERROR) {
    // Every control is marked invalid, so ReadControlValue skips them all until a later read
    // succeeds.
    for (auto& control : line.Controls) control->Valid = false;
    return;
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const MIXERCONTROL& record = records[i];
    TAudioControl& control = *line.Controls[i];
    control.Valid = true;
    control.ControlID = record.dwControlID;
    control.ControlType = record.dwControlType;
    control.Disabled = (record.fdwControl & MIXERCONTROL_CONTROLF_DISABLED) != 0;
    control.Multiple = (record.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE) != 0;
    control.Uniform = (record.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) != 0;
    control.ItemCount = record.cMultipleItems;
    const auto index = static_cast<std::int32_t>(i);
    // The first mute, mux and other control each claim their index, and bass and treble never
    // count as volume: controls [mute, volume, treble, mute] give MuteIndex 0, VolumeIndex 1 and
    // MuxIndex -1.
    switch (record.dwControlType) {
      case MIXERCONTROL_CONTROLTYPE_MUTE:
        if (line.MuteIndex == -1) line.MuteIndex = index;
        break;
      case MIXERCONTROL_CONTROLTYPE_MUX:
        if (line.MuxIndex == -1) line.MuxIndex = index;
        break;
      case MIXERCONTROL_CONTROLTYPE_BASS:
      case MIXERCONTROL_CONTROLTYPE_TREBLE:
        break;
      default:
        if (line.VolumeIndex == -1) line.VolumeIndex = index;
    }
    // A multiple control gets one value per item, any other control gets one; each value records
    // its item and control so it can be traced back.
    control.Values.assign(control.Multiple ? control.ItemCount : 1, TVolume{});
    for (std::uint32_t item = 0; item < control.Values.size(); ++item) {
      control.Values[item].ItemIndex = item;
      control.Values[item].Control = &control;
    }
    control.Minimum = record.Bounds.dwMinimum;
    control.Maximum = record.Bounds.dwMaximum;
    control.ShortName = FixedText(record.szShortName, sizeof record.szShortName);
    control.Name = FixedText(record.szName, sizeof record.szName);
    control.Steps = record.Metrics.cSteps;
  }
}

void TAudioMixer::ReadControlValue(std::uint32_t D, std::uint32_t S, std::uint32_t C) {
  TSource& line = Line(D, S);
  TAudioControl& control = *line.Controls.at(C);
  // A control made invalid by a failed read stays skipped until ReadLineControls marks it valid
  // again.
  if (!control.Valid) return;
  DWORD channels = line.Channels;
  // A uniform control is read as one channel and a custom control with none, as the query expects.
  if (control.Uniform) channels = 1;
  if (control.ControlType == MIXERCONTROL_CONTROLTYPE_CUSTOM) channels = 0;
  // Room for every channel of every item, and for at least one whole channel even when the
  // query names none, so no item is read from outside the buffer.
  std::vector<DWORD> details(std::size_t{std::max<DWORD>(channels, 1)} *
                             std::max<DWORD>(control.ItemCount, 1));
  MIXERCONTROLDETAILS query{};
  query.cbStruct = sizeof query;
  query.dwControlID = control.ControlID;
  query.cChannels = channels;
  query.cMultipleItems = control.ItemCount;
  query.cbDetails = sizeof(DWORD);
  query.paDetails = details.data();
  if (mixerGetControlDetailsA(mixerHandle_, &query,
                              MIXER_GETCONTROLDETAILSF_VALUE | MIXER_OBJECTF_HMIXER) !=
      MMSYSERR_NOERROR) {
    control.Valid = false;
    return;
  }
  const ValueKind kind = KindOf(control.ControlType);
  if (!control.Multiple) {
    TVolume& value = control.Values.front();
    value.Left = ValueOf(details[0], kind);
    // Right comes from the second DWORD only when two or more channels were read; otherwise it
    // copies left.
    value.Right = ValueOf(details[channels >= 2 ? 1 : 0], kind);
    return;
  }
  // Item i of the first channel sits at index i, so each item is read from there and right mirrors
  // left.
  for (TVolume& value : control.Values) {
    value.Left = ValueOf(details[value.ItemIndex], kind);
    value.Right = value.Left;
  }
}

// Raised only when a handler is set, with the indices of the entry just re-read.
void TAudioMixer::DoControlChange(std::uint32_t D, std::uint32_t S, std::uint32_t C) {
  if (OnMixerControlChange) OnMixerControlChange(this, D, S, C);
}

void TAudioMixer::DoLineChange(std::uint32_t D, std::uint32_t S) {
  if (OnMixerLineChange) OnMixerLineChange(this, D, S);
}
