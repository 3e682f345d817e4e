// The generator's routines of the form: the output stream's fill handler and the amplitude and
// frequency sliders.
#include "audio/AudioIO.h"
#include "shell/GeneratorReadouts.h"
#include "shell/ResponseRun.h"
#include "shell/SweepRecording.h"
#include "shell/Unit1.h"

void ShowSourceVoltage(TForm1& form) {
  const String volts = SourceVoltageText(form.Generator.Amplitude, form.Source.Correction) + " V";
  form.Panel10->SetCaption(volts);
  form.Panel6->SetCaption(volts);
}

void ShowGeneratorFrequency(TForm1& form) {
  const String hertz = IntToStr(form.Generator.Frequency);
  form.Panel5->SetCaption(hertz + " Hz");
  form.Panel18->SetCaption(FrequencyLabelText(hertz));
}

String FrequencyLabelText(const String& hertz) {
  //: The frequency slider's label, 121 pixels wide; %1 is the frequency.
  return tk7::Tr("frekvence [%1Hz]", {hertz});
}

PlayedTone GeneratorTone(const TForm1& form) {
  return {static_cast<double>(form.Generator.Frequency),
          ShownSourceVolts(form.Generator.Amplitude, form.Source.Correction)};
}

void HoldLowestFrequency(TForm1& form) {
  if (form.Generator.Frequency >= kLowestFrequency) return;
  form.Generator.Frequency = kLowestFrequency;
  form.TrackBar2->SetPosition(kLowestFrequency);
}

// The phase comes from the sample's number since the stream was opened, so consecutive buffers
// join without a break while the frequency stays, and a new frequency starts with the next buffer.
bool TForm1::AudioOut1FillBuffer(std::uint8_t* Buffer, std::int32_t& Size) {
  const std::int32_t count = Size / 2;
  const std::int64_t firstSample = static_cast<std::int64_t>(AudioOut1->FillCount()) * count;
  FillSine(Buffer, count, firstSample, AudioOut1->FrameRate(), Generator.Frequency,
           Generator.Amplitude);
  const FilledBuffer filled{
      .number = AudioOut1->FillCount(),
      .played = AudioOut1->DoneCount(),
      .queued = AudioOut1->PendingCount(),
      .seconds =
          static_cast<double>(Size / AudioOut1->Format().nBlockAlign) / AudioOut1->FrameRate(),
      .frequencyHz = static_cast<double>(Generator.Frequency),
      .sourceV = ShownSourceVolts(Generator.Amplitude, Source.Correction),
  };
  SweepRecording->Filled(filled);
  ResponseRun->Filled(filled);
  return true;
}

void TForm1::TrackBar1Change(TObject*) {
  Generator.Amplitude = TrackBar1->Position() * 100;
  ShowSourceVoltage(*this);
  // Starts the stream again should it ever have stopped; while it plays this changes nothing.
  AudioOut1->StartStream(AudioOut1);
}

void TForm1::TrackBar2Change(TObject*) {
  Generator.Frequency = TrackBar2->Position();
  HoldLowestFrequency(*this);
  ShowGeneratorFrequency(*this);
}

std::int32_t TForm1::AmplitudeStep() const {
  return TrackBar1->Position();
}

void TForm1::SetAmplitudeStep(std::int32_t step) {
  TrackBar1->SetPosition(step);
}

std::int32_t TForm1::GeneratorFrequency() const {
  return Generator.Frequency;
}

// Half the frame rate would play every sample at a zero of the sine.
std::int32_t TForm1::HighestFrequency() const {
  return (AudioOut1->FrameRate() - 1) / 2;
}

double TForm1::SourceCorrection() const {
  return Source.Correction;
}

// As a sweep's step: the slider stops at its end, and when that moves it, its handler takes over
// the value it shows.
void TForm1::SetGeneratorFrequency(std::int32_t hertz) {
  Generator.Frequency = hertz;
  TrackBar2->SetPosition(Generator.Frequency);
  HoldLowestFrequency(*this);
  ShowGeneratorFrequency(*this);
}
