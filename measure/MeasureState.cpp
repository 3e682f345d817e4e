#include "measure/MeasureState.h"

double CurrentReading;
double VoltageReading;
double SourceReading;
double AmmeterCalibration;
double VoltmeterCalibration;
std::array<std::int32_t, kCaptureCapacity> CaptureBuffer;
std::int32_t BlockSampleCount;
std::int32_t SamplesPerChannel;
std::array<std::int32_t, kCaptureCapacity> AmmeterTrace;
std::array<std::int32_t, kCaptureCapacity> VoltmeterTrace;
std::uint16_t AmmeterSmoothing;
std::uint16_t VoltmeterSmoothing;
std::int32_t GeneratorAmplitude;
std::int32_t SweepRunning;
std::int32_t SweepFrom;
std::int32_t SweepTo;
std::int32_t SweepStep;
std::int32_t SweepDelayMs;
std::int32_t SweepStepCount;
std::int32_t SweepStepIndex;
std::int32_t AmmeterPointerX, VoltmeterPointerX, SourcePointerX;
std::int32_t AmmeterPointerShownX, VoltmeterPointerShownX, SourcePointerShownX;
std::array<std::int32_t, 7> AmmeterScaleFlags;
std::array<std::int32_t, 5> VoltmeterScaleFlags;
std::array<std::int32_t, 5> SourceScaleFlags;
std::int32_t AmmeterOff, VoltmeterOff, SourceMeterOff;
std::int32_t SourceMeterSuspended;
std::string ReadoutText;

void SetReadoutText(const std::string& text) { ReadoutText = text.substr(0, kReadoutTextMax); }

void ResetMeasureState() {
  CurrentReading = VoltageReading = SourceReading = 0;
  AmmeterCalibration = VoltmeterCalibration = 0;
  CaptureBuffer.fill(0);
  BlockSampleCount = SamplesPerChannel = 0;
  AmmeterTrace.fill(0);
  VoltmeterTrace.fill(0);
  AmmeterSmoothing = VoltmeterSmoothing = 0;
  GeneratorAmplitude = 0;
  SweepRunning = SweepFrom = SweepTo = SweepStep = SweepDelayMs = SweepStepCount = SweepStepIndex = 0;
  AmmeterPointerX = VoltmeterPointerX = SourcePointerX = 0;
  AmmeterPointerShownX = VoltmeterPointerShownX = SourcePointerShownX = 0;
  AmmeterScaleFlags.fill(0);
  VoltmeterScaleFlags.fill(0);
  SourceScaleFlags.fill(0);
  AmmeterOff = VoltmeterOff = SourceMeterOff = 0;
  SourceMeterSuspended = 0;
  ReadoutText.clear();
}
