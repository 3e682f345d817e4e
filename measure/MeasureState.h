// State shared by the form's routines: readings, calibrations, capture, generator, sweep and the
// display state of the three analog instruments. One instance each for the whole run, touched by
// the user-interface thread only; everything is zero when the program loads.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kCaptureCapacity = 44100;

// Readings, mA and mV.
extern double CurrentReading;
extern double VoltageReading;
extern double SourceReading;

// Calibrations, set once at start-up.
extern double AmmeterCalibration;
extern double VoltmeterCalibration;

// Input capture and analysis.
extern std::array<std::int32_t, kCaptureCapacity> CaptureBuffer;
extern std::int32_t BlockSampleCount;
extern std::int32_t SamplesPerChannel;
extern std::array<std::int32_t, kCaptureCapacity> AmmeterTrace;
extern std::array<std::int32_t, kCaptureCapacity> VoltmeterTrace;
extern std::uint16_t AmmeterSmoothing;
extern std::uint16_t VoltmeterSmoothing;

// Generator (GeneratorFrequency is a field of TForm1).
extern std::int32_t GeneratorAmplitude;

// Automatic sweep.
extern std::int32_t SweepRunning;
extern std::int32_t SweepFrom;
extern std::int32_t SweepTo;
extern std::int32_t SweepStep;
extern std::int32_t SweepDelayMs;
extern std::int32_t SweepStepCount;
extern std::int32_t SweepStepIndex;

// Display state of the analog instruments. Index 0 of a flag set is range 1.
extern std::int32_t AmmeterPointerX, VoltmeterPointerX, SourcePointerX;
extern std::int32_t AmmeterPointerShownX, VoltmeterPointerShownX, SourcePointerShownX;
extern std::array<std::int32_t, 7> AmmeterScaleFlags;
extern std::array<std::int32_t, 5> VoltmeterScaleFlags;
extern std::array<std::int32_t, 5> SourceScaleFlags;
extern std::int32_t AmmeterOff, VoltmeterOff, SourceMeterOff;
extern std::int32_t SourceMeterSuspended;

// The number last formatted for display; longer texts are cut to 40 characters.
inline constexpr std::size_t kReadoutTextMax = 40;
extern std::string ReadoutText;
void SetReadoutText(const std::string& text);

// Back to the values at load (all zero); tests call it between cases.
void ResetMeasureState();
