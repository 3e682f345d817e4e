// Runs the whole bench for a while as a restless user would: a view command from the menus every
// second and, half a second later, the amplitude slider thrown so that all three meters change
// range. Then reports whether the sound kept up: output under-runs, input blocks lost or late,
// error boxes, and how the idle cycle went on.
//
//   tk7bench-soak [SECONDS] [--input ID] [--output ID] [--virtual-card]
//
// SECONDS is 600 by default; the devices are chosen as the program chooses them.
//
// Prints one "name value" line per figure, the machine's load and a verdict. Exits 1 when a user
// would have noticed something (an error box, readings standing still for a second, more than
// one block in twenty lost, sound breaking more than once in five seconds: tools/UserTolerance.h),
// 0 otherwise, also when single blocks came late on a busy machine; 2 on a bad command line.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DrivenProgram.h"
#include "UserTolerance.h"
#include "audio/AudioIO.h"
#include "shell/Unit1.h"
#include "winmm/SoundSystem.h"
#include "winmm/WaveStats.h"
#include "winmm/systems/SoundSystems.h"

namespace {

using Clock = std::chrono::steady_clock;

// Amplitude slider positions far enough apart that every meter changes range between them.
constexpr int kHighAmplitude = 327;
constexpr int kLowAmplitude = 30;

struct Observed {
  std::vector<Clock::time_point> blocks;  // when the program was handed each input block
  std::vector<std::string> errorBoxes;
  std::int64_t idlePasses = 0;
};

// Block arrivals are taken where the program takes its blocks, before its own handler runs.
void WatchInputBlocks(TForm1& form, Observed& observed) {
  auto program = form.AudioIn1->OnBufferFilled;
  form.AudioIn1->OnBufferFilled = [&observed, program](std::uint8_t* buffer, std::int32_t& size) {
    observed.blocks.push_back(Clock::now());
    return program(buffer, size);
  };
}

std::vector<TMenuItem*> ViewCommands(const TForm1& form) {
  return {form.rukovstejnosmrnvoltmetr1,
          form.rukovstdavvoltmetr1,
          form.NEZOBRAZITVOLTMETR1,
          form.rukovstejnosmrnamprmetr1,
          form.digitlnstdavamprmetr50Hz1,
          form.NEZOBRAZITAMPRMETR1,
          form.zobrazitvoltmetrstejnosmrnhozdroje3,
          form.digitlnvoltmetrstejnosmrnhozdroje2,
          form.digitlnvoltmetrstdavhozdroje50Hz1,
          form.zobrazitvoltmetrstejnosmrnhozdroje4};
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Judges the block arrivals against the card's own pace: the first block sets the schedule, and
// a block is late when it comes more than one block period after its place in it. Blocks
// missing from the schedule by the end of the run are lost, and the time from the last block to
// the end counts as a gap, so input that stops for good shows as lost, not as a short run.
struct BlockReport {
  std::int64_t received = 0, expected = 0, lost = 0, late = 0;
  double meanGapMs = 0, worstGapMs = 0, worstLatenessMs = 0;
};

BlockReport JudgeBlocks(const std::vector<Clock::time_point>& blocks, double periodMs,
                        Clock::time_point end) {
  BlockReport report;
  report.received = static_cast<std::int64_t>(blocks.size());
  if (blocks.size() < 2) return report;
  const double spanMs = Ms(blocks.back() - blocks.front());
  report.expected = static_cast<std::int64_t>(Ms(end - blocks.front()) / periodMs) + 1;
  report.lost = std::max<std::int64_t>(0, report.expected - report.received);
  report.meanGapMs = spanMs / static_cast<double>(blocks.size() - 1);
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const double lateness = Ms(blocks[k] - blocks.front()) - static_cast<double>(k) * periodMs;
    report.worstLatenessMs = std::max(report.worstLatenessMs, lateness);
    if (lateness > periodMs) ++report.late;
    if (k > 0) report.worstGapMs = std::max(report.worstGapMs, Ms(blocks[k] - blocks[k - 1]));
  }
  report.worstGapMs = std::max(report.worstGapMs, Ms(end - blocks.back()));
  return report;
}

double BlockPeriodMs(const TAudioIn& input) {
  const WAVEFORMATEX& format = input.Format();
  return 1000.0 * input.BufferSize() / format.nBlockAlign / format.nSamplesPerSec;
}

int Soak(int seconds, const TProgramCommandLine& commandLine, char* program) {
  Observed observed;
  DrivenProgram driven(program, commandLine, observed.errorBoxes, observed.idlePasses);
  WatchInputBlocks(*Form1, observed);
  const std::uint64_t underrunsBefore = wavestats::OutputUnderruns();
  const std::uint64_t overrunsBefore = wavestats::InputOverruns();

  const std::vector<TMenuItem*> views = ViewCommands(*Form1);
  const Clock::time_point start = Clock::now();
  for (int second = 0; second < seconds; ++second) {
    Application->RunFor(500);
    views[static_cast<std::size_t>(second) % views.size()]->Click();
    Application->RunFor(500);
    Form1->TrackBar1->SetPosition(second % 2 == 0 ? kLowAmplitude : kHighAmplitude);
  }
  Application->RunFor(500);
  const Clock::time_point end = Clock::now();
  const double elapsedS = Ms(end - start) / 1000;

  const BlockReport blocks = JudgeBlocks(observed.blocks, BlockPeriodMs(*Form1->AudioIn1), end);
  const std::uint64_t underruns = wavestats::OutputUnderruns() - underrunsBefore;
  const std::uint64_t overruns = wavestats::InputOverruns() - overrunsBefore;
  std::printf("seconds %.1f\n", elapsedS);
  std::printf("view_commands %d\nrange_changes %d\n", seconds, seconds);
  std::printf("output_underruns %llu\n", static_cast<unsigned long long>(underruns));
  std::printf("input_overruns %llu\n", static_cast<unsigned long long>(overruns));
  std::printf("input_blocks %lld\nexpected_blocks %lld\n", static_cast<long long>(blocks.received),
              static_cast<long long>(blocks.expected));
  std::printf("lost_blocks %lld\nlate_blocks %lld\n", static_cast<long long>(blocks.lost),
              static_cast<long long>(blocks.late));
  std::printf("block_gap_mean_ms %.2f\nblock_gap_worst_ms %.1f\nblock_lateness_worst_ms %.1f\n",
              blocks.meanGapMs, blocks.worstGapMs, blocks.worstLatenessMs);
  std::printf("idle_passes_per_second %.0f\n", static_cast<double>(observed.idlePasses) / elapsedS);
  std::printf("error_boxes %zu\n", observed.errorBoxes.size());
  for (const std::string& text : observed.errorBoxes) std::printf("error_box %s\n", text.c_str());

  std::printf("machine %s\n", tolerance::LoadLine().c_str());

  std::string noticed = tolerance::Noticed({.seconds = elapsedS,
                                            .blocksExpected = blocks.expected,
                                            .blocksReceived = blocks.received,
                                            .worstGapMs = blocks.worstGapMs,
                                            .soundBreaks = static_cast<std::int64_t>(underruns)});
  if (!observed.errorBoxes.empty()) noticed = "an error box appeared";
  const bool clean = underruns == 0 && overruns == 0 && blocks.lost == 0 && blocks.late == 0;
  std::printf("verdict %s\n", !noticed.empty() ? ("noticeable: " + noticed).c_str()
                              : clean          ? "clean"
                                               : "blips a user would not notice");
  return noticed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  winmm::InstallBuiltInSoundSystems();
  if (!winmm::AudioSettingUsable("tk7bench-soak")) return 2;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TProgramCommandLine commandLine(
      TProgramUse::Tool, "tk7bench-soak",
      "Runs the bench as a restless user would and reports whether the sound "
      "kept up; exits 1 when it did not.");
  commandLine.SetPositional("SECONDS", "how long to run (600 when not given)", 1);
  if (!commandLine.Parse(argc, argv)) return commandLine.ExitStatus();
  int seconds = 600;
  if (const std::vector<String> given = commandLine.Positional(); !given.empty()) {
    const char* end = given[0].data() + given[0].size();
    const auto parsed = std::from_chars(given[0].data(), end, seconds);
    if (parsed.ec != std::errc{} || parsed.ptr != end || seconds <= 0) {
      return commandLine.Mistake("'" + given[0] + "' is not a number of seconds");
    }
  }
  return Soak(seconds, commandLine, argv[0]);
}
