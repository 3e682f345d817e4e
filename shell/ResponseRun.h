// The response calibration as the bench runs it. With a resistor in place of the device, the
// generator plays each of ResponseFrequencies() in turn, and each frequency's reading is taken as
// a sweep's point is (measure/SweepWatch.h): from an input block recorded entirely while that
// tone, and only it, reached the input, steady, with the designed calibration. The next
// frequency plays as soon as the last has its reading; the readings then make the table, or the
// reason it is refused (measure/ResponseCalibration.h). It sets the generator's frequency through
// the form, as a sweep's step does, and puts it back when it ends; otherwise it only watches what
// the form's stream handlers hand it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "measure/ResponseCalibration.h"
#include "measure/SweepWatch.h"

class TForm1;

// How far a run has come: `done` of `total` frequencies measured, `frequencyHz` playing.
struct TResponseProgress {
  int done = 0;
  int total = 0;
  double frequencyHz = 0;
};

// How a run ended, when it was not cancelled.
struct TResponseOutcome {
  ResponseCalibration calibration;  // the table, or why it was refused
  bool deviceLost = false;          // a sound device stopped working: neither of the above
};

// A frequency that has no steady reading after this long on the input's clock is given up as
// unsteady: a step's reading comes about a second after it is played.
inline constexpr double kResponseStepPatienceS = 5;

class TResponseRun {
 public:
  using ProgressEvent = std::function<void(const TResponseProgress&)>;
  using EndEvent = std::function<void(const TResponseOutcome&)>;

  TResponseRun(TForm1& form, int inputBlockFrames);

  // Measures with a resistor of `resistorOhm`: a sweep that runs stops first. `progress` is told
  // as each frequency starts, `ended` once when the run ends by itself.
  void Start(double resistorOhm, ProgressEvent progress, EndEvent ended);
  // Stops a run; nothing is told, and the generator goes back to the frequency it had.
  void Cancel();
  bool Running() const { return watch_.has_value(); }

  // What the form's stream handlers hand it, as they hand the sweep's recorder.
  void Filled(const FilledBuffer& buffer);
  void Block(std::span<const std::int32_t> interleavedStereo);
  void Outage();

 private:
  void Play(std::size_t index);
  void Take(ResultPoint point);
  void Advance();
  void End(const TResponseOutcome& outcome);

  TForm1& form_;
  const int blockFrames_;
  std::optional<SweepWatch> watch_;  // while a run goes on
  std::vector<double> frequencies_;
  std::vector<ResponseSample> samples_;      // one per frequency measured, in order
  std::size_t playing_ = 0;                  // the frequency playing, by its place
  std::optional<TResponseOutcome> outcome_;  // how the run ends, as the watch told it
  double resistorOhm_ = 0;
  double stepStartS_ = 0;  // on the input's clock, when the frequency playing was set
  std::int32_t frequencyBefore_ = 0;
  ProgressEvent progress_;
  EndEvent ended_;
};
