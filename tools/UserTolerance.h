// What a user of the bench notices when the machine falls behind, as against what only a
// measurement sees. Runs in real time fail on the first and report the second together with the
// machine's load, so a busy machine makes them slower to read, not red.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace tolerance {

// A reading that stands still for a second looks dead.
inline constexpr double kFrozenReadingMs = 1000;
// One input block in twenty missing leaves a reading a step behind now and then; more looks
// like a bench that cannot keep up.
inline constexpr double kLostShare = 0.05;
// More than one break in the sound every five seconds is heard as stutter.
inline constexpr double kBreaksPerSecond = 0.2;

struct StreamFigures {
  double seconds = 0;
  std::int64_t blocksExpected = 0;
  std::int64_t blocksReceived = 0;
  double worstGapMs = 0;
  std::int64_t soundBreaks = 0;  // output under-runs, or breaks seen in the recorded tone
};

// What a user would notice in these figures, or nothing.
inline std::string Noticed(const StreamFigures& f) {
  if (f.blocksReceived == 0) return "no input block arrived";
  if (f.worstGapMs > kFrozenReadingMs) {
    return "the readings stood still for " + std::to_string(static_cast<int>(f.worstGapMs)) + " ms";
  }
  const auto lost = f.blocksExpected - f.blocksReceived;
  if (static_cast<double>(lost) > kLostShare * static_cast<double>(f.blocksExpected)) {
    return std::to_string(lost) + " of " + std::to_string(f.blocksExpected) +
           " input blocks were lost";
  }
  if (static_cast<double>(f.soundBreaks) > kBreaksPerSecond * f.seconds) {
    return "the sound broke " + std::to_string(f.soundBreaks) + " times";
  }
  return {};
}

// "load average 4.52 0.97 0.40 on 2 cores", for reports of a real-time run.
inline std::string LoadLine() {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) != 3) return "load average unknown";
  char text[96];
  std::snprintf(text, sizeof text, "load average %.2f %.2f %.2f on %u cores", load[0], load[1],
                load[2], std::thread::hardware_concurrency());
  return text;
}

}  // namespace tolerance
