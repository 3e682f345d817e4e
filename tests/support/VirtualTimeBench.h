// The bench on the card's manual clock, run in virtual time. Each output buffer is played the
// moment it begins to sound, the earliest a device gives a buffer back, so the card's line holds
// every frame an input block records; each input block arrives as it ends; the sweep timer ticks
// one interval after it was enabled and every interval after that, on this clock only (its own
// wall-clock ticks are taken from it). Every buffer the generator fills is noted with the
// frequency it was filled with, until the card's devices are lost: the card's line and the input's
// clock part there.
#pragma once

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "RunningForm.h"
#include "audio/AudioIO.h"

class VirtualTimeBench : public RunningForm {
 protected:
  static constexpr double kNever = std::numeric_limits<double>::infinity();
  static constexpr double kBufferS = 4096.0 / 22050;  // one output buffer
  static constexpr double kBlockS = 8000.0 / 44100;   // one input block

  void SetUp() override {
    RunningForm::SetUp();
    if (Form1 == nullptr) return;
    tick_ = std::exchange(Form1->Timer1->OnTimer, nullptr);
    UseMonotonicClock([this] { return nowS_; });  // the bench's clock runs in virtual time
    // Start-up fills the first buffers at the designed 50 Hz.
    bufferHz_.assign(static_cast<std::size_t>(Form1->AudioOut1->FillCount()), 50);
  }

  void RunUntil(double untilS) {
    for (;;) {
      if (!Form1->Timer1->Enabled()) {
        nextTickS_ = kNever;
      } else if (nextTickS_ == kNever) {
        nextTickS_ = nowS_ + Form1->Timer1->Interval() / 1000.0;
      }
      const double outputS = devicesGone_ ? kNever : played_ * kBufferS + outputSinceS_;
      const double inputS = devicesGone_ ? kNever : (recorded_ + 1) * kBlockS + inputSinceS_;
      const double next = std::min({outputS, inputS, nextTickS_});
      if (next > untilS) break;
      nowS_ = next;
      if (next == outputS) {
        ASSERT_EQ(simcard::CompleteOutput(1), 1);
        ++played_;
      } else if (next == inputS) {
        ASSERT_EQ(simcard::CompleteInput(1), 1);
        ++recorded_;
      } else {
        tick_(Form1->Timer1);
        nextTickS_ += Form1->Timer1->Interval() / 1000.0;
      }
      Application->ProcessMessages();
      if (outageSeen_) continue;
      while (bufferHz_.size() < static_cast<std::size_t>(Form1->AudioOut1->FillCount()))
        bufferHz_.push_back(Form1->Generator.Frequency);
      AfterEachEvent();
    }
    nowS_ = untilS;
    Application->DoIdle();
  }
  void RunFor(double seconds) { RunUntil(nowS_ + seconds); }

  // The card's devices go away: nothing plays or records until they come back, while the sweep's
  // timer ticks on and the streams try to reopen (quickly, in these tests).
  void LoseDevices() {
    Form1->AudioIn1->SetRetryInterval(kQuickRetryMs);
    Form1->AudioOut1->SetRetryInterval(kQuickRetryMs);
    simcard::LoseDevices();
    devicesGone_ = outageSeen_ = true;
    Application->ProcessMessages();
  }
  // They are back: the streams reopen by themselves, and the card's clock goes on from now.
  void BringDevicesBack() {
    simcard::BringDevicesBack();
    for (int i = 0; i < 100 && !(Form1->AudioOut1->DeviceOpen() && Form1->AudioIn1->DeviceOpen());
         ++i)
      Application->RunFor(kQuickRetryMs);
    ASSERT_TRUE(Form1->AudioOut1->DeviceOpen() && Form1->AudioIn1->DeviceOpen());
    devicesGone_ = false;
    played_ = recorded_ = 0;
    outputSinceS_ = inputSinceS_ = nowS_;
  }

  // Opens the sweep panel, types the sweep and starts it.
  void StartSweep(int from, int to, int step, int delayS) {
    ClickMenu("automat1");
    Form1->Edit206->SetText(IntToStr(from));
    Form1->Edit216->SetText(IntToStr(to));
    Form1->Edit223->SetText(IntToStr(step));
    Form1->Edit222->SetText(IntToStr(delayS));
    Form1->Button203->Click();
    ASSERT_EQ(Form1->Button203->Caption(), "stop");
  }

  // After every buffer played, block recorded and tick, with its messages handled, until the
  // devices are lost.
  virtual void AfterEachEvent() {}

  double nowS_ = 0;
  std::vector<double> bufferHz_;  // the frequency each output buffer was filled with

 private:
  static constexpr int kQuickRetryMs = 20;
  int played_ = 0, recorded_ = 0;  // since the card's clock started, or since devices came back
  double outputSinceS_ = 0, inputSinceS_ = 0;
  bool devicesGone_ = false;
  bool outageSeen_ = false;
  double nextTickS_ = kNever;
  TNotifyEvent tick_;
};
