// A fixture that starts the bench on the virtual card with its clock under the test's control,
// as the program starts it, and takes it down again after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TestSupport.h"
#include "shell/Unit1.h"
#include "winmm/SimCard.h"

class RunningForm : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordedMessages.clear();
    simcard::SetClock(simcard::Clock::Manual);
    BeforeStart();
    Application->CreateForm(Form1);
    Application->ProcessMessages();  // the devices' open notices, as the loop would first do
  }
  void TearDown() override {
    Application->DestroyForms();
    simcard::Reset();
  }
  // Runs before the form is created: the place to inject faults into the card.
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
};
