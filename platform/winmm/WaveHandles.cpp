/*
 * Hands out handle numbers from one atomic counter, and keeps one table per direction that is
 * built on first use.
 */
#include "winmm/WaveHandles.h"

#include <atomic>

namespace winmm {

std::uintptr_t NextHandleNumber() {
  static std::atomic<std::uintptr_t> next{0x100};
  return next.fetch_add(1);
}

DeviceTable<OutputDevice>& OutputDevices() {
  static DeviceTable<OutputDevice> table;
  return table;
}

DeviceTable<InputDevice>& InputDevices() {
  static DeviceTable<InputDevice> table;
  return table;
}

}  // namespace winmm
