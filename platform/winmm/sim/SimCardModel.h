// A sound card that is not ideal, as the virtual card can be told to be (TK7BENCH_SIM_CARD), so
// that calibration and every measurement are tried against what a real card does to the unit's
// two signals on their way in:
// - the current channel sampled some microseconds after the voltage channel;
// - each channel's own coupling capacitor, a first-order high-pass at its own corner;
// - an anti-aliasing filter, a second-order Butterworth low-pass on both channels;
// - the converter's white noise;
// - an input clock that runs some parts per million faster (or slower) than the output's.
// The ideal card, none of these, stays the default. The model acts on the virtual unit's signals
// only: a replayed recording already carries its own card's.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace winmm {

inline constexpr const char* kCardModelVariable = "TK7BENCH_SIM_CARD";
// What the variable takes, for the message that refuses a text it does not.
inline constexpr const char* kCardModelForm =
    "skew:US,highpass:HZ_V,HZ_I,lowpass:HZ,noise:DBFS,clock:PPM (any of them, each once)";

struct CardModel {
  double skewS = 0;  // the current channel is sampled this long after the voltage channel
  double voltageHighPassHz = 0, currentHighPassHz = 0;  // 0: coupled without a high-pass
  double lowPassHz = 0;                                 // 0: no low-pass
  std::optional<double> noiseDbfs;  // RMS of the noise against a 16-bit full scale
  double clockPpm = 0;              // the input's clock runs this much faster than the output's

  // Where input frame `inputFrame` is sampled on the output's timeline, in output frames, both
  // counted from the same instant; `lateS` later for a channel sampled late.
  double OutputPosition(long long inputFrame, int inputRate, int outputRate,
                        double lateS = 0) const;
};

// The model a text describes, or why the text describes none.
struct CardModelReading {
  CardModel model;
  std::string error;  // empty when the text was understood
};
CardModelReading ParseCardModel(std::string_view text);
// TK7BENCH_SIM_CARD's model: the ideal card when the variable is unset or empty.
CardModelReading CardModelFromEnvironment();
// What is wrong with TK7BENCH_SIM_CARD, in one line that names why and what it takes; empty when
// it is understood or unset. A program refuses to start on a model it would not understand.
std::string CardModelProblem();

// The card's input stages at one frame rate, frame by frame: each channel's coupling high-pass,
// the low-pass on both, then the converter's noise, all in sample units. The noise is the same
// sequence on every run, so a run on the manual clock is repeatable.
class CardInputStages {
 public:
  CardInputStages(const CardModel& model, double frameRate);
  void Pass(double& left, double& right);

 private:
  // A second-order section (direct form II, transposed); a first-order one has b2 = a2 = 0.
  struct Section {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double s1 = 0, s2 = 0;
    double Step(double x);
  };
  static Section HighPass(double cornerHz, double frameRate);
  static Section LowPass(double cornerHz, double frameRate);

  Section leftHighPass_, rightHighPass_, leftLowPass_, rightLowPass_;
  double noiseUnits_ = 0;
  std::mt19937 random_;
  std::normal_distribution<double> gauss_;
};

}  // namespace winmm
