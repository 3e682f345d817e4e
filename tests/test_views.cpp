// The instrument view commands on the running form: the mode each command sets, what it leaves
// alone, and what the pictures show right after it and after the next idle pass.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RunningForm.h"

namespace {

using State = std::map<std::string, std::string>;

std::string Shown(const TControl* control) {
  return control->Visible() ? "shown" : "hidden";
}

// The bold item of a drop-down: its name, "" for none, "several" when more than one is bold.
std::string DefaultOf(const TMenuItem* menu) {
  std::string found;
  for (int i = 0; i < menu->Count(); ++i) {
    if (!menu->Items(i)->Default()) continue;
    found = found.empty() ? menu->Items(i)->Name() : "several";
  }
  return found;
}

template <std::size_t N>
std::string Flags(const std::array<std::int32_t, N>& flags) {
  std::string text;
  for (const std::int32_t flag : flags) text += std::to_string(flag);
  return text;
}

// A fingerprint of a picture, fine enough that any line or pointer drawn on it changes it.
std::string Picture(TImage* image) {
  TCanvas* canvas = image->Canvas();
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < canvas->Height(); y += 2) {
    for (int x = 0; x < canvas->Width(); x += 2) {
      hash = (hash ^ canvas->Pixel(x, y)) * 1099511628211ull;
    }
  }
  return std::to_string(hash);
}

// What the mode of each instrument consists of: controls shown, flags, the menu's bold item.
State AmmeterMode() {
  return {{"Panel3", Shown(Form1->Panel3)},
          {"AmmeterOff", std::to_string(Form1->Ammeter.Off)},
          {"default", DefaultOf(Form1->Volbamicchpstrojamprmetr1)}};
}

State VoltmeterMode() {
  return {{"Panel2", Shown(Form1->Panel2)},
          {"VoltmeterOff", std::to_string(Form1->Voltmeter.Off)},
          {"default", DefaultOf(Form1->volba)}};
}

State SourceMode() {
  return {{"Panel10", Shown(Form1->Panel10)},
          {"Panel6", Shown(Form1->Panel6)},
          {"Panel5", Shown(Form1->Panel5)},
          {"Panel215", Shown(Form1->Panel215)},
          {"Image5", Shown(Form1->Image5)},
          {"Panel4", Shown(Form1->Panel4)},
          {"TrackBar1", Shown(Form1->TrackBar1)},
          {"Edit2", Shown(Form1->Edit2)},
          {"TrackBar2", Shown(Form1->TrackBar2)},
          {"SourceMeterOff", std::to_string(Form1->Source.Off)},
          {"SourceMeterSuspended", std::to_string(Form1->Source.Suspended)},
          {"default", DefaultOf(Form1->mixnpult1)}};
}

// What the idle cycle draws from: ranging state, readings and pictures.
State AmmeterDisplay() {
  return {{"flags", Flags(Form1->Ammeter.ScaleFlags)},
          {"x", std::to_string(Form1->Ammeter.PointerX)},
          {"shown x", std::to_string(Form1->Ammeter.PointerShownX)},
          {"unit", Form1->Panel11->Caption()},
          {"reading", std::to_string(Form1->Ammeter.Reading)},
          {"picture", Picture(Form1->Image1)}};
}

State VoltmeterDisplay() {
  return {{"flags", Flags(Form1->Voltmeter.ScaleFlags)},
          {"x", std::to_string(Form1->Voltmeter.PointerX)},
          {"shown x", std::to_string(Form1->Voltmeter.PointerShownX)},
          {"reading", std::to_string(Form1->Voltmeter.Reading)},
          {"picture", Picture(Form1->Image3)}};
}

State SourceDisplay() {
  return {{"flags", Flags(Form1->Source.ScaleFlags)},
          {"x", std::to_string(Form1->Source.PointerX)},
          {"shown x", std::to_string(Form1->Source.PointerShownX)},
          {"reading", std::to_string(Form1->Source.Reading)},
          {"picture", Picture(Form1->Image2)},
          {"strip", Picture(Form1->Image4)}};
}

// No view command touches the generator.
State Generator() {
  return {{"amplitude", std::to_string(Form1->Generator.Amplitude)},
          {"frequency", std::to_string(Form1->Generator.Frequency)},
          {"TrackBar1", std::to_string(Form1->TrackBar1->Position())},
          {"TrackBar2", std::to_string(Form1->TrackBar2->Position())}};
}

struct Instrument {
  const char* name;
  std::function<State()> mode;
  std::function<State()> display;
  const char* analogItem;
  const char* digitalItem;
};

const std::vector<Instrument>& Instruments() {
  static const std::vector<Instrument> instruments = {
      {"ammeter", AmmeterMode, AmmeterDisplay, "rukovstejnosmrnamprmetr1",
       "digitlnstdavamprmetr50Hz1"},
      {"voltmeter", VoltmeterMode, VoltmeterDisplay, "rukovstejnosmrnvoltmetr1",
       "rukovstdavvoltmetr1"},
      {"source", SourceMode, SourceDisplay, "zobrazitvoltmetrstejnosmrnhozdroje3",
       "digitlnvoltmetrstdavhozdroje50Hz1"},
  };
  return instruments;
}

struct Command {
  const char* item;
  std::size_t instrument;  // index into Instruments()
  State sets;              // mode entries the command sets; the others stay as they were
};

// The mode tables: every command of the three menus with the mode it leaves.
const std::vector<Command>& Commands() {
  static const State kSlidersShown = {
      {"TrackBar1", "shown"}, {"Edit2", "shown"}, {"TrackBar2", "shown"}};
  auto source = [](State sets, bool sliders) {
    if (sliders) sets.insert(kSlidersShown.begin(), kSlidersShown.end());
    sets["Panel4"] = "hidden";
    return sets;
  };
  static const std::vector<Command> commands = {
      {"rukovstejnosmrnamprmetr1",
       0,
       {{"Panel3", "hidden"}, {"AmmeterOff", "0"}, {"default", "rukovstejnosmrnamprmetr1"}}},
      {"digitlnstdavamprmetr50Hz1",
       0,
       {{"Panel3", "shown"}, {"AmmeterOff", "1"}, {"default", "digitlnstdavamprmetr50Hz1"}}},
      {"NEZOBRAZITAMPRMETR1",
       0,
       {{"Panel3", "hidden"}, {"AmmeterOff", "1"}, {"default", "NEZOBRAZITAMPRMETR1"}}},
      {"rukovstejnosmrnvoltmetr1",
       1,
       {{"Panel2", "hidden"}, {"VoltmeterOff", "0"}, {"default", "rukovstejnosmrnvoltmetr1"}}},
      {"rukovstdavvoltmetr1",
       1,
       {{"Panel2", "shown"}, {"VoltmeterOff", "1"}, {"default", "rukovstdavvoltmetr1"}}},
      {"NEZOBRAZITVOLTMETR1", 1, {{"Panel2", "hidden"}, {"VoltmeterOff", "1"}}},
      {"zobrazitvoltmetrstejnosmrnhozdroje3", 2,
       source({{"Panel10", "hidden"},
               {"Panel6", "hidden"},
               {"Panel5", "hidden"},
               {"Panel215", "hidden"},
               {"Image5", "hidden"},
               {"SourceMeterOff", "0"},
               {"SourceMeterSuspended", "0"},
               {"default", "zobrazitvoltmetrstejnosmrnhozdroje3"}},
              true)},
      {"digitlnvoltmetrstejnosmrnhozdroje2", 2,
       source({{"Panel10", "shown"},
               {"Panel6", "hidden"},
               {"Panel5", "hidden"},
               {"Panel215", "hidden"},
               {"Image5", "hidden"},
               {"SourceMeterOff", "1"},
               {"SourceMeterSuspended", "1"},
               {"default", "digitlnvoltmetrstejnosmrnhozdroje2"}},
              true)},
      {"digitlnvoltmetrstdavhozdroje50Hz1", 2,
       source({{"Panel10", "hidden"},
               {"Panel6", "shown"},
               {"Panel5", "shown"},
               {"Panel215", "hidden"},
               {"Image5", "hidden"},
               {"SourceMeterOff", "1"},
               {"SourceMeterSuspended", "1"},
               {"default", "digitlnvoltmetrstdavhozdroje50Hz1"}},
              true)},
      {"automat1", 2,
       source({{"Panel10", "hidden"},
               {"Panel6", "shown"},
               {"Panel5", "shown"},
               {"Panel215", "shown"},
               {"Image5", "hidden"},
               {"SourceMeterOff", "1"},
               {"SourceMeterSuspended", "1"},
               {"default", "digitlnvoltmetrstdavhozdroje50Hz1"}},
              true)},
      {"zobrazitvoltmetrstejnosmrnhozdroje4", 2,
       source({{"Panel10", "hidden"},
               {"Panel6", "hidden"},
               {"Panel5", "hidden"},
               {"Panel215", "hidden"},
               {"Image5", "shown"},
               {"SourceMeterOff", "0"},
               {"SourceMeterSuspended", "1"}},
              false)},
  };
  return commands;
}

bool IsPointerRed(TColor c) {
  return GetRValue(c) >= 150 && GetGValue(c) == 0 && GetBValue(c) == 0;
}

// The pointer's fan of red strokes stands in the track around its column.
bool PointerAt(TImage* image, int x) {
  return IsPointerRed(image->Canvas()->Pixel(x, 155));
}

// Faces draw black ticks and numerals on the face band; the plain background has no black.
int BlackInFaceBand(TImage* image) {
  int count = 0;
  for (int y = 10; y <= 128; ++y) {
    for (int x = 0; x < image->Canvas()->Width(); ++x)
      count += image->Canvas()->Pixel(x, y) == clBlack;
  }
  return count;
}

std::vector<TColor> FaceBand(TImage* image) {
  std::vector<TColor> pixels;
  for (int y = 10; y <= 128; ++y) {
    for (int x = 0; x < image->Canvas()->Width(); ++x)
      pixels.push_back(image->Canvas()->Pixel(x, y));
  }
  return pixels;
}

std::vector<TColor> WholePicture(TImage* image) {
  std::vector<TColor> pixels;
  for (int y = 0; y < image->Canvas()->Height(); ++y) {
    for (int x = 0; x < image->Canvas()->Width(); ++x)
      pixels.push_back(image->Canvas()->Pixel(x, y));
  }
  return pixels;
}

class ViewCommands : public RunningForm {};

// Every command, reached from every mode of its own instrument, sets its row of the mode table,
// leaves the rest of its instrument's mode as it was, and changes nothing of the other two
// instruments or of the generator. Each transition runs twice, with everything a command may
// show, hide or leave alone set one way and then the other: the other instruments analog (a face
// and a pointer that a stray repaint would wipe) or digital, the sliders hidden or shown, Panel4
// shown or hidden.
TEST_F(ViewCommands, EveryCommandFromEveryModeSetsItsModeAndNothingElse) {
  FeedInputBlock(3000, 3000);  // pointers away from the scale's zero
  for (const bool othersAnalog : {true, false}) {
    for (const Command& previous : Commands()) {
      for (const Command& command : Commands()) {
        if (previous.instrument != command.instrument) continue;
        SCOPED_TRACE(std::string(othersAnalog ? "others analog, " : "others digital, ") +
                     previous.item + " then " + command.item);
        for (std::size_t i = 0; i < Instruments().size(); ++i) {
          if (i == command.instrument) continue;
          ClickMenu(othersAnalog ? Instruments()[i].analogItem : Instruments()[i].digitalItem);
        }
        ClickMenu(previous.item);
        Application->DoIdle();
        Form1->TrackBar1->SetVisible(!othersAnalog);
        Form1->Edit2->SetVisible(!othersAnalog);
        Form1->TrackBar2->SetVisible(!othersAnalog);
        Form1->Panel4->SetVisible(othersAnalog);

        std::vector<State> modesBefore, displaysBefore;
        for (const Instrument& instrument : Instruments()) {
          modesBefore.push_back(instrument.mode());
          displaysBefore.push_back(instrument.display());
        }
        const State generatorBefore = Generator();
        ClickMenu(command.item);

        for (std::size_t i = 0; i < Instruments().size(); ++i) {
          SCOPED_TRACE(Instruments()[i].name);
          State expected = modesBefore[i];
          if (i == command.instrument) {
            for (const auto& [key, value] : command.sets) expected[key] = value;
          } else {
            EXPECT_EQ(Instruments()[i].display(), displaysBefore[i]);
          }
          EXPECT_EQ(Instruments()[i].mode(), expected);
        }
        EXPECT_EQ(Generator(), generatorBefore);
      }
    }
  }
  EXPECT_TRUE(RecordedMessages.empty());
}

// While digital the ammeter keeps ranging, so its flags and shown position already match the
// present reading; the analog command must clear them to get the face and pointer drawn at once.
TEST_F(ViewCommands, AmmeterBackToAnalogDrawsFaceAndPointerOfThePresentReadingAtOnce) {
  FeedInputBlock(0, 3000);
  ClickMenu("digitlnstdavamprmetr50Hz1");
  Application->DoIdle();
  const double reading = Form1->Ammeter.Reading;
  ASSERT_GE(reading, 30);  // the third range, 30 to 300 mA, labelled in A
  ASSERT_LT(reading, 300);
  const int x = Form1->Ammeter.PointerShownX;
  EXPECT_EQ(BlackInFaceBand(Form1->Image1), 0);
  EXPECT_FALSE(PointerAt(Form1->Image1, x));

  ClickMenu("rukovstejnosmrnamprmetr1");
  EXPECT_EQ(Form1->Ammeter.Reading, reading);
  EXPECT_EQ(Form1->Ammeter.ScaleFlags, (std::array<std::int32_t, 7>{0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Form1->Ammeter.PointerShownX, x);
  EXPECT_GT(BlackInFaceBand(Form1->Image1), 0);
  EXPECT_TRUE(PointerAt(Form1->Image1, x));
  EXPECT_EQ(Form1->Panel11->Caption(), "A");
}

// From every voltmeter mode: the lowest range's face and the pointer at the scale's zero at once,
// and only the next pass shows the measured range. Coming from the analog form, the picture is
// repainted first so the old pointer does not stay beside the new one.
TEST_F(ViewCommands, VoltmeterAnalogShowsTheLowestRangeUntilTheNextPassMeasures) {
  FeedInputBlock(3000, 0);
  Application->DoIdle();
  ASSERT_GE(Form1->Voltmeter.Reading, 300);  // above the lowest range
  const int measuredX = Form1->Voltmeter.PointerShownX;
  ASSERT_GT(measuredX, 130);  // far enough from x = 50 to tell the two pointers apart
  ASSERT_TRUE(PointerAt(Form1->Image3, measuredX));
  const std::vector<TColor> measuredFace = FaceBand(Form1->Image3);

  for (const char* previous :
       {"rukovstejnosmrnvoltmetr1", "rukovstdavvoltmetr1", "NEZOBRAZITVOLTMETR1"}) {
    SCOPED_TRACE(previous);
    ClickMenu(previous);
    Application->DoIdle();

    ClickMenu("rukovstejnosmrnvoltmetr1");
    EXPECT_EQ(Form1->Voltmeter.Reading, 0);
    EXPECT_EQ(Form1->Voltmeter.ScaleFlags, (std::array<std::int32_t, 5>{1, 0, 0, 0, 0}));
    EXPECT_EQ(Form1->Voltmeter.PointerShownX, 50);
    EXPECT_TRUE(PointerAt(Form1->Image3, 50));
    EXPECT_FALSE(PointerAt(Form1->Image3, measuredX));
    EXPECT_GT(BlackInFaceBand(Form1->Image3), 0);
    EXPECT_NE(FaceBand(Form1->Image3), measuredFace);

    Application->DoIdle();
    EXPECT_EQ(Form1->Voltmeter.ScaleFlags[0], 0);
    EXPECT_EQ(Form1->Voltmeter.PointerShownX, measuredX);
    EXPECT_TRUE(PointerAt(Form1->Image3, measuredX));
    EXPECT_FALSE(PointerAt(Form1->Image3, 50));
    EXPECT_EQ(FaceBand(Form1->Image3), measuredFace);
  }
}

// With the amplitude slider at 327 the source voltage lies in range 3. From every source mode the
// analog command shows the lowest range's face without a pointer for the moment, and the next
// pass brings the range-3 face and its pointer; from the analog form the old pointer is wiped.
TEST_F(ViewCommands, SourceBackToAnalogShowsTheRangeOfTheSetVoltageAfterTheNextPass) {
  ASSERT_EQ(Form1->TrackBar1->Position(), 327);
  Application->DoIdle();
  ASSERT_TRUE(PointerAt(Form1->Image2, 482));
  const std::vector<TColor> range3Face = FaceBand(Form1->Image2);

  for (const char* previous :
       {"zobrazitvoltmetrstejnosmrnhozdroje3", "digitlnvoltmetrstejnosmrnhozdroje2", "automat1",
        "zobrazitvoltmetrstejnosmrnhozdroje4"}) {
    SCOPED_TRACE(previous);
    ClickMenu(previous);
    Application->DoIdle();

    ClickMenu("zobrazitvoltmetrstejnosmrnhozdroje3");
    EXPECT_EQ(Form1->Source.ScaleFlags, (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
    EXPECT_GT(BlackInFaceBand(Form1->Image2), 0);
    EXPECT_NE(FaceBand(Form1->Image2), range3Face);
    EXPECT_FALSE(PointerAt(Form1->Image2, 482));

    Application->DoIdle();
    EXPECT_EQ(Form1->Source.ScaleFlags, (std::array<std::int32_t, 5>{0, 0, 1, 0, 0}));
    EXPECT_EQ(Form1->Source.PointerShownX, 482);
    EXPECT_TRUE(PointerAt(Form1->Image2, 482));
    EXPECT_EQ(FaceBand(Form1->Image2), range3Face);
  }
}

// While the source is not analog its picture and ranging are frozen: the amplitude slider changes
// the generator, not the source picture.
TEST_F(ViewCommands, AmplitudeSliderLeavesTheFrozenSourceAlone) {
  for (const char* command :
       {"digitlnvoltmetrstejnosmrnhozdroje2", "digitlnvoltmetrstdavhozdroje50Hz1",
        "zobrazitvoltmetrstejnosmrnhozdroje4"}) {
    SCOPED_TRACE(command);
    Form1->TrackBar1->SetPosition(327);
    Application->DoIdle();
    ClickMenu(command);
    Application->DoIdle();
    const std::vector<TColor> picture = WholePicture(Form1->Image2);
    const State display = SourceDisplay();
    const State mode = SourceMode();

    Form1->TrackBar1->SetPosition(100);
    Application->DoIdle();
    ASSERT_EQ(Form1->Generator.Amplitude, 10000);
    EXPECT_EQ(WholePicture(Form1->Image2), picture);
    EXPECT_EQ(SourceDisplay(), display);
    EXPECT_EQ(SourceMode(), mode);
  }
}

}  // namespace
