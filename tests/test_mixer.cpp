// The mixer component over the virtual card's mixer: the tree it builds, the parts it assigns,
// the failures it reports and the notifications it follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "PulseLoop.h"
#include "TestSupport.h"
#include "audio/AudioMixer.h"
#include "winmm/Devices.h"
#include "winmm/Levels.h"
#include "winmm/SoundSystem.h"
#include "winmm/sim/SimCard.h"
#include "winmm/sim/SimFaults.h"
#include "winmm/sim/SimMixer.h"

namespace {

// The virtual card: speakers with Wave, MIDI Synth, CD Audio, Line In, Microphone; recording with
// MIDI Synth, CD Audio, Line In, Microphone.
constexpr std::uint32_t kSpeakers = 0;
constexpr std::uint32_t kRecording = 1;
constexpr std::uint32_t kLineIn = 3;  // on the speakers
constexpr std::uint32_t kMic = 4;     // on the speakers
constexpr std::uint32_t kRecLineIn = 2;
constexpr std::uint32_t kRecMic = 3;

using ControlEvent = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
using LineEvent = std::tuple<std::uint32_t, std::uint32_t>;

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    simcard::ResetFaults();
    simcard::ResetMixer();
    mixer = NewMixer();
  }
  void TearDown() override {
    mixer.reset();
    Application->ProcessMessages();
    simcard::ResetFaults();
  }

  std::unique_ptr<TAudioMixer> NewMixer() {
    auto made = std::make_unique<TAudioMixer>(nullptr);
    made->OnMixerControlChange = [this](TObject* sender, std::uint32_t d, std::uint32_t s,
                                        std::uint32_t c) {
      EXPECT_EQ(sender, mixer.get());
      controlEvents.emplace_back(d, s, c);
    };
    made->OnMixerLineChange = [this](TObject* sender, std::uint32_t d, std::uint32_t s) {
      EXPECT_EQ(sender, mixer.get());
      lineEvents.emplace_back(d, s);
    };
    return made;
  }

  TSource& Line(std::uint32_t d, std::uint32_t s) {
    TDestination& destination = *mixer->Destinations().at(d);
    return s == kDestinationLine ? destination : *destination.Sources.at(s);
  }
  TAudioControl& Control(std::uint32_t d, std::uint32_t s, std::uint32_t c) {
    return *Line(d, s).Controls.at(c);
  }
  TAudioControl& Volume(std::uint32_t d, std::uint32_t s) {
    return Control(d, s, static_cast<std::uint32_t>(Line(d, s).VolumeIndex));
  }

  std::unique_ptr<TAudioMixer> mixer;
  std::vector<ControlEvent> controlEvents;
  std::vector<LineEvent> lineEvents;
};

TEST_F(MixerTest, OpenBuildsTheWholeTreeInDeviceOrder) {
  mixer->OpenMixer();
  ASSERT_TRUE(mixer->IsOpen());
  EXPECT_EQ(mixer->ProductName(), "tk7bench virtual card");
  ASSERT_EQ(mixer->DestinationCount(), 2u);
  ASSERT_EQ(mixer->Destinations().size(), 2u);

  const TDestination& speakers = *mixer->Destinations()[kSpeakers];
  EXPECT_EQ(speakers.Name, "Volume Control");
  EXPECT_EQ(speakers.ConnectionCount, 5u);
  ASSERT_EQ(speakers.Sources.size(), 5u);
  EXPECT_EQ(speakers.Sources[kLineIn]->Name, "Line In");
  EXPECT_EQ(speakers.Sources[kMic]->Channels, 1u);
  // Bass and treble come first and are no volume; the volume and mute after them are.
  EXPECT_EQ(speakers.VolumeIndex, 2);
  EXPECT_EQ(speakers.MuteIndex, 3);
  EXPECT_EQ(speakers.MuxIndex, -1);
  EXPECT_EQ(speakers.Controls[2]->Name, "Master Volume");

  const TDestination& recording = *mixer->Destinations()[kRecording];
  EXPECT_EQ(recording.Sources.size(), 4u);
  EXPECT_EQ(recording.MuxIndex, 0);
  EXPECT_EQ(recording.VolumeIndex, 1);
  EXPECT_EQ(recording.MuteIndex, 2);

  for (const auto& destination : mixer->Destinations()) {
    EXPECT_TRUE(destination->Valid);
    for (const auto& source : destination->Sources) {
      EXPECT_TRUE(source->Valid) << source->Name;
      EXPECT_EQ(source->Controls.size(), source->ControlCount) << source->Name;
      for (const auto& control : source->Controls) {
        EXPECT_TRUE(control->Valid);
        EXPECT_EQ(control->Channels, source->Channels);
        EXPECT_EQ(control->MixerHandle, mixer->MixerHandle());
      }
    }
  }
}

TEST_F(MixerTest, ValuesFollowChannelsUniformityAndItems) {
  mixer->OpenMixer();
  struct Case {
    const char* what;
    std::uint32_t d, s, c;
    std::int64_t left, right;
  };
  const Case cases[] = {
      {"stereo volume off balance", kSpeakers, kLineIn, 0, 0xC000, 0x8000},
      {"mono volume", kSpeakers, kMic, 0, 0x8000, 0x8000},
      {"uniform mute, read as Boolean", kSpeakers, kLineIn, 1, 1, 1},
      {"uniform tone control", kSpeakers, kDestinationLine, 0, 0x8000, 0x8000},
  };
  for (const Case& c : cases) {
    const TAudioControl& control = Control(c.d, c.s, c.c);
    ASSERT_EQ(control.Values.size(), 1u) << c.what;
    EXPECT_EQ(control.Values[0].Left, c.left) << c.what;
    EXPECT_EQ(control.Values[0].Right, c.right) << c.what;
    EXPECT_EQ(control.Values[0].Control, &control) << c.what;
  }

  // The recording source: one value per item, Line In (the third item) chosen.
  const TAudioControl& mux = Control(kRecording, kDestinationLine, 0);
  EXPECT_TRUE(mux.Multiple);
  ASSERT_EQ(mux.Values.size(), 4u);
  for (std::uint32_t item = 0; item < 4; ++item) {
    EXPECT_EQ(mux.Values[item].ItemIndex, item);
    EXPECT_EQ(mux.Values[item].Left, item == 2 ? 1 : 0);
    EXPECT_EQ(mux.Values[item].Right, mux.Values[item].Left);
  }
}

TEST_F(MixerTest, RolesFollowTheOrderOfDestinations) {
  mixer->OpenMixer();
  const TMixerRoles& roles = mixer->Roles();
  const TDestination* speakers = mixer->Destinations()[kSpeakers].get();
  const TDestination* recording = mixer->Destinations()[kRecording].get();
  EXPECT_EQ(roles.OutputDest, speakers);
  EXPECT_EQ(roles.WaveInDest, recording);
  EXPECT_EQ(roles.VoiceInDest, nullptr);

  // Lines before the recording destination play; those in it record, with their place in it.
  struct Slot {
    const char* name;
    TSource* TMixerRoles::*slot;
    const TDestination* destination;
    std::uint32_t source;
  };
  const Slot slots[] = {
      {"WaveOutSource", &TMixerRoles::WaveOutSource, speakers, 0},
      {"SynthPlay", &TMixerRoles::SynthPlay, speakers, 1},
      {"CDPlay", &TMixerRoles::CDPlay, speakers, 2},
      {"LinePlay", &TMixerRoles::LinePlay, speakers, kLineIn},
      {"MicPlay", &TMixerRoles::MicPlay, speakers, kMic},
      {"CDRec", &TMixerRoles::CDRec, recording, 1},
      {"LineRec", &TMixerRoles::LineRec, recording, kRecLineIn},
      {"MicRec", &TMixerRoles::MicRec, recording, kRecMic},
  };
  for (const Slot& slot : slots) {
    EXPECT_EQ(roles.*slot.slot, slot.destination->Sources[slot.source].get()) << slot.name;
  }
  EXPECT_EQ(roles.CDRec->SourceIndex, 1u);
  EXPECT_EQ(roles.LineRec->SourceIndex, kRecLineIn);
  EXPECT_EQ(roles.MicRec->SourceIndex, kRecMic);
  EXPECT_EQ(roles.MicPlay->SourceIndex, 0u);
  // The recording destination's MIDI line finds the synthesizer slot taken by the speakers'.
  EXPECT_EQ(roles.SynthPlay, speakers->Sources[1].get());
  for (TSource* TMixerRoles::*empty :
       {&TMixerRoles::PCSpeakerSource, &TMixerRoles::AuxPlay, &TMixerRoles::AuxRec,
        &TMixerRoles::AnalogPlay, &TMixerRoles::AnalogRec, &TMixerRoles::PhonePlay,
        &TMixerRoles::PhoneRec}) {
    EXPECT_EQ(roles.*empty, nullptr);
  }

  mixer->CloseMixer();
  EXPECT_FALSE(mixer->IsOpen());
  EXPECT_TRUE(mixer->Destinations().empty());
  EXPECT_EQ(roles.WaveInDest, nullptr);
  EXPECT_EQ(roles.OutputDest, nullptr);
  for (const Slot& slot : slots) EXPECT_EQ(roles.*slot.slot, nullptr) << slot.name;
}

TEST_F(MixerTest, OpenFailuresRaiseTheirTextsAndLeaveNoTree) {
  struct Case {
    simcard::Call call;
    const std::type_info& raised;
    const char* text;
  };
  const Case cases[] = {
      {simcard::Call::MixerNoDevices, typeid(EMixerID), "No mixer device present in this system."},
      {simcard::Call::MixerCaps, typeid(EMixerCaps),
       "Function mixerGetDevCaps failed. Mixer device ID: 0"},
      {simcard::Call::MixerOpen, typeid(EMixerOpen), "Function mixerOpen failed"},
  };
  for (const Case& c : cases) {
    simcard::FailNext(c.call, MMSYSERR_ERROR);
    mixer = NewMixer();  // the device count is taken when the component is made
    try {
      mixer->OpenMixer();
      ADD_FAILURE() << c.text << ": nothing raised";
    } catch (const Exception& e) {
      EXPECT_EQ(typeid(e), c.raised) << c.text;
      EXPECT_EQ(e.Message(), c.text);
    }
    EXPECT_FALSE(mixer->IsOpen()) << c.text;
    EXPECT_TRUE(mixer->Destinations().empty()) << c.text;
    EXPECT_EQ(mixer->Roles().OutputDest, nullptr) << c.text;
    simcard::ResetFaults();
  }
}

TEST_F(MixerTest, MixerIdOutOfRangeIsRefusedAndClosesTheMixer) {
  mixer->OpenMixer();
  try {
    mixer->SetMixerID(mixer->DeviceCount());
    ADD_FAILURE() << "nothing raised";
  } catch (const EMixerID& e) {
    EXPECT_EQ(e.Message(), "MixerID maximum for this machine: 0");
  }
  EXPECT_EQ(mixer->MixerID(), 0u);
  EXPECT_FALSE(mixer->IsOpen());

  // A valid id closes too, and does not reopen.
  mixer->OpenMixer();
  mixer->SetMixerID(0);
  EXPECT_FALSE(mixer->IsOpen());

  // Without any device no id is valid.
  simcard::FailNext(simcard::Call::MixerNoDevices, MMSYSERR_NODRIVER);
  mixer = NewMixer();
  EXPECT_THROW(
      try { mixer->SetMixerID(0); } catch (const EMixerID& e) {
        EXPECT_EQ(e.Message(), "MixerID maximum for this machine: -1");
        throw;
      },
      EMixerID);
}

TEST_F(MixerTest, UnreadableLinesAndControlsStayInTheTreeInvalid) {
  // The speakers' line information cannot be read: no controls and no sources for it, and its
  // sources fill no play slot; the recording destination is read as usual.
  simcard::FailNext(simcard::Call::MixerLineInfo, MMSYSERR_ERROR);
  mixer->OpenMixer();
  ASSERT_EQ(mixer->Destinations().size(), 2u);
  const TDestination& speakers = *mixer->Destinations()[kSpeakers];
  EXPECT_FALSE(speakers.Valid);
  EXPECT_TRUE(speakers.Sources.empty());
  EXPECT_TRUE(speakers.Controls.empty());
  EXPECT_TRUE(mixer->Destinations()[kRecording]->Valid);
  EXPECT_EQ(mixer->Destinations()[kRecording]->Sources.size(), 4u);
  EXPECT_EQ(mixer->Roles().OutputDest, nullptr);
  EXPECT_EQ(mixer->Roles().LinePlay, nullptr);
  EXPECT_EQ(mixer->Roles().LineRec, mixer->Destinations()[kRecording]->Sources[kRecLineIn].get());

  // The speakers' controls cannot be described: they stay, invalid, without values.
  simcard::FailNext(simcard::Call::MixerLineControls, MMSYSERR_ERROR);
  mixer->OpenMixer();
  const TDestination& described = *mixer->Destinations()[kSpeakers];
  ASSERT_EQ(described.Controls.size(), 4u);
  for (const auto& control : described.Controls) {
    EXPECT_FALSE(control->Valid);
    EXPECT_TRUE(control->Values.empty());
  }
  EXPECT_EQ(described.VolumeIndex, -1);
  EXPECT_TRUE(described.Sources[0]->Controls[0]->Valid);

  // The first control's value cannot be read: invalid, its holder still there.
  simcard::FailNext(simcard::Call::MixerControlDetails, MMSYSERR_ERROR);
  mixer->OpenMixer();
  const TAudioControl& bass = Control(kSpeakers, kDestinationLine, 0);
  EXPECT_FALSE(bass.Valid);
  ASSERT_EQ(bass.Values.size(), 1u);
  EXPECT_EQ(bass.Values[0].Left, 0);
  EXPECT_TRUE(Control(kSpeakers, kDestinationLine, 1).Valid);
}

TEST_F(MixerTest, ControlChangesReachTheControlThatChanged) {
  mixer->OpenMixer();
  struct Case {
    const char* what;
    std::uint32_t d, s, c;
    std::vector<DWORD> set;
    std::int64_t left, right;
  };
  const Case cases[] = {
      {"source volume", kSpeakers, kLineIn, 0, {0x1000, 0x2000}, 0x1000, 0x2000},
      {"destination volume", kSpeakers, kDestinationLine, 2, {0x3000, 0x4000}, 0x3000, 0x4000},
      {"recording source volume", kRecording, kRecMic, 0, {0x0100}, 0x0100, 0x0100},
      {"signed pan", kSpeakers, 0, 2, {static_cast<DWORD>(-1000)}, -1000, -1000},
  };
  for (const Case& c : cases) {
    controlEvents.clear();
    simcard::SetMixerControl(Control(c.d, c.s, c.c).ControlID, c.set);
    Application->ProcessMessages();
    EXPECT_EQ(controlEvents, (std::vector<ControlEvent>{{c.d, c.s, c.c}})) << c.what;
    EXPECT_EQ(Control(c.d, c.s, c.c).Values[0].Left, c.left) << c.what;
    EXPECT_EQ(Control(c.d, c.s, c.c).Values[0].Right, c.right) << c.what;
  }

  // The recording source moves to the microphone: every item is read again.
  controlEvents.clear();
  simcard::SetMixerControl(Control(kRecording, kDestinationLine, 0).ControlID, {0, 0, 0, 1});
  Application->ProcessMessages();
  EXPECT_EQ(controlEvents, (std::vector<ControlEvent>{{kRecording, kDestinationLine, 0}}));
  EXPECT_EQ(Control(kRecording, kDestinationLine, 0).Values[2].Left, 0);
  EXPECT_EQ(Control(kRecording, kDestinationLine, 0).Values[3].Left, 1);
}

TEST_F(MixerTest, ForeignOrUnknownNotificationsChangeNothing) {
  mixer->OpenMixer();
  TAudioControl& volume = Volume(kSpeakers, kLineIn);
  simcard::SetMixerControl(volume.ControlID, {1, 2});  // posted, not yet delivered

  const auto ours = static_cast<WPARAM>(mixer->MixerHandle());
  TMessage foreign{MM_MIXM_CONTROL_CHANGE, ours + 1, static_cast<LPARAM>(volume.ControlID), 0};
  mixer->Manager().MixerWndProc(foreign);
  TMessage unknown{MM_MIXM_CONTROL_CHANGE, ours, 0x7FFF0000, 0};
  mixer->Manager().MixerWndProc(unknown);
  TMessage unknownLine{MM_MIXM_LINE_CHANGE, ours, 0x7FFF0000, 0};
  mixer->Manager().MixerWndProc(unknownLine);
  EXPECT_TRUE(controlEvents.empty());
  EXPECT_TRUE(lineEvents.empty());
  EXPECT_EQ(volume.Values[0].Left, 0xC000);

  // The real notification still arrives; one for a mixer since closed does not.
  Application->ProcessMessages();
  EXPECT_EQ(volume.Values[0].Left, 1);
  EXPECT_EQ(controlEvents.size(), 1u);
  const DWORD id = volume.ControlID;
  mixer->CloseMixer();
  simcard::SetMixerControl(id, {3, 4});
  Application->ProcessMessages();
  EXPECT_EQ(controlEvents.size(), 1u);
}

TEST_F(MixerTest, FailedValueReadKeepsTheOldValues) {
  mixer->OpenMixer();
  TAudioControl& volume = Volume(kSpeakers, kLineIn);
  simcard::FailNext(simcard::Call::MixerControlDetails, MMSYSERR_ERROR);
  simcard::SetMixerControl(volume.ControlID, {1, 2});
  Application->ProcessMessages();
  EXPECT_FALSE(volume.Valid);
  EXPECT_EQ(volume.Values[0].Left, 0xC000);
  EXPECT_EQ(volume.Values[0].Right, 0x8000);
  EXPECT_EQ(controlEvents.size(), 1u);
}

TEST_F(MixerTest, LineChangesRereadTheLine) {
  mixer->OpenMixer();
  TSource& mic = Line(kRecording, kRecMic);
  ASSERT_EQ(mixer->Roles().MicRec, &mic);
  simcard::SetMixerLineFlags(mic.LineID, MIXERLINE_LINEF_SOURCE | MIXERLINE_LINEF_DISCONNECTED);
  simcard::SetMixerLineFlags(Line(kSpeakers, kDestinationLine).LineID, 0);
  Application->ProcessMessages();
  EXPECT_EQ(lineEvents,
            (std::vector<LineEvent>{{kRecording, kRecMic}, {kSpeakers, kDestinationLine}}));
  EXPECT_TRUE(mic.Disconnected);
  EXPECT_FALSE(mic.Active);
  EXPECT_FALSE(Line(kSpeakers, kDestinationLine).Active);
  // Read again, the microphone keeps both its part and its place in the recording destination.
  EXPECT_EQ(mixer->Roles().MicRec, &mic);
  EXPECT_EQ(mic.SourceIndex, kRecMic);
  EXPECT_EQ(mixer->Roles().MicPlay, &Line(kSpeakers, kMic));
}

TEST_F(MixerTest, ALineThatGrowsAfterOpenIsWalkedByItsLists) {
  // Opened while the speakers could not be read, the speakers have empty lists; a line change
  // then reads counts of five sources and four controls that the lists do not have.
  auto reference = NewMixer();
  reference->OpenMixer();
  const DWORD speakersLine = reference->Destinations()[kSpeakers]->LineID;
  const DWORD lineInVolume =
      reference->Destinations()[kSpeakers]->Sources[kLineIn]->Controls[0]->ControlID;
  const DWORD masterVolume = reference->Destinations()[kSpeakers]->Controls[2]->ControlID;
  reference.reset();

  simcard::FailNext(simcard::Call::MixerLineInfo, MMSYSERR_ERROR);
  mixer->OpenMixer();
  simcard::SetMixerLineFlags(speakersLine, 0);
  Application->ProcessMessages();
  const TDestination& speakers = *mixer->Destinations()[kSpeakers];
  ASSERT_TRUE(speakers.Valid);
  EXPECT_EQ(speakers.ConnectionCount, 5u);
  EXPECT_EQ(speakers.ControlCount, 4u);
  EXPECT_TRUE(speakers.Sources.empty());

  simcard::SetMixerControl(lineInVolume, {1, 1});
  simcard::SetMixerControl(masterVolume, {1, 1});
  Application->ProcessMessages();
  EXPECT_TRUE(controlEvents.empty());
}

TEST_F(MixerTest, ReopeningRebuildsTheTreeAndKeepsTheNotificationWindow) {
  mixer->OpenMixer();
  const HMIXER first = mixer->MixerHandle();
  const HWND window = mixer->Manager().Window();
  const DWORD id = Volume(kSpeakers, kLineIn).ControlID;
  simcard::SetMixerControl(id, {5, 6});  // posted to the first handle
  mixer->OpenMixer();
  EXPECT_NE(mixer->MixerHandle(), first);
  EXPECT_EQ(mixer->Manager().Window(), window);
  EXPECT_EQ(mixer->Destinations().size(), 2u);
  EXPECT_EQ(mixer->Destinations()[kSpeakers]->Sources.size(), 5u);
  Application->ProcessMessages();
  EXPECT_TRUE(controlEvents.empty());
  EXPECT_EQ(Volume(kSpeakers, kLineIn).Values[0].Left, 5);  // read fresh at the second open
}

// Resetting the card between tests also puts its mixer back, so no test inherits another's values.
TEST_F(MixerTest, CardResetPutsTheMixerBackAsTheCardStarts) {
  mixer->OpenMixer();
  simcard::SetMixerControl(Volume(kSpeakers, kLineIn).ControlID, {5, 6});
  simcard::Reset();
  mixer->OpenMixer();
  EXPECT_EQ(Volume(kSpeakers, kLineIn).Values[0].Left, 0xC000);
  EXPECT_EQ(Volume(kSpeakers, kLineIn).Values[0].Right, 0x8000);
}

// The levels the bench depends on: the speakers' and the recording destination's own volume and
// mute, read through the program's open mixer, followed when they change from outside, and set to
// full by one call.
TEST_F(MixerTest, LevelsAreReadFollowedAndSetToFull) {
  ASSERT_EQ(setenv("TK7BENCH_SIM_LEVELS", "out:50,in:60", 1), 0);
  simcard::ResetMixer();
  unsetenv("TK7BENCH_SIM_LEVELS");
  mixer->OpenMixer();
  winmm::MixerLevels levels;
  ASSERT_TRUE(winmm::ReadMixerLevels(mixer->MixerHandle(), &levels));
  EXPECT_TRUE(levels.playback.present);
  EXPECT_EQ(levels.playback.Percent(), 50);
  EXPECT_EQ(levels.capture.Percent(), 60);
  EXPECT_FALSE(levels.playback.muted || levels.capture.muted);
  EXPECT_FALSE(levels.Full());

  // Muted and turned down by another program: the program hears of it and reads it.
  const TDestination& recording = *mixer->Destinations()[kRecording];
  const auto captureMute = static_cast<std::uint32_t>(recording.MuteIndex);
  const auto speakersVolume = static_cast<std::uint32_t>(mixer->Roles().OutputDest->VolumeIndex);
  simcard::SetMixerControl(Control(kRecording, kDestinationLine, captureMute).ControlID, {1});
  simcard::SetMixerControl(Control(kSpeakers, kDestinationLine, speakersVolume).ControlID,
                           {0xFFFF, 0x4000});
  Application->ProcessMessages();
  EXPECT_EQ(controlEvents,
            (std::vector<ControlEvent>{{kRecording, kDestinationLine, captureMute},
                                       {kSpeakers, kDestinationLine, speakersVolume}}));
  ASSERT_TRUE(winmm::ReadMixerLevels(mixer->MixerHandle(), &levels));
  EXPECT_TRUE(levels.capture.muted);
  EXPECT_EQ(levels.playback.Percent(), 25) << "the quieter channel";

  // Just below the top is not full: a sound server's 99.5 % is 1.5 % less signal.
  simcard::SetMixerControl(Control(kSpeakers, kDestinationLine, speakersVolume).ControlID,
                           {0xFFFF, 0xFF00});
  ASSERT_TRUE(winmm::ReadMixerLevels(mixer->MixerHandle(), &levels));
  EXPECT_EQ(levels.playback.Percent(), 99);
  EXPECT_FALSE(levels.playback.Full());
  Application->ProcessMessages();

  controlEvents.clear();
  EXPECT_EQ(winmm::SetFullMixerLevels(mixer->MixerHandle()), MMSYSERR_NOERROR);
  Application->ProcessMessages();
  ASSERT_TRUE(winmm::ReadMixerLevels(mixer->MixerHandle(), &levels));
  EXPECT_TRUE(levels.Full());
  EXPECT_EQ(levels.playback.Percent(), 100);
  EXPECT_EQ(levels.capture.Percent(), 100);
  EXPECT_FALSE(levels.capture.muted);
  // Each control that changed is told, and the program's tree follows.
  EXPECT_EQ(controlEvents.size(), 3u);
  EXPECT_EQ(Control(kSpeakers, kDestinationLine, speakersVolume).Values[0].Right, 0xFFFF);
  EXPECT_EQ(Control(kRecording, kDestinationLine, captureMute).Values[0].Left, 0);

  controlEvents.clear();
  EXPECT_EQ(winmm::SetFullMixerLevels(mixer->MixerHandle()), MMSYSERR_NOERROR);
  Application->ProcessMessages();
  EXPECT_TRUE(controlEvents.empty()) << "nothing changed, nothing told";

  const HMIXER closed = mixer->MixerHandle();
  mixer->CloseMixer();
  EXPECT_FALSE(winmm::ReadMixerLevels(closed, &levels));
  EXPECT_EQ(winmm::SetFullMixerLevels(closed), MMSYSERR_INVALHANDLE);
}

TEST(MixerEnvironment, StartingLevelsComeFromTheEnvironment) {
  struct Case {
    const char* levels;
    int output, input;
  };
  const Case cases[] = {
      {nullptr, 100, 100}, {"out:50,in:60", 50, 60}, {"in:0", 100, 0},
      {"out:30", 30, 100}, {"out:101", 100, 100},    {"out=50", 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels ? c.levels : "unset");
    c.levels ? setenv("TK7BENCH_SIM_LEVELS", c.levels, 1) : unsetenv("TK7BENCH_SIM_LEVELS");
    simcard::ResetMixer();
    HMIXER handle = NullHmixer;
    ASSERT_EQ(mixerOpen(&handle, 0, 0, 0, 0), MMSYSERR_NOERROR);
    winmm::MixerLevels levels;
    ASSERT_TRUE(winmm::ReadMixerLevels(handle, &levels));
    EXPECT_EQ(levels.playback.Percent(), c.output);
    EXPECT_EQ(levels.capture.Percent(), c.input);
    mixerClose(handle);
  }
  unsetenv("TK7BENCH_SIM_LEVELS");
  simcard::ResetMixer();
}

TEST(MixerEnvironment, WholeProgramFaultHidesEveryMixer) {
  ASSERT_EQ(setenv("TK7BENCH_SIM_FAULTS", "mixer-none", 1), 0);
  simcard::ResetFaults();
  EXPECT_EQ(mixerGetNumDevs(), 0u);
  EXPECT_EQ(mixerGetNumDevs(), 0u);  // for the whole run, not once
  unsetenv("TK7BENCH_SIM_FAULTS");
  simcard::ResetFaults();
  EXPECT_EQ(mixerGetNumDevs(), 1u);
}

// The real thing: ALSA's default control device leads to a private sound server, and amixer
// changes its volumes from outside, as any other mixer program would. The server has a second
// sink, tk7second, to choose as the output.
class AlsaMixerRealTime : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.RequireUp()) return;
    winmm::UseSoundSystem("alsa");
    mixer = std::make_unique<TAudioMixer>(nullptr);
    mixer->OnMixerControlChange = [this](TObject*, std::uint32_t d, std::uint32_t s,
                                         std::uint32_t c) { controlEvents.emplace_back(d, s, c); };
  }
  void TearDown() override {
    mixer.reset();
    Application->ProcessMessages();
    winmm::UseSoundSystem("sim");
  }

  // Runs amixer on the default control device, then delivers notifications until `done`.
  bool Amixer(const std::string& arguments, const std::function<bool()>& done) {
    return Changed("amixer -q -D default " + arguments, done);
  }
  // Runs a command that changes the server, then delivers notifications until `done`.
  bool Changed(const std::string& command, const std::function<bool()>& done) {
    if (std::system(command.c_str()) != 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  bool Notified(const ControlEvent& event) const {
    return std::find(controlEvents.begin(), controlEvents.end(), event) != controlEvents.end();
  }

  const PulseLoop server{PulseSinks::LoopAndSecond};
  std::unique_ptr<TAudioMixer> mixer;
  std::vector<ControlEvent> controlEvents;
};

TEST_F(AlsaMixerRealTime, TheServersVolumesFormTheTreeAndFollowOutsideChanges) {
  ASSERT_GE(mixer->DeviceCount(), 1u);
  mixer->OpenMixer();
  const TMixerRoles& roles = mixer->Roles();
  ASSERT_NE(roles.OutputDest, nullptr);
  ASSERT_NE(roles.WaveInDest, nullptr);
  for (const TDestination* destination : {roles.OutputDest, roles.WaveInDest}) {
    ASSERT_TRUE(destination->Valid);
    ASSERT_GE(destination->VolumeIndex, 0);
    ASSERT_GE(destination->MuteIndex, 0);
    EXPECT_GT(destination->Controls[destination->VolumeIndex]->Maximum, 0u);
  }
  const TDestination& speakers = *roles.OutputDest;
  const auto d = static_cast<std::uint32_t>(mixer->Destinations()[0].get() == &speakers ? 0 : 1);
  const auto volumeIndex = static_cast<std::uint32_t>(speakers.VolumeIndex);
  const TAudioControl& volume = *speakers.Controls[volumeIndex];
  const TAudioControl& mute = *speakers.Controls[static_cast<std::uint32_t>(speakers.MuteIndex)];
  const double maximum = volume.Maximum;

  // From a known setting, whatever the server had, to one with the channels apart.
  auto near = [&](std::int64_t value, double share) {
    return std::abs(static_cast<double>(value) - share * maximum) <= 0.01 * maximum;
  };
  ASSERT_TRUE(Amixer("set Master 10% unmute", [&] {
    return near(volume.Values[0].Right, 0.1) && mute.Values[0].Left == 0;
  }));
  controlEvents.clear();
  const ControlEvent volumeChanged{d, kDestinationLine, volumeIndex};
  ASSERT_TRUE(Amixer("set Master 30%,60%",
                     [&] { return Notified(volumeChanged) && near(volume.Values[0].Right, 0.6); }));
  EXPECT_TRUE(near(volume.Values[0].Left, 0.3)) << volume.Values[0].Left;

  controlEvents.clear();
  const ControlEvent muteChanged{d, kDestinationLine,
                                 static_cast<std::uint32_t>(speakers.MuteIndex)};
  EXPECT_TRUE(
      Amixer("set Master mute", [&] { return Notified(muteChanged) && mute.Values[0].Left == 1; }));
}

// The sound server's sink and source volumes as the level check sees them (the cubic volume of
// a server is read in the percent amixer and the server's own tools show), and set to full.
TEST_F(AlsaMixerRealTime, LevelsOfTheServerAreReadFollowedAndSetToFull) {
  mixer->OpenMixer();
  winmm::MixerLevels levels;
  auto read = [&] { return winmm::ReadMixerLevels(mixer->MixerHandle(), &levels); };
  ASSERT_TRUE(Amixer("set Master 50% unmute", [&] {
    return read() && levels.playback.Percent() == 50 && !levels.playback.muted;
  })) << levels.playback.Percent();
  ASSERT_TRUE(Amixer("set Capture 60% nocap", [&] {
    return read() && levels.capture.Percent() == 60 && levels.capture.muted;
  })) << levels.capture.Percent();
  EXPECT_FALSE(levels.Full());

  EXPECT_EQ(winmm::SetFullMixerLevels(mixer->MixerHandle()), MMSYSERR_NOERROR);
  EXPECT_TRUE(Changed("true", [&] { return read() && levels.Full(); }));
  const std::string master = CommandOutput("amixer -D default sget Master");
  const std::string capture = CommandOutput("amixer -D default sget Capture");
  EXPECT_NE(master.find("[100%] [on]"), std::string::npos) << master;
  EXPECT_EQ(master.find("[off]"), std::string::npos) << master;
  EXPECT_NE(capture.find("[100%] [on]"), std::string::npos) << capture;
  EXPECT_EQ(CommandOutput("pactl get-sink-volume @DEFAULT_SINK@").find("50%"), std::string::npos);
}

// Mixer device 0 follows the chosen devices: with the output on the second sink, its volume is
// the playback level, and setting full levels leaves the default sink alone.
TEST_F(AlsaMixerRealTime, TheMixerIsThatOfTheChosenDevices) {
  winmm::ChooseDevices({"default", "tk7second"});
  ASSERT_EQ(std::system("pactl set-sink-volume tk7loop 70% && pactl set-sink-volume tk7second 30% "
                        "&& pactl set-source-volume tk7loop.monitor 40%"),
            0);
  auto chosen = std::make_unique<TAudioMixer>(nullptr);
  chosen->OpenMixer();
  winmm::MixerLevels levels;
  ASSERT_TRUE(winmm::ReadMixerLevels(chosen->MixerHandle(), &levels));
  EXPECT_EQ(levels.playback.Percent(), 30);
  EXPECT_EQ(levels.capture.Percent(), 40);

  EXPECT_EQ(winmm::SetFullMixerLevels(chosen->MixerHandle()), MMSYSERR_NOERROR);
  EXPECT_TRUE(Changed("true", [&] {
    return winmm::ReadMixerLevels(chosen->MixerHandle(), &levels) && levels.Full();
  }));
  EXPECT_NE(CommandOutput("pactl get-sink-volume tk7second").find("100%"), std::string::npos);
  EXPECT_NE(CommandOutput("pactl get-source-volume tk7loop.monitor").find("100%"),
            std::string::npos);
  const std::string untouched = CommandOutput("pactl get-sink-volume tk7loop");
  EXPECT_NE(untouched.find("70%"), std::string::npos) << untouched;
  chosen.reset();
  Application->ProcessMessages();
  winmm::UseSoundSystem("alsa");
}

}  // namespace
