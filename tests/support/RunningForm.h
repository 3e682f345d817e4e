// A fixture that starts the bench on the virtual card with its clock under the test's control,
// as the program starts it, and takes it down again after each test. The experiment files its
// sweeps make go to a data folder of the test's own, removed after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "ScopedVariable.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "shell/Unit1.h"
#include "vcl/Clock.h"
#include "winmm/sim/SimCard.h"

class RunningForm : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordedMessages.clear();
    simcard::SetClock(simcard::Clock::Manual);
    // The bench's clock stands still unless a test runs it: blocks on the manual clock come as
    // fast as the test hands them over, which no outage must be read into.
    UseMonotonicClock([] { return 0.0; });
    BeforeStart();
    if (IsSkipped() || HasFatalFailure()) return;
    Application->CreateForm(Form1);
    Application->ProcessMessages();  // the devices' open notices, as the loop would first do
  }
  void TearDown() override {
    Application->DestroyForms();
    simcard::Reset();
    UseMonotonicClock(nullptr);
  }
  // Runs before the form is created: the place to inject faults into the card. A skip or a
  // fatal failure there starts no form.
  virtual void BeforeStart() {}

  // One input block of constant samples reaches the form (left: voltage, right: current).
  static void FeedInputBlock(std::int16_t left, std::int16_t right) {
    std::vector<std::int16_t> block(16000);
    for (std::size_t i = 0; i < block.size(); i += 2) {
      block[i] = left;
      block[i + 1] = right;
    }
    simcard::SetInputSamples(block);
    ASSERT_EQ(simcard::CompleteInput(1), 1);
    Application->ProcessMessages();
  }

  static void ClickMenu(const char* name) {
    auto* item = dynamic_cast<TMenuItem*>(Form1->FindComponent(name));
    ASSERT_NE(item, nullptr) << name;
    item->Click();
  }

  const TempFolder dataHome{"tk7bench-data"};
  const ScopedVariable dataHomeVariable{"XDG_DATA_HOME", dataHome.Path().string()};
};

// The same with a settings file of the test's own, in a folder of its own, so that what one test
// stores never reaches another (nor a user's file). WriteSettings puts bytes there before start.
class RunningFormWithSettings : public RunningForm {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp.Path().empty());
    RunningForm::SetUp();
  }
  void TearDown() override {
    RunningForm::TearDown();  // the form lets go of the settings first
    Application->UseSettings(nullptr);
  }
  void BeforeStart() override {
    BeforeSettings();
    Application->UseSettings(std::make_unique<TSettings>(file.string()));
  }
  // Runs before the settings file is read: the place to write one.
  virtual void BeforeSettings() {}

  const TempFolder temp{"tk7bench-form"};
  const std::filesystem::path file = temp.Path() / "tk7bench" / "tk7bench.conf";
};
