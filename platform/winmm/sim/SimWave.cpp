// The virtual sound card's wave ports: paced by the card's clock (real time, or frames a
// test lets through by hand) that play into and record from the card.
#include <algorithm>
#include <vector>

#include "winmm/SampleFormat.h"
#include "winmm/WaveDevice.h"
#include "winmm/WaveStats.h"
#include "winmm/sim/SimCardState.h"
#include "winmm/sim/SimWave.h"

namespace winmm {
namespace {

using sim::Card;

// Real time: the output runs this far ahead of what is heard, like a sound card's buffer.
constexpr double kOutputLeadSeconds = 0.1;
// Real time: input older than this is dropped, as a sound card overwrites what nobody read.
constexpr double kInputBacklogSeconds = 0.5;
// Real time: the input hands over, and the output takes, at least this much at a time, as a
// sound card moves whole periods; frame by frame its worker would wake for every frame.
constexpr int kInputStepFrames = 512;
constexpr int kOutputStepFrames = 512;
// The longest a port waits before giving its worker a chance to look at its flags.
constexpr auto kLongestWait = std::chrono::milliseconds(100);

std::chrono::nanoseconds FramesTime(long long frames, int rate) {
  return std::chrono::nanoseconds(frames * 1'000'000'000LL / rate);
}

// Waits on the card for a wake, a loss or `ready`, at most `longest`. Under the card's lock.
template <class Ready>
void WaitOnCard(Card& card, std::unique_lock<std::mutex>& lock, bool& woken,
                std::chrono::nanoseconds longest, Ready ready) {
  card.changed.wait_for(lock, std::min<std::chrono::nanoseconds>(longest, kLongestWait),
                        [&] { return woken || card.CheckLost() || ready(); });
}

// What both directions share: the card, the stream's format, and the wake that ends a wait early.
// `Port` is OutputPort or InputPort.
template <class Port>
class SimPort : public Port {
 public:
  void Wake() override {
    std::lock_guard lock(card_->lock);
    woken_ = true;
    card_->changed.notify_all();
  }

 protected:
  SimPort(std::shared_ptr<Card> card, const WAVEFORMATEX& format)
      : card_(std::move(card)), format_(format), rate_(static_cast<int>(format.nSamplesPerSec)) {}

  // Manual clock: up to `frames` of the frames a test let through (`credit`), waiting for some.
  int TakeCredit(std::unique_lock<std::mutex>& lock, int frames, long long Card::*credit) {
    Card& card = *card_;
    WaitOnCard(card, lock, woken_, kLongestWait, [&] { return card.*credit > 0; });
    const int taken = static_cast<int>(std::min<long long>(frames, card.*credit));
    card.*credit -= taken;
    return taken;
  }

  std::shared_ptr<Card> card_;
  const WAVEFORMATEX format_;
  const int rate_;
  bool woken_ = false;
};

class SimOutputPort final : public SimPort<OutputPort> {
 public:
  SimOutputPort(std::shared_ptr<Card> card, const WAVEFORMATEX& format)
      : SimPort(std::move(card), format) {}
  ~SimOutputPort() override {
    std::lock_guard lock(card_->lock);
    card_->CloseOutput();
  }

  Transfer Play(const std::uint8_t* data, int frames) override {
    Card& card = *card_;
    std::unique_lock lock(card.lock);
    const int taken = card.clock == simcard::Clock::Manual
                          ? TakeCredit(lock, frames, &Card::outputCredit)
                          : TakeRoom(lock, frames);
    woken_ = false;
    if (card.CheckLost()) return {0, true, sim::kLostReason};
    if (taken > 0) card.Play(data, format_, taken, DeviceVolume());
    return {taken, false, {}};
  }

  void Pause(bool paused) override {
    std::lock_guard lock(card_->lock);
    if (paused) card_->outputFlowing = false;
  }

  void Discard() override {
    Card& card = *card_;
    std::lock_guard lock(card.lock);
    card.outputCredit = 0;
    card.outputFlowing = false;
    if (card.clock == simcard::Clock::RealTime) {
      const long long now = card.Now(rate_);
      card.outputNext = std::min(card.outputNext, now);
      card.line.Truncate(now);
    }
  }

 private:
  int TakeRoom(std::unique_lock<std::mutex>& lock, int frames) {
    Card& card = *card_;
    const long long lead = static_cast<long long>(kOutputLeadSeconds * rate_);
    long long now = card.Now(rate_);
    if (card.outputNext < now) {
      if (card.outputFlowing) wavestats::CountOutputUnderrun();
      card.outputNext = now;
    }
    const long long room = lead - (card.outputNext - now);
    const long long wanted = std::min(frames, kOutputStepFrames);
    if (room < wanted) {
      WaitOnCard(card, lock, woken_, FramesTime(wanted - room, rate_), [] { return false; });
      return 0;
    }
    return static_cast<int>(std::min<long long>(frames, room));
  }
};

class SimInputPort final : public SimPort<InputPort> {
 public:
  SimInputPort(std::shared_ptr<Card> card, const WAVEFORMATEX& format)
      : SimPort(std::move(card), format) {}
  ~SimInputPort() override {
    std::lock_guard lock(card_->lock);
    card_->CloseInput();
  }

  Transfer Record(std::uint8_t* data, int frames) override {
    Card& card = *card_;
    std::unique_lock lock(card.lock);
    const bool manual = card.clock == simcard::Clock::Manual;
    int taken = 0;
    if (manual && data == nullptr) {
      // What a test lets through is meant for the buffers it counted; nothing is dropped.
      WaitOnCard(card, lock, woken_, kLongestWait, [] { return false; });
    } else {
      taken = manual ? TakeCredit(lock, frames, &Card::inputCredit) : TakeArrived(lock, frames);
    }
    woken_ = false;
    if (card.CheckLost()) return {0, true, sim::kLostReason};
    if (taken > 0) {
      stereo_.resize(static_cast<std::size_t>(taken) * 2);
      card.Generate(stereo_.data(), taken, rate_);
      if (format_.nChannels == 1) {
        for (int frame = 0; frame < taken; ++frame) stereo_[frame] = stereo_[2 * frame];
      }
      if (data != nullptr) StoreSamples16(stereo_.data(), format_, taken, data);
    }
    return {taken, false, {}};
  }

  MMRESULT Start() override {
    Card& card = *card_;
    std::lock_guard lock(card.lock);
    if (card.CheckLost()) return WAVERR_DEVICELOST;
    if (card.clock == simcard::Clock::RealTime) card.inputNext = card.InputNow(rate_);
    return MMSYSERR_NOERROR;
  }

  void Stop() override {
    std::lock_guard lock(card_->lock);
    card_->inputCredit = 0;
  }

 private:
  int TakeArrived(std::unique_lock<std::mutex>& lock, int frames) {
    Card& card = *card_;
    const long long now = card.InputNow(rate_);
    const long long backlog = static_cast<long long>(kInputBacklogSeconds * rate_);
    if (now - card.inputNext > backlog) {
      wavestats::CountInputOverrun();
      card.inputNext = now - backlog / 2;
    }
    const long long wanted = std::min(frames, kInputStepFrames);
    const long long arrived = now - card.inputNext;
    if (arrived < wanted) {
      WaitOnCard(card, lock, woken_, FramesTime(wanted - arrived, rate_), [] { return false; });
      return 0;
    }
    return static_cast<int>(std::min<long long>(frames, arrived));
  }

  std::vector<std::int16_t> stereo_;
};

}  // namespace

MMRESULT OpenSimOutput(const WAVEFORMATEX& format, std::unique_ptr<OutputPort>* port) {
  auto card = sim::TheCard();
  std::lock_guard lock(card->lock);
  const MMRESULT result = card->OpenOutput(format);
  if (result == MMSYSERR_NOERROR) *port = std::make_unique<SimOutputPort>(card, format);
  return result;
}

MMRESULT OpenSimInput(const WAVEFORMATEX& format, std::unique_ptr<InputPort>* port) {
  auto card = sim::TheCard();
  std::lock_guard lock(card->lock);
  const MMRESULT result = card->OpenInput(format);
  if (result == MMSYSERR_NOERROR) *port = std::make_unique<SimInputPort>(card, format);
  return result;
}

}  // namespace winmm
