#include "winmm/sim/SimCardState.h"

#include "winmm/ServiceNotices.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "tk7/Calibration.h"
#include "winmm/SampleFormat.h"
#include "winmm/sim/SimFaults.h"
#include "winmm/sim/SimMixer.h"
#include "winmm/sim/SimUnitSettings.h"

namespace winmm::sim {
namespace {

// The generator's source voltage per output sample: the program shows a sine of peak A as
// tk7::SourceMillivolts(A) mV RMS, so an output sample s stands for s times that per unit times
// sqrt(2) mV.
const double kMillivoltsPerOutputUnit = tk7::SourceMillivolts(1) * std::numbers::sqrt2;
// The unit's scales, chosen so the program's designed calibrations (the RMS of a block in sample
// steps through tk7::VoltmeterMillivolts and tk7::AmmeterMilliamps) read true RMS values.
const double kLeftPerMillivolt = std::numbers::sqrt2 / tk7::VoltmeterMillivolts(1);
const double kRightPerMilliamp = std::numbers::sqrt2 / tk7::AmmeterMilliamps(1);

// How much of what was played PlayedSamples keeps: past this the oldest half is dropped, so a
// long run on the virtual card does not grow without end.
constexpr std::size_t kMaxPlayed = std::size_t{1} << 23;

// A loss asked for by TK7BENCH_SIM_FAULTS comes this long after the first device opened, and
// the card comes back (when asked for too) this long after the loss.
constexpr auto kLossDelay = std::chrono::seconds(3);
constexpr auto kBackDelay = std::chrono::seconds(2);

// Whether both paths name one existing file, whatever the names.
bool SameFile(const char* first, const char* second) {
  struct stat a {
  }, b{};
  return first != nullptr && second != nullptr && stat(first, &a) == 0 && stat(second, &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// TK7BENCH_SIM_GAIN=IN_LEFT,IN_RIGHT,OUT: three positive numbers; the designed card without it.
Sensitivity SensitivityFromEnvironment() {
  const char* env = std::getenv("TK7BENCH_SIM_GAIN");
  if (env == nullptr) return {};
  double gains[3];
  int used = 0;
  const bool understood =
      std::sscanf(env, "%lf,%lf,%lf%n", &gains[0], &gains[1], &gains[2], &used) == 3 &&
      env[used] == '\0' && std::all_of(std::begin(gains), std::end(gains), [](double gain) {
        return std::isfinite(gain) && gain > 0;
      });
  if (understood) return {gains[0], gains[1], gains[2]};
  std::fprintf(stderr, "tk7bench: TK7BENCH_SIM_GAIN '%s' not understood; the designed card\n", env);
  return {};
}

}  // namespace

std::shared_ptr<Card> TheCard() {
  static const std::shared_ptr<Card> card = std::make_shared<Card>();
  return card;
}

Card::Card() {
  LoadEnvironment();
}

void Card::LoadEnvironment() {
  clock = simcard::Clock::RealTime;
  epoch = Clock::now();
  lost = false;
  lossScheduled_ = false;
  lossDue_.reset();
  backDue_.reset();
  outputCredit = 0;
  outputNext = 0;
  outputFlowing = false;
  line.Restart(line.Rate());
  played.clear();
  recording.Close();
  recordingRefused_ = false;
  inputCredit = 0;
  inputNext = 0;
  replay_.clear();
  replayPos_ = 0;
  sensitivity_ = SensitivityFromEnvironment();
  const CardModelReading card = CardModelFromEnvironment();
  if (!card.error.empty()) {
    std::fprintf(stderr, "tk7bench: %s; the ideal card\n", CardModelProblem().c_str());
  }
  model_ = card.model;
  stages_.reset();
  SetDut(DutFromEnvironment());
  distortion_ = Distortion(DistortionFromEnvironment());
  if (const char* path = std::getenv("TK7BENCH_SIM_INPUT")) {
    TText why;
    lineRecording_ = RecordingReader::Open(path, &why);
    if (!lineRecording_) RecordingRefused(path, why);
  }
}

void Card::RecordingRefused(const char* path, const TText& why) {
  const TText notice{tk7::TrNoop("Záznam „%1“ (TK7BENCH_SIM_INPUT) nelze přehrát: %2; měří "
                                 "virtuální jednotka."),
                     {path, why.Translated()}};
  std::fprintf(stderr, "tk7bench: %s\n", notice.Translated().c_str());
  TellNotice(notice);
}

bool Card::SetDut(const std::string& spec) {
  const auto parsed = ParseNetwork(spec);
  if (!parsed) return false;
  dut_ = *parsed;
  lineRecording_.reset();
  replay_.clear();
  network_.reset();
  return true;
}

void Card::SetInputSamples(std::vector<std::int16_t> interleavedStereo) {
  interleavedStereo.resize(interleavedStereo.size() & ~std::size_t{1});
  lineRecording_.reset();
  replay_ = std::move(interleavedStereo);
  replayPos_ = 0;
}

bool Card::CheckLost() {
  const Clock::time_point now = Clock::now();
  if (lossDue_ && now >= *lossDue_) {
    lost = true;
    lossDue_.reset();
  }
  if (backDue_ && now >= *backDue_) {
    lost = false;
    backDue_.reset();
  }
  return lost;
}

void Card::Lose() {
  lost = true;
  changed.notify_all();
}

void Card::ComeBack() {
  lost = false;
}

// Once per run: the first open starts the clock of the loss the environment asks for.
void Card::ScheduleLoss() {
  if (lossScheduled_ || !simcard::DeviceLossRequested()) return;
  lossScheduled_ = true;
  lossDue_ = Clock::now() + kLossDelay;
  if (simcard::DeviceBackRequested()) backDue_ = *lossDue_ + kBackDelay;
}

long long Card::Now(int rate) const {
  return static_cast<long long>(std::chrono::duration<double>(Clock::now() - epoch).count() * rate);
}

long long Card::InputNow(int rate) const {
  return static_cast<long long>(std::chrono::duration<double>(Clock::now() - epoch).count() * rate *
                                (1 + model_.clockPpm * 1e-6));
}

MMRESULT Card::OpenOutput(const WAVEFORMATEX& format) {
  if (CheckLost()) return MMSYSERR_NODRIVER;
  if (outputOpen) return MMSYSERR_ALLOCATED;
  outputOpen = true;
  outputFlowing = false;
  ScheduleLoss();
  if (line.Rate() != static_cast<int>(format.nSamplesPerSec)) {
    line.Restart(static_cast<int>(format.nSamplesPerSec));
    outputNext = 0;
  }
  StartRecording(format);
  return MMSYSERR_NOERROR;
}

// The recording goes on through a device that is closed and opened again, as after a fault; a
// path that names the file TK7BENCH_SIM_INPUT replays (by any name) is never written over.
void Card::StartRecording(const WAVEFORMATEX& format) {
  const char* path = std::getenv("TK7BENCH_SIM_OUTPUT");
  const int channels = format.nChannels;
  const int rate = static_cast<int>(format.nSamplesPerSec);
  if (path == nullptr || recordingRefused_ || recording.Failed() ||
      (recording.IsOpen() && recording.Matches(channels, rate))) {
    return;
  }
  std::string error;
  if (SameFile(path, std::getenv("TK7BENCH_SIM_INPUT"))) {
    error = std::string(path) + " is the recording TK7BENCH_SIM_INPUT replays; not recording";
  } else {
    recording.Open(path, channels, rate, &error);
  }
  if (!error.empty()) {
    std::fprintf(stderr, "tk7bench: TK7BENCH_SIM_OUTPUT: %s\n", error.c_str());
    recordingRefused_ = true;
  }
}

void Card::CloseOutput() {
  outputOpen = false;
  outputCredit = 0;
}

void Card::Play(const std::uint8_t* data, const WAVEFORMATEX& format, int frames, DWORD volume) {
  const std::size_t before = played.size();
  AppendSamples16(data, format, frames, played);
  recording.Append(played.data() + before, played.size() - before);
  if (played.size() > kMaxPlayed) {
    played.erase(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(played.size() / 2));
  }
  std::vector<std::int16_t> stereo(static_cast<std::size_t>(frames) * 2);
  ToStereo16(data, format, frames, volume, stereo.data());
  // What the output's left channel puts on the line: after the device volume, the mixer's level
  // and the card's own output sensitivity.
  const auto gain = static_cast<float>(MixerLevelGains().output * sensitivity_.output);
  std::vector<float> left(static_cast<std::size_t>(frames));
  for (int frame = 0; frame < frames; ++frame) left[frame] = stereo[2 * frame] * gain;
  distortion_.Apply(left);
  line.Write(outputNext, left.data(), frames);
  outputNext += frames;
  outputFlowing = true;
}

MMRESULT Card::OpenInput(const WAVEFORMATEX& format) {
  if (CheckLost()) return MMSYSERR_NODRIVER;
  if (inputOpen) return MMSYSERR_ALLOCATED;
  inputOpen = true;
  ScheduleLoss();
  StartNetwork(static_cast<int>(format.nSamplesPerSec));
  return MMSYSERR_NOERROR;
}

void Card::CloseInput() {
  inputOpen = false;
  inputCredit = 0;
}

void Card::StartNetwork(int rate) {
  if (network_ && networkRate_ == rate) return;
  // The network lives in real time, which the input's clock counts ppm fast.
  network_.emplace(dut_, rate * (1 + model_.clockPpm * 1e-6));
  stages_.emplace(model_, rate);
  networkRate_ = rate;
  networkNext_ = -1;
}

// The source voltage on the line at an input frame, or `lateS` after it; silence before the
// input's first frame.
double Card::LineMillivolts(long long frame, int rate, double lateS) const {
  if (frame < 0) return 0;
  return line.ValueAt(model_.OutputPosition(frame, rate, line.Rate(), lateS)) *
         kMillivoltsPerOutputUnit;
}

// Each channel as the card records it: the signal at the line input in the designed card's
// sample steps, times the mixer's capture level and the card's own input sensitivity.
void Card::Generate(std::int16_t* stereo, int frames, int rate) {
  const LevelGains levels = MixerLevelGains();
  const double leftGain = levels.inputLeft * sensitivity_.inputLeft;
  const double rightGain = levels.inputRight * sensitivity_.inputRight;
  TText why;
  if (lineRecording_ && !lineRecording_->Read(stereo, frames, rate, &why)) {
    RecordingRefused(std::getenv("TK7BENCH_SIM_INPUT"), why);
    lineRecording_.reset();
  }
  if (lineRecording_) {
    for (int frame = 0; frame < frames; ++frame) {
      stereo[2 * frame] = SaturateToInt16(stereo[2 * frame] * leftGain);
      stereo[2 * frame + 1] = SaturateToInt16(stereo[2 * frame + 1] * rightGain);
    }
  } else if (!replay_.empty()) {
    for (int frame = 0; frame < frames; ++frame) {
      stereo[2 * frame] = SaturateToInt16(replay_[replayPos_] * leftGain);
      stereo[2 * frame + 1] = SaturateToInt16(replay_[replayPos_ + 1] * rightGain);
      replayPos_ = (replayPos_ + 2) % replay_.size();
    }
  } else {
    // The network answers for a frame once it has the line's voltage a little beyond it; after a
    // break in the input's frames it takes up the voltage before the next frame first. It is
    // driven at the instants the current's channel is sampled, skewS after the voltage's, so
    // that its current is what flowed then; both channels pass the card's input stages.
    StartNetwork(rate);
    constexpr int kAhead = NetworkResponse::kLookahead;
    const double skewS = model_.skewS;
    if (networkNext_ != inputNext) {
      for (long long frame = inputNext - kAhead; frame < inputNext + kAhead; ++frame) {
        network_->Step(LineMillivolts(frame, rate, skewS) / 1000);
      }
    }
    for (int frame = 0; frame < frames; ++frame) {
      const long long n = inputNext + frame;
      const auto answer = network_->Step(LineMillivolts(n + kAhead, rate, skewS) / 1000);
      const double millivolts = skewS == 0 ? answer.volts * 1000 : LineMillivolts(n, rate, 0);
      double left = millivolts * kLeftPerMillivolt * leftGain;
      double right = answer.amps * 1000 * kRightPerMilliamp * rightGain;
      stages_->Pass(left, right);
      stereo[2 * frame] = SaturateToInt16(left);
      stereo[2 * frame + 1] = SaturateToInt16(right);
    }
    networkNext_ = inputNext + frames;
  }
  inputNext += frames;
}

}  // namespace winmm::sim
