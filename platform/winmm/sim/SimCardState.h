// The state of the virtual sound card, shared by its ports (the worker threads) and by the
// simcard control functions (tests). Internal to the wave service; every member is used under
// `lock`.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "winmm/mmsystem.h"
#include "winmm/sim/RecordingReader.h"
#include "winmm/sim/RecordingWriter.h"
#include "winmm/sim/SimCard.h"
#include "winmm/sim/SimCardModel.h"
#include "winmm/sim/SimDistortion.h"
#include "winmm/sim/SimLine.h"
#include "winmm/sim/SimNetwork.h"

namespace winmm::sim {

using Clock = std::chrono::steady_clock;

// What the card says when its devices are lost.
inline constexpr const char* kLostReason = "virtual sound card: unplugged";
// How much more sensitive this card is than the designed one (TK7BENCH_SIM_GAIN): each input
// channel's samples and the output's volts are multiplied by these.
struct Sensitivity {
  double inputLeft = 1;
  double inputRight = 1;
  double output = 1;
};

class Card {
 public:
  Card();

  std::mutex lock;
  std::condition_variable changed;

  // Back to what the environment asks for: real-time clock, the unit measuring TK7BENCH_SIM_DUT
  // (or replaying TK7BENCH_SIM_INPUT) on a card of TK7BENCH_SIM_GAIN and TK7BENCH_SIM_CARD that
  // plays with the harmonics of TK7BENCH_SIM_DISTORTION, nothing played, nothing lost.
  void LoadEnvironment();
  bool SetDut(const std::string& spec);
  void SetInputSamples(std::vector<std::int16_t> interleavedStereo);

  // Whether the card is gone; a loss (and a return) asked for by the environment happens here
  // when its time has come.
  bool CheckLost();
  void Lose();
  void ComeBack();
  // Frames at `rate` since the card's clock started (real time).
  long long Now(int rate) const;
  // The same for the input, whose clock may run off the output's (TK7BENCH_SIM_CARD).
  long long InputNow(int rate) const;

  // Output side.
  MMRESULT OpenOutput(const WAVEFORMATEX& format);
  void CloseOutput();
  void Play(const std::uint8_t* data, const WAVEFORMATEX& format, int frames, DWORD volume);
  // Input side: fills `frames` stereo 16-bit frames from input frame inputNext on.
  MMRESULT OpenInput(const WAVEFORMATEX& format);
  void CloseInput();
  void Generate(std::int16_t* stereo, int frames, int rate);

  simcard::Clock clock = simcard::Clock::RealTime;
  Clock::time_point epoch;
  bool lost = false;

  bool outputOpen = false;
  long long outputCredit = 0;  // manual clock: frames a test has let play
  long long outputNext = 0;    // output frame number of the next frame played
  bool outputFlowing = false;  // playing without a break: running dry now is an under-run
  SimLine line;
  std::vector<std::int16_t> played;
  RecordingWriter recording;

  bool inputOpen = false;
  long long inputCredit = 0;
  long long inputNext = 0;  // input frame number of the next frame recorded

 private:
  // The recording TK7BENCH_SIM_INPUT names cannot be played, for `why`: said on standard error
  // and in the window, and the virtual unit measures instead.
  static void RecordingRefused(const char* path, const TText& why);
  void ScheduleLoss();
  void StartRecording(const WAVEFORMATEX& format);
  void StartNetwork(int rate);
  double LineMillivolts(long long frame, int rate, double lateS) const;

  // The loss and return the environment asks for, once a run, while they are still to come.
  bool lossScheduled_ = false;
  std::optional<Clock::time_point> lossDue_;
  std::optional<Clock::time_point> backDue_;

  Sensitivity sensitivity_;
  Distortion distortion_;  // TK7BENCH_SIM_DISTORTION
  CardModel model_;        // TK7BENCH_SIM_CARD
  Network dut_{};
  std::optional<NetworkResponse> network_;
  std::optional<CardInputStages> stages_;  // the model's filters and noise at networkRate_
  int networkRate_ = 0;
  long long networkNext_ = -1;     // the input frame the network answers for next; -1: none yet
  bool recordingRefused_ = false;  // TK7BENCH_SIM_OUTPUT could not be had: said once a run
  std::unique_ptr<RecordingReader> lineRecording_;  // TK7BENCH_SIM_INPUT, when it replays
  std::vector<std::int16_t> replay_;  // when not empty: a test's interleaved stereo, looped
  std::size_t replayPos_ = 0;
};

// Ports hold the card too, so it outlives every port whatever the order of teardown at exit.
std::shared_ptr<Card> TheCard();

}  // namespace winmm::sim
