// The generator as a dialog or a tool sets it: through the form's own sliders, so the designed
// handlers run and every display follows, without the caller touching a slider itself.
#pragma once

#include <cstdint>

class TGeneratorControl {
 public:
  virtual ~TGeneratorControl() = default;
  // The amplitude slider's position, 0 to 327: hundreds of sample units of the sine's peak.
  virtual std::int32_t AmplitudeStep() const = 0;
  virtual void SetAmplitudeStep(std::int32_t step) = 0;
  virtual std::int32_t GeneratorFrequency() const = 0;
  // Hz. A frequency the slider does not reach is set as a sweep's step sets it: the slider moves
  // as far as it goes, and its handler takes over what it shows.
  virtual void SetGeneratorFrequency(std::int32_t hertz) = 0;
  // Hz: the highest frequency the output can play, below half its frame rate.
  virtual std::int32_t HighestFrequency() const = 0;
  // The card's output against the designed one (1: as designed), as the source displays show it.
  virtual double SourceCorrection() const = 0;
};
