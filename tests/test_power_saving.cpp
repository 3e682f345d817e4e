// Power saving: the idle cycle runs a pass when something can have changed and then waits, where
// the designed cycle runs passes back to back. Both run here in the framework's own loop on the
// virtual card's manual clock, over the same blocks and the same user actions, and must show the
// same after every step; and the choice comes from the tools menu, the settings file or the
// command line.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RunningForm.h"

namespace {

// Long enough for the loop to deliver a block and run its passes; what a pass shows does not
// depend on how long the loop runs afterwards.
constexpr int kStepMs = 40;

// What the window shows of the instruments.
struct Shown {
  std::vector<double> readings;
  std::vector<String> captions;
  std::vector<TColor> pixels;  // the three dials, row by row
};

Shown WhatTheWindowShows() {
  Shown shown;
  const TForm1& f = *Form1;
  shown.readings = {f.Voltmeter.Reading, f.Ammeter.Reading, f.Source.Reading};
  for (const TPanel* panel : {f.Panel2, f.Panel3, f.Panel11, f.Panel6, f.Panel10, f.Panel5})
    shown.captions.push_back(panel->Caption());
  for (TImage* image : {f.Image1, f.Image3, f.Image2}) {
    const TCanvas& canvas = *image->Canvas();
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x) shown.pixels.push_back(canvas.Pixel(x, y));
  }
  return shown;
}

struct Step {
  const char* what;
  std::function<void()> act;
};

// One input block of constant samples, left the voltage and right the current, handed to the
// stream; the loop delivers it.
std::function<void()> Block(std::int16_t left, std::int16_t right) {
  return [=] {
    std::vector<std::int16_t> block(16000);
    for (std::size_t i = 0; i < block.size(); i += 2) block[i] = left, block[i + 1] = right;
    simcard::SetInputSamples(block);
    ASSERT_EQ(simcard::CompleteInput(1), 1);
  };
}

std::function<void()> Then(std::function<void()> first, std::function<void()> second) {
  return [=] { first(), second(); };
}

std::function<void()> Click(const char* item) {
  return [item] { dynamic_cast<TMenuItem*>(Form1->FindComponent(item))->Click(); };
}

// Blocks that take the meters through their ranges, and between them a slider move and view
// commands, each followed by the loop running.
const std::vector<Step> kSteps{
    {"0.33 V, 63 mA", Block(1000, 1000)},
    {"0.14 V, 6 mA", Block(300, 100)},
    {"amplitude 100, 2.3 V, 0.63 A",
     Then([] { Form1->TrackBar1->SetPosition(100); }, Block(5000, 10000))},
    {"9.2 V, 1.9 A", Block(20000, 30000)},
    {"digital ammeter", Then(Click("digitlnstdavamprmetr50Hz1"), Block(20000, 300))},
    {"analog ammeter again", Then(Click("rukovstejnosmrnamprmetr1"), Block(1000, 5000))},
    {"the source's digital view", Click("digitlnvoltmetrstejnosmrnhozdroje2")},
    {"silence", Block(0, 0)},
};

class PowerSaving : public RunningFormWithSettings {
 protected:
  // The form afresh, as the program starts it.
  static void Restart() {
    Application->DestroyForms();
    simcard::Reset();
    simcard::SetClock(simcard::Clock::Manual);
    Application->CreateForm(Form1);
  }

  // Runs the steps in the loop and returns what the window showed after the start and after each
  // step; `passes` gets the idle passes each took.
  static std::vector<Shown> RunSteps(std::vector<std::int64_t>& passes) {
    std::int64_t counted = 0;
    const auto programIdle = Application->OnIdle;
    Application->OnIdle = [&counted, programIdle](TObject* sender, bool& done) {
      ++counted;
      programIdle(sender, done);
    };
    std::vector<Shown> shown;
    Application->RunFor(kStepMs);
    shown.push_back(WhatTheWindowShows());
    for (const Step& step : kSteps) {
      counted = 0;
      step.act();
      Application->RunFor(kStepMs);
      passes.push_back(counted);
      shown.push_back(WhatTheWindowShows());
    }
    Application->OnIdle = programIdle;
    return shown;
  }
};

TEST_F(PowerSaving, ShowsWhatTheDesignedCycleShowsAfterEveryStepAndWaitsBetween) {
  std::vector<std::int64_t> designedPasses, savingPasses;
  ASSERT_FALSE(Form1->PowerSaving) << "off as designed";
  const std::vector<Shown> designed = RunSteps(designedPasses);

  Restart();
  Form1->PowerSavingItem->Click();
  ASSERT_TRUE(Form1->PowerSaving);
  const std::vector<Shown> saving = RunSteps(savingPasses);

  ASSERT_EQ(saving.size(), designed.size());
  for (std::size_t i = 0; i < designed.size(); ++i) {
    SCOPED_TRACE(i == 0 ? std::string("after the start") : kSteps[i - 1].what);
    EXPECT_EQ(saving[i].readings, designed[i].readings);
    EXPECT_EQ(saving[i].captions, designed[i].captions);
    EXPECT_TRUE(saving[i].pixels == designed[i].pixels) << "the dials' pictures differ";
  }
  for (std::size_t i = 0; i < kSteps.size(); ++i) {
    SCOPED_TRACE(kSteps[i].what);
    EXPECT_GE(savingPasses[i], 1) << "a pass ran after the step";
    // One pass after the step's messages (a menu command and the block it is followed by may come
    // apart); run back to back the loop manages hundreds in the time.
    EXPECT_LE(savingPasses[i], 4);
    EXPECT_GE(designedPasses[i], savingPasses[i]);
  }
  // The steps change range on every meter and take the ammeter through the view commands.
  EXPECT_NE(designed[2].pixels, designed[4].pixels);
  EXPECT_NE(designed[4].captions, designed[5].captions);
}

// The menu's check item turns power saving on and off at once and keeps the choice; a settings
// file that holds it starts the program with it.
TEST_F(PowerSaving, TheCheckItemAppliesAndKeepsTheChoice) {
  EXPECT_FALSE(Form1->PowerSavingItem->Checked());
  Form1->PowerSavingItem->Click();
  EXPECT_TRUE(Form1->PowerSaving);
  EXPECT_TRUE(Form1->PowerSavingItem->Checked());
  EXPECT_NE(ReadBytes(file).find("power_saving=true"), std::string::npos) << ReadBytes(file);

  Restart();
  EXPECT_TRUE(Form1->PowerSaving) << "read from the settings file";
  EXPECT_TRUE(Form1->PowerSavingItem->Checked());
  Form1->PowerSavingItem->Click();
  EXPECT_FALSE(Form1->PowerSaving);
  EXPECT_NE(ReadBytes(file).find("power_saving=false"), std::string::npos) << ReadBytes(file);
}

}  // namespace
