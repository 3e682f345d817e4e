/*
 * Two process-wide atomic counters, raised by the Count functions and read by the getters; nothing
 * resets them.
 */
#include "winmm/WaveStats.h"

#include <atomic>

namespace wavestats {
namespace {
std::atomic<std::uint64_t> underruns{0};
std::atomic<std::uint64_t> overruns{0};
}  // namespace

std::uint64_t OutputUnderruns() {
  return underruns.load();
}
std::uint64_t InputOverruns() {
  return overruns.load();
}
void CountOutputUnderrun() {
  underruns.fetch_add(1);
}
void CountInputOverrun() {
  overruns.fetch_add(1);
}

}  // namespace wavestats
