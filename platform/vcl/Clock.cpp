/*
 * Gives seconds from the steady clock, unless UseMonotonicClock has installed a replacement
 * function.
 */
#include "vcl/Clock.h"

#include <chrono>
#include <utility>

namespace {

std::function<double()>& ReplacedClock() {
  static std::function<double()> clock;
  return clock;
}

}  // namespace

double MonotonicSeconds() {
  // A non-empty replacement takes the steady clock's place.
  if (const auto& clock = ReplacedClock()) return clock();
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count();
}

void UseMonotonicClock(std::function<double()> clock) {
  ReplacedClock() = std::move(clock);
}
