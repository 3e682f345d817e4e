// The sine generator: the output stream's fill handler and the amplitude and frequency sliders.
#include "measure/Generator.h"

#include <cmath>

#include "audio/AudioIO.h"
#include "measure/MeasureState.h"
#include "measure/Rounding.h"
#include "shell/Unit1.h"

namespace {

// The lowest frequency the generator plays; the slider's range starts there too.
constexpr std::int32_t kLowestFrequency = 20;

}  // namespace

std::int16_t SineSample(std::int64_t sampleNumber, std::int32_t frameRate, std::int32_t frequency,
                        std::int32_t amplitude) {
  // Evaluated left to right and with 3.14159 rather than full-precision pi: every sample value
  // the bench puts out follows from exactly this expression.
  const double x = static_cast<double>(sampleNumber) / frameRate * 3.14159 * 2 * frequency;
  return static_cast<std::int16_t>(RoundHalfEven(std::sin(x) * amplitude));
}

void FillSine(std::uint8_t* buffer, std::int32_t count, std::int64_t firstSample,
              std::int32_t frameRate, std::int32_t frequency, std::int32_t amplitude) {
  for (std::int32_t i = 0; i < count; ++i) {
    const auto bits =
        static_cast<std::uint16_t>(SineSample(firstSample + i, frameRate, frequency, amplitude));
    buffer[2 * i] = static_cast<std::uint8_t>(bits & 0xFF);
    buffer[2 * i + 1] = static_cast<std::uint8_t>(bits >> 8);
  }
}

String SourceVoltageText(std::int32_t amplitude) {
  const double millivolts = amplitude / 22.0 * 0.21 * 3.5 * 1.74;
  const std::int64_t steps = RoundToInt64(millivolts / 20);
  return FormatFixed(static_cast<double>(steps * 20) / 1000, 2);
}

void ShowGeneratorFrequency(TForm1& form) {
  const String hertz = IntToStr(form.GeneratorFrequency);
  form.Panel5->SetCaption(hertz + " Hz");
  form.Panel18->SetCaption("frekvence [" + hertz + "Hz]");
}

// The phase comes from the sample's number since the stream was opened, so consecutive buffers
// join without a break while the frequency stays, and a new frequency starts with the next buffer.
bool TForm1::AudioOut1FillBuffer(std::uint8_t* Buffer, std::int32_t& Size) {
  const std::int32_t count = Size / 2;
  const std::int64_t firstSample = static_cast<std::int64_t>(AudioOut1->FillCount()) * count;
  FillSine(Buffer, count, firstSample, AudioOut1->FrameRate(), GeneratorFrequency,
           GeneratorAmplitude);
  return true;
}

void TForm1::TrackBar1Change(TObject*) {
  GeneratorAmplitude = TrackBar1->Position() * 100;
  SetReadoutText(SourceVoltageText(GeneratorAmplitude));
  Panel10->SetCaption(ReadoutText + " V");
  Panel6->SetCaption(ReadoutText + " V");
  // Starts the stream again should it ever have stopped; while it plays this changes nothing.
  AudioOut1->StartStream(AudioOut1);
}

void TForm1::TrackBar2Change(TObject*) {
  GeneratorFrequency = TrackBar2->Position();
  if (GeneratorFrequency < kLowestFrequency) {
    GeneratorFrequency = kLowestFrequency;
    TrackBar2->SetPosition(kLowestFrequency);
  }
  ShowGeneratorFrequency(*this);
}
