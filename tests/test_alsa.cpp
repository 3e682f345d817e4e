// The ALSA sound system's decisions that need no card: which line and control each simple-mixer
// element becomes (what the level notice reads on a real card), and which control device goes
// with a PCM device. The real devices are in test_alsa_loopback and test_mixer's real-time suites.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "winmm/Devices.h"
#include "winmm/Levels.h"
#include "winmm/SoundSystem.h"
#include "winmm/alsa/AlsaDevices.h"
#include "winmm/alsa/AlsaMixerLayout.h"
#include "winmm/mixer_device.h"
#include "winmm/mmsystem.h"

namespace {

using winmm::ElementFacts;
using winmm::MixerSide;

// An element with a stereo volume (0..87, one per channel) and a switch on the side it is given
// for, as a card's element usually has.
ElementFacts Line(const char* name) {
  // Fields not named here keep ElementFacts' defaults.
  return {.name = name, .volume = true, .switches = true, .maximum = 87};
}
// Has no switch, so the expected shapes show only its volume, as in PCM/wave [PCM Volume].
ElementFacts VolumeOnly(const char* name) {
  return {.name = name, .volume = true, .maximum = 255};
}
// An enumerated capture element; with zero items the cases expect it to add nothing to the layout.
ElementFacts Choice(const char* name, int items) {
  return {.name = name, .enumCapture = true, .enumItems = items};
}

// Gives short words for the component types used in the shapes below; a type not listed shows as
// ?.
const char* KindName(DWORD type) {
  switch (type) {
    case MIXERLINE_COMPONENTTYPE_DST_SPEAKERS:
      return "speakers";
    case MIXERLINE_COMPONENTTYPE_DST_WAVEIN:
      return "recording";
    case MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT:
      return "wave";
    case MIXERLINE_COMPONENTTYPE_SRC_LINE:
      return "line";
    case MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE:
      return "microphone";
    case MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC:
      return "cd";
    case MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER:
      return "pc speaker";
    case MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY:
      return "aux";
    case MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED:
      return "other";
    default:
      return "?";
  }
}

// Joins a line's control names with commas and adds a multiplexer's item count, as in Input Source
// of 3.
std::string Controls(const winmm::MixerLineNode& line) {
  std::string text;
  for (const winmm::MixerControlNode& control : line.controls) {
    text += text.empty() ? "" : ", ";
    text += control.name;
    // Only a multiplexer shows a count; volumes and switches show by name alone.
    if (control.type == MIXERCONTROL_CONTROLTYPE_MUX)
      text += " of " + std::to_string(control.items);
  }
  return text;
}

// "speakers [Master Volume, Master Mute] PCM/wave [PCM Volume] ...": each destination with its
// own controls, then its sources with their kinds and controls.
std::string Shape(const winmm::MixerTree& tree) {
  std::string text;
  for (const winmm::MixerDestinationNode& destination : tree.destinations) {
    // Destinations are separated by |, and an empty tree gives an empty string.
    text += text.empty() ? "" : " | ";
    text += std::string(KindName(destination.componentType)) + " [" + Controls(destination) + "]";
    for (const winmm::MixerLineNode& source : destination.sources) {
      text +=
          " " + source.name + "/" + KindName(source.componentType) + " [" + Controls(source) + "]";
    }
  }
  return text;
}

// Lays out one side into a fresh tree and keeps only its shape; the call needs the placements, but
// they are not checked here.
std::string LaidOut(MixerSide side, const std::vector<ElementFacts>& elements) {
  winmm::MixerTree tree;
  std::vector<winmm::Placement> placements;
  winmm::LayOutSide(tree, side, elements, &placements);
  return Shape(tree);
}

TEST(AlsaMixerLayout, EachElementBecomesTheLineItsNameAndSideMake) {
  struct Case {
    const char* what;
    MixerSide side;
    std::vector<ElementFacts> elements;
    const char* shape;
  };
  // Each case gives one side's elements in ALSA's order and the shape they must make; its text
  // says which rule it checks.
  const Case cases[] = {
      {"a card's playback elements: Master is the destination's own, the rest are sources",
       MixerSide::Playback,
       {Line("Master"), Line("Headphone"), VolumeOnly("PCM"), Line("Front"), Line("Line"),
        Line("Mic"), Line("CD"), Line("Beep"), Line("Aux")},
       "speakers [Master Volume, Master Mute] Headphone/other [Headphone Volume, Headphone Mute] "
       "PCM/wave [PCM Volume] Front/other [Front Volume, Front Mute] Line/line [Line Volume, "
       "Line Mute] Mic/microphone [Mic Volume, Mic Mute] CD/cd [CD Volume, CD Mute] "
       "Beep/pc speaker [Beep Volume, Beep Mute] Aux/aux [Aux Volume, Aux Mute]"},
      {"a card's capture elements: Capture is the destination's own, Input Source its choice",
       MixerSide::Capture,
       {Line("Capture"), VolumeOnly("Digital"), Choice("Input Source", 3)},
       "recording [Capture Volume, Capture Mute, Input Source of 3] Digital/other "
       "[Digital Volume]"},
      {"a choice before Capture leaves Capture the destination's own",
       MixerSide::Capture,
       {Choice("Capture Source", 4), Line("Capture"), Line("Capture")},
       "recording [Capture Source of 4, Capture Volume, Capture Mute] Capture/other [Capture "
       "Volume, Capture Mute]"},
      {"a sound server's control: one element each way",
       MixerSide::Playback,
       {Line("Master")},
       "speakers [Master Volume, Master Mute]"},
      {"a card without Master: its PCM is only a source, the destination has nothing of its own",
       MixerSide::Playback,
       {VolumeOnly("PCM"), Line("Speaker")},
       "speakers [] PCM/wave [PCM Volume] Speaker/other [Speaker Volume, Speaker Mute]"},
      {"the master element comes anywhere in ALSA's order; a second one is a source",
       MixerSide::Playback,
       {VolumeOnly("PCM"), Line("Master"), Line("Master")},
       "speakers [Master Volume, Master Mute] PCM/wave [PCM Volume] Master/other [Master "
       "Volume, Master Mute]"},
      {"Capture on the playback side is no more than a source",
       MixerSide::Playback,
       {Line("Capture")},
       "speakers [] Capture/other [Capture Volume, Capture Mute]"},
      {"an enumeration chooses only what is recorded; one without items chooses nothing",
       MixerSide::Playback,
       {Line("Master"), Choice("Input Source", 2), Choice("Auto-Mute Mode", 0)},
       "speakers [Master Volume, Master Mute]"},
      {"inactive elements and those with nothing on this side are left out",
       MixerSide::Capture,
       {Line("Capture"), {.name = "Mic", .active = false, .volume = true}, {.name = "Loopback"}},
       "recording [Capture Volume, Capture Mute]"},
      {"a side of nothing but empty elements has no destination",
       MixerSide::Capture,
       {{.name = "Loopback"}, Choice("Input Source", 0)},
       ""},
  };
  for (const Case& c : cases) {
    // The case's text is printed with a failure, so the failing case can be found among the ten.
    EXPECT_EQ(LaidOut(c.side, c.elements), c.shape) << c.what;
  }
}

TEST(AlsaMixerLayout, ControlsTakeTheElementsChannelsAndRange) {
  // A mono Beep, and a Master whose channels share one volume with a range from -10 to 30.
  ElementFacts mono = Line("Beep");
  mono.mono = true;
  ElementFacts joined = Line("Master");
  joined.volumeJoined = true;
  joined.minimum = -10;
  joined.maximum = 30;
  winmm::MixerTree tree;
  std::vector<winmm::Placement> placements;
  winmm::LayOutSide(tree, MixerSide::Playback, {joined, mono}, &placements);
  // Two elements with a volume and a switch each make four placements: Master's volume and mute,
  // then Beep's.
  ASSERT_EQ(placements.size(), 4u);

  // Master's controls are the speakers' own: the volume first, then the mute.
  const winmm::MixerDestinationNode& speakers = tree.destinations.at(0);
  const winmm::MixerControlNode& volume = speakers.controls.at(0);
  EXPECT_EQ(volume.flags & MIXERCONTROL_CONTROLF_UNIFORM, MIXERCONTROL_CONTROLF_UNIFORM);
  // 30 - (-10) = 40 steps, and the placement keeps ALSA's minimum of -10 beside it.
  EXPECT_EQ(volume.maximum, 40u) << "the range counts from ALSA's minimum";
  // A joined volume is one uniform value, so its placement carries one channel.
  EXPECT_EQ(placements[0].channels, 1u);
  EXPECT_EQ(placements[0].minimum, -10);
  const winmm::MixerControlNode& mute = speakers.controls.at(1);
  EXPECT_EQ(mute.flags & MIXERCONTROL_CONTROLF_UNIFORM, 0u) << "a stereo switch of its own";
  // The switch is not joined, so Master's mute keeps both channels.
  EXPECT_EQ(placements[1].channels, 2u);

  // Beep is not Master, so it becomes the speakers' first source, with a single channel.
  const winmm::MixerLineNode& beep = speakers.sources.at(0);
  EXPECT_EQ(beep.channels, 1u);
  // Placements 2 and 3 are Beep's volume and mute: the first source, made from the second element.
  for (std::size_t p : {2u, 3u}) {
    EXPECT_EQ(placements[p].source, 0u);
    EXPECT_EQ(placements[p].element, 1u);
    EXPECT_EQ(placements[p].channels, 1u) << "a mono element's controls hold one value";
  }
}

// The level notice reads the volume and mute that PlaybackLevelControls and CaptureLevelControls
// find: on a card they must be Master's and Capture's, whatever else the card has.
TEST(AlsaMixerLayout, TheLevelsAreThoseOfMasterAndCapture) {
  // Both sides go into one tree, each with other elements ahead of the one the level notice must
  // find.
  winmm::MixerTree tree;
  std::vector<winmm::Placement> placements;
  winmm::LayOutSide(tree, MixerSide::Playback,
                    {VolumeOnly("PCM"), Line("Headphone"), Line("Master")}, &placements);
  winmm::LayOutSide(tree, MixerSide::Capture,
                    {VolumeOnly("Digital"), Choice("Input Source", 3), Line("Capture")},
                    &placements);
  winmm::NumberTree(tree);
  const winmm::LevelControls playback = winmm::PlaybackLevelControls(tree);
  const winmm::LevelControls capture = winmm::CaptureLevelControls(tree);
  // These asserts stop the test here, so the name checks never read through a null pointer.
  ASSERT_NE(playback.volume, nullptr);
  ASSERT_NE(playback.mute, nullptr);
  ASSERT_NE(capture.volume, nullptr);
  ASSERT_NE(capture.mute, nullptr);
  // The lookups find these controls by name rather than by order: Master is third on its side and
  // Capture third on the other.
  EXPECT_EQ(playback.volume->name, "Master Volume");
  EXPECT_EQ(playback.mute->name, "Master Mute");
  EXPECT_EQ(capture.volume->name, "Capture Volume");
  EXPECT_EQ(capture.mute->name, "Capture Mute");
}

TEST(AlsaDevices, EachDeviceHasItsControlDevice) {
  // The controls ALSA's configuration defines where a sound server and a user's own device run.
  const std::set<std::string> defined = {"default", "pulse", "tk7second"};
  // Answers whether a control name is defined, from the set above only.
  const auto isDefined = [&](const std::string& name) { return defined.contains(name); };
  // The expected results follow these rules. A card device maps to the card's hw control by its
  // CARD= value, whatever the plugin and wherever CARD comes among the keys. A plain number
  // becomes CARD=n, a name in the set keeps a control of its own name, and anything else falls
  // back to default.
  const std::pair<const char*, const char*> cases[] = {
      {"default", "default"},
      {"pulse", "pulse"},
      {"pulse:tk7second", "pulse:tk7second"},
      {"tk7second", "tk7second"},
      {"hw:CARD=PCH,DEV=0", "hw:CARD=PCH"},
      {"plughw:CARD=PCH,DEV=3", "hw:CARD=PCH"},
      {"sysdefault:CARD=Intel", "hw:CARD=Intel"},
      {"front:CARD=PCH,DEV=0", "hw:CARD=PCH"},
      {"dmix:DEV=0,CARD=USB", "hw:CARD=USB"},
      {"hw:1,0", "hw:CARD=1"},
      {"plughw:2", "hw:CARD=2"},
      {"pipewire", "default"},  // no control of that name here
      {"nosuchdevice", "default"},
      {"surround51:RATE=48000", "default"},
  };
  for (const auto& [pcm, ctl] : cases) {
    EXPECT_EQ(winmm::AlsaControlFor(pcm, isDefined), ctl) << pcm;
  }
}

// A device name ALSA's configuration does not define is told as a device that does not exist,
// not as a missing card or sound server, and named whole in the fault, however long the name.
TEST(AlsaDevices, AnUnknownNameIsToldAsUnknownAndNamedWhole) {
  // Selects the ALSA sound system, so the opens below go through it.
  winmm::UseSoundSystem("alsa");
  // The second name is 212 characters long, to see that the fault keeps it whole.
  const std::string names[] = {"no-such-pcm", "no-such-pcm-" + std::string(200, 'x')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The choice it returns is put back at the end of each pass, so later tests keep their
    // devices.
    const winmm::DeviceChoice before = winmm::ChooseDevices({name, name});
    HWAVEOUT device = nullptr;
    // Mono 16-bit PCM at 22,050 frames/s: 44,100 bytes/s and 2 bytes a frame.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, 0), MMSYSERR_BADDEVICEID);
    WAVEFAULTA fault{};
    ASSERT_EQ(waveOutGetLastFaultA(&fault), MMSYSERR_NOERROR);
    EXPECT_EQ(std::string(fault.szDevice), name);
    winmm::ChooseDevices(before);
  }
  // A name the configuration does define, on a machine without its card, is not called unknown.
  const winmm::DeviceChoice before = winmm::ChooseDevices({"hw:CARD=tk7none", "hw:CARD=tk7none"});
  HWAVEOUT device = nullptr;
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  EXPECT_NE(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, 0), MMSYSERR_BADDEVICEID);
  // Restores the earlier choice for the tests that follow.
  winmm::ChooseDevices(before);
}

}  // namespace
