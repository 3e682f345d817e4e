/*
 * Holds the device IDs the wave service settled on: its current choice at construction, then
 * ChooseDevices' result on each new choice.
 */
#include "shell/DeviceChoice.h"

#include "winmm/systems/SoundSystems.h"

TDeviceChoice::TDeviceChoice() : chosen_(winmm::ChosenDevices()) {}

void TDeviceChoice::Choose(const winmm::DeviceChoice& devices) {
  chosen_ = winmm::ChooseDevices(devices);
}

bool TDeviceChoice::VirtualCard() const {
  return chosen_.input == winmm::kVirtualCardId || chosen_.output == winmm::kVirtualCardId;
}
