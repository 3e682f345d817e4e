// The tests' handle on the virtual sound card.
#include "winmm/sim/SimCard.h"

#include <memory>

#include "winmm/WaveDevice.h"
#include "winmm/WaveHandles.h"
#include "winmm/sim/SimCardState.h"
#include "winmm/sim/SimFaults.h"
#include "winmm/sim/SimMixer.h"

namespace simcard {
namespace {

using winmm::sim::TheCard;

// Lets the next `count` queued headers of `device` through the card and waits for them.
template <class Device>
int Complete(const std::shared_ptr<Device>& device, int count,
             long long winmm::sim::Card::*credit) {
  // Returns 0 without a device, with a non-positive count, or while Flowing() is false, such as
  // paused output or input not yet started.
  if (!device || count <= 0 || !device->Flowing()) return 0;
  int headers = 0;
  std::uint64_t completed = 0;
  // The device gives the frames the next headers hold, how many headers that is, and the
  // completion count to wait from.
  const long long frames = device->FramesOfNext(count, &headers, &completed);
  {
    const auto card = TheCard();
    std::lock_guard lock(card->lock);
    (*card).*credit += frames;
    card->changed.notify_all();
  }
  // The card lock is released before waiting, so the card's side can take it and complete the
  // headers.
  return device->WaitForCompleted(completed, completed + static_cast<std::uint64_t>(headers));
}

template <class Device>
int Queued(const std::shared_ptr<Device>& device) {
  return device ? device->QueuedCount() : 0;
}

}  // namespace

void SetClock(Clock clock) {
  const auto card = TheCard();
  std::lock_guard lock(card->lock);
  card->clock = clock;
}

int CompleteOutput(int n) {
  return Complete(winmm::OutputDevices().Latest(), n, &winmm::sim::Card::outputCredit);
}

int CompleteInput(int n) {
  return Complete(winmm::InputDevices().Latest(), n, &winmm::sim::Card::inputCredit);
}

int QueuedOutput() {
  return Queued(winmm::OutputDevices().Latest());
}
int QueuedInput() {
  return Queued(winmm::InputDevices().Latest());
}

void LoseDevices() {
  {
    const auto card = TheCard();
    std::lock_guard lock(card->lock);
    card->Lose();
  }
  // The card is marked lost under its lock first. Only the most recently opened device of each
  // direction is marked, outside that lock.
  if (const auto output = winmm::OutputDevices().Latest())
    output->MarkLost(winmm::sim::kLostReason);
  if (const auto input = winmm::InputDevices().Latest()) input->MarkLost(winmm::sim::kLostReason);
}

void BringDevicesBack() {
  const auto card = TheCard();
  std::lock_guard lock(card->lock);
  card->ComeBack();
}

bool SetDut(const std::string& spec) {
  const auto card = TheCard();
  std::lock_guard lock(card->lock);
  return card->SetDut(spec);
}

void SetInputSamples(std::vector<std::int16_t> interleavedStereo) {
  const auto card = TheCard();
  std::lock_guard lock(card->lock);
  card->SetInputSamples(std::move(interleavedStereo));
}

std::vector<std::int16_t> PlayedSamples() {
  const auto card = TheCard();
  std::lock_guard lock(card->lock);
  // The samples are copied while the lock is held, so the caller's vector cannot change
  // afterwards.
  return card->played;
}

DWORD OutputVolume() {
  return winmm::DeviceVolume();
}

void Reset() {
  // Faults and the mixer are reset before the card lock is taken. The volume returns to full on
  // both channels, with the low word for left and the high word for right.
  ResetFaults();
  ResetMixer();
  winmm::SetDeviceVolume(0xFFFFFFFFu);
  const auto card = TheCard();
  std::lock_guard lock(card->lock);
  card->LoadEnvironment();
}

}  // namespace simcard
