// The calibrations the bench was designed with, in one place. They describe hardware: the TK7
// unit on the sound card named in the window's caption (an SB Audigy recording at REC MAX, its
// output at full volume). The program scales its readings with them, the virtual card is built
// so that they read true, and the tests check against them. A card of another sensitivity is
// corrected by a factor on top of these (1 = as designed), never by changing them.
//
// Header only and free of Qt and ALSA, so both the program and the sound service's virtual card
// may include it.
#pragma once

namespace tk7 {

struct DesignedCalibrationTable {
  // The voltmeter's calibration, set at start-up: mV = RMS of the smoothed left input (in sample
  // steps) × voltmeter ÷ voltmeterDivisor, the unit's 1 V range on the designed card.
  double voltmeter;
  // The voltmeter's divisor, applied after the calibration: 11.04 ÷ 24 = 0.46 mV per step.
  double voltmeterDivisor;
  // The ammeter's calibration, set at start-up: mA = RMS of the smoothed right input × ammeter,
  // the unit's 200 mA range on the designed card.
  double ammeter;
  // The digital source readout: a sine of peak A sample units reads A ÷ 22 × 0.21 × 3.5 × 1.74
  // mV RMS (1.90 V at A = 32700), what the designed card's output gives at full volume.
  double sourceDivisor;
  double sourceFactors[3];
  // The analog source meter, worked out on its own: A ÷ 7 × 0.24 × 1.65 mV, 2.7 % below the
  // digital readout. Computed in long double as the design does.
  long double analogSourceDivisor;
  long double analogSourceFactors[2];
};

inline constexpr DesignedCalibrationTable kDesigned{
    .voltmeter = 11.04,
    .voltmeterDivisor = 24,
    .ammeter = 0.063,
    .sourceDivisor = 22,
    .sourceFactors = {0.21, 3.5, 1.74},
    .analogSourceDivisor = 7,
    .analogSourceFactors = {0.24L, 1.65L},
};

// The digital source readout in mV RMS for a peak amplitude, evaluated left to right as designed.
constexpr double SourceMillivolts(double amplitude) {
  return amplitude / kDesigned.sourceDivisor * kDesigned.sourceFactors[0] *
         kDesigned.sourceFactors[1] * kDesigned.sourceFactors[2];
}

// The analog source meter's reading in mV, in the design's long double.
constexpr long double AnalogSourceMillivolts(long double amplitude) {
  return amplitude / kDesigned.analogSourceDivisor * kDesigned.analogSourceFactors[0] *
         kDesigned.analogSourceFactors[1];
}

// The voltmeter's mV for an RMS in sample steps, and the ammeter's mA.
constexpr double VoltmeterMillivolts(double rmsSteps) {
  return rmsSteps * kDesigned.voltmeter / kDesigned.voltmeterDivisor;
}
constexpr double AmmeterMilliamps(double rmsSteps) {
  return rmsSteps * kDesigned.ammeter;
}

// A correction factor for a card of another sensitivity: 1 is the designed calibration, and
// anything outside these bounds is taken for a mistake rather than a card.
inline constexpr double kFactorMinimum = 0.05;
inline constexpr double kFactorMaximum = 20;

}  // namespace tk7
