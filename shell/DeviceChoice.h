// The sound devices the form runs on. The form keeps its own record of the choice and hands each
// new one to the wave service as its preferred devices, so the streams and the mixer it opens
// afterwards use them; what the form shows and the corrections it loads follow this record.
#pragma once

#include "winmm/Devices.h"

class TDeviceChoice {
 public:
  // The devices the program started on: the wave service's preferred devices as start-up left
  // them (StartProgram).
  TDeviceChoice();

  const winmm::DeviceChoice& Chosen() const { return chosen_; }
  // Makes `devices` the form's and the wave service's: an empty ID is the default device, and
  // the virtual card takes both directions.
  void Choose(const winmm::DeviceChoice& devices);
  // The virtual card stands in for the card and the TK7 unit together.
  bool VirtualCard() const;

 private:
  winmm::DeviceChoice chosen_;
};
