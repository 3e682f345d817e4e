/*
 * Keeps, for each direction, the device name and system text of the most recent failed call in one
 * process-wide pair guarded by a mutex. NoteFault overwrites the pair for that direction; the two
 * exported getters copy it into fixed-size character arrays. A successful call leaves the last
 * fault in place.
 */
#include "winmm/WaveFault.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace winmm {
namespace {

struct Fault {
  std::string device, systemText;
};

struct Faults {
  std::mutex lock;
  Fault last[2];  // output, input
};

Faults& TheFaults() {
  // Built on first use, so NoteFault works from any caller during startup.
  static Faults faults;
  return faults;
}

int Slot(Direction direction) {
  return direction == Direction::Output ? 0 : 1;
}

template <std::size_t N>
void CopyText(const std::string& text, char (&to)[N]) {
  // N - 1 keeps one element for the terminator; longer text is cut.
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(to, text.data(), length);
  to[length] = '\0';
}

MMRESULT GetLastFault(Direction direction, WAVEFAULTA* fault) {
  if (fault == nullptr) return MMSYSERR_INVALPARAM;
  Faults& faults = TheFaults();
  std::lock_guard guard(faults.lock);
  const Fault& last = faults.last[Slot(direction)];
  CopyText(last.device, fault->szDevice);
  CopyText(last.systemText, fault->szSystemText);
  return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT NoteFault(Direction direction, MMRESULT result, const std::string& device,
                   const std::string& systemText) {
  // A success returns unchanged and does not clear the stored fault.
  if (result == MMSYSERR_NOERROR) return result;
  Faults& faults = TheFaults();
  std::lock_guard guard(faults.lock);
  faults.last[Slot(direction)] = {device, systemText};
  return result;
}

}  // namespace winmm

MMRESULT waveOutGetLastFaultA(WAVEFAULTA* pwf) {
  return winmm::GetLastFault(winmm::Direction::Output, pwf);
}

MMRESULT waveInGetLastFaultA(WAVEFAULTA* pwf) {
  return winmm::GetLastFault(winmm::Direction::Input, pwf);
}
