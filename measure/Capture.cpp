// The input block handler and the two RMS meters. Both meters run the same pass; they differ
// only in their settings, kVoltmeter and kAmmeter.
#include <algorithm>

#include "audio/AudioIO.h"
#include "measure/MeasureState.h"
#include "measure/Meter.h"
#include "shell/Unit1.h"

namespace {

struct MeterSettings {
  std::int32_t first;  // 0: left channel (even positions), 1: right channel (odd positions)
  std::array<std::int32_t, kCaptureCapacity>* trace;
  std::uint16_t* smoothingVariable;
  std::uint16_t smoothing;  // D of the low-pass
  const double* calibration;
  double scaleDivisor;
  double* reading;
  String (*text)(double reading);
  const char* unit;
  TPanel* TForm1::*panel;
};

const MeterSettings kVoltmeter{
    .first = 0,
    .trace = &VoltmeterTrace,
    .smoothingVariable = &VoltmeterSmoothing,
    .smoothing = 4,
    .calibration = &VoltmeterCalibration,
    .scaleDivisor = 24.0,
    .reading = &VoltageReading,
    .text = VoltmeterText,
    .unit = " V",
    .panel = &TForm1::Panel2,
};
const MeterSettings kAmmeter{
    .first = 1,
    .trace = &AmmeterTrace,
    .smoothingVariable = &AmmeterSmoothing,
    .smoothing = 2,
    .calibration = &AmmeterCalibration,
    .scaleDivisor = 1.0,
    .reading = &CurrentReading,
    .text = AmmeterText,
    .unit = " mA",
    .panel = &TForm1::Panel3,
};

void MeasurePass(TForm1& form, const MeterSettings& meter) {
  *meter.smoothingVariable = meter.smoothing;
  SamplesPerChannel = MeterSampleCount(form.AudioIn1->BufferSize());
  const double sum = SmoothedSquareSum(CaptureBuffer, meter.first, SamplesPerChannel,
                                       meter.smoothing, *meter.trace);
  *meter.reading = RootMeanSquare(sum, SamplesPerChannel) * *meter.calibration / meter.scaleDivisor;
  SetReadoutText(meter.text(*meter.reading));
  (form.*meter.panel)->SetCaption(ReadoutText + meter.unit);
}

}  // namespace

// The stream always hands over its whole buffer; a block longer than the capture buffer keeps
// its first kCaptureCapacity samples rather than running past the end.
bool TForm1::AudioIn1BufferFilled(std::uint8_t* Buffer, std::int32_t& Size) {
  BlockSampleCount = std::min(Size / 2, kCaptureCapacity);
  for (std::int32_t i = 0; i < BlockSampleCount; ++i) {
    const auto bits = static_cast<std::uint16_t>(Buffer[2 * i] | Buffer[2 * i + 1] << 8);
    CaptureBuffer[i] = static_cast<std::int16_t>(bits);
  }
  return true;
}

void TForm1::MeasureVoltage() {
  MeasurePass(*this, kVoltmeter);
}

void TForm1::MeasureCurrent() {
  MeasurePass(*this, kAmmeter);
}
