// The automatic generator's routines of the form: the start/stop and close buttons of the sweep
// panel and the sweep timer, which steps the generator's frequency once per tick until the step
// count is reached.
#include "shell/GeneratorReadouts.h"
#include "shell/SweepRecording.h"
#include "shell/Unit1.h"
#include "winmm/Devices.h"

namespace {

// The panel's value edits, in the order of kSweepSettings.
constexpr std::array<TEdit * TForm1::*, kSweepSettings.size()> kSweepEdits{
    &TForm1::Edit206, &TForm1::Edit216, &TForm1::Edit222, &TForm1::Edit223};

// Fills empty edits with their defaults and reads all four; an invalid text raises the
// conversion error and ends the click with the edits read so far unchanged.
TSweepValues ReadSweepEdits(TForm1& form) {
  TSweepValues values{};
  for (std::size_t i = 0; i < kSweepEdits.size(); ++i) {
    TEdit* edit = form.*kSweepEdits[i];
    if (edit->Text().empty()) edit->SetText(kSweepSettings[i].EmptyText);
    values[i] = StrToInt(edit->Text());
  }
  return values;
}

// What the sweep is measured with, kept with its run.
SweepRun RunOfSweep(const TForm1& form) {
  const winmm::DeviceChoice& devices = form.Devices.Chosen();
  SweepRun run;
  run.setup = {.inputDevice = devices.input,
               .outputDevice = devices.output,
               .voltmeterFactor = form.Voltmeter.Correction,
               .ammeterFactor = form.Ammeter.Correction,
               .sourceFactor = form.Source.Correction,
               .amplitude = form.Generator.Amplitude,
               .fromHz = form.Sweep.From,
               .toHz = form.Sweep.To,
               .stepHz = form.Sweep.Step,
               .delayMs = form.Sweep.DelayMs,
               .responseCorrected = form.Response.has_value()};
  return run;
}

void StartSweep(TForm1& form, const TSweepValues& typed) {
  form.Sweep.Running = 1;
  ShowSweepButton(form);
  const TSweepShown shown = PrepareSweep(form.Sweep, typed);
  for (std::size_t i = 0; i < kSweepEdits.size(); ++i)
    if (shown[i]) (form.*kSweepEdits[i])->SetText(*shown[i]);
  form.Generator.Frequency = form.Sweep.From;  // the slider and the panels follow at the first tick
  form.Timer1->SetEnabled(true);
  form.Timer1->SetInterval(form.Sweep.DelayMs);
  form.SweepRecording->Started(RunOfSweep(form), GeneratorTone(form),
                               {form.Voltmeter.Correction, form.Ammeter.Correction}, form.Response);
}

}  // namespace

void EndSweep(TForm1& form) {
  form.Sweep.Running = 0;
  ShowSweepButton(form);
  form.Timer1->SetEnabled(false);
  form.SweepRecording->Ended();
}

void ShowSweepButton(TForm1& form) {
  //: The sweep panel's button, 35 pixels wide: it starts a sweep, and stops the one running.
  form.Button203->SetCaption(form.Sweep.Running == 1 ? tk7::Tr("stop") : tk7::Tr("start"));
}

void TForm1::Button203Click(TObject*) {
  const TSweepValues typed = ReadSweepEdits(*this);
  if (Sweep.Running == 1)
    EndSweep(*this);
  else
    StartSweep(*this, typed);
}

void TForm1::Timer1Timer(TObject*) {
  // The timer runs from load until start-up stops it; when a failed mixer cut start-up short it
  // goes on ticking, and must not move a generator that no sweep drives.
  if (Sweep.Running != 1) return;
  SetGeneratorFrequency(NextSweepFrequency(Sweep));
  SweepRecording->Stepped(GeneratorTone(*this));
  if (SweepFinished(Sweep)) EndSweep(*this);
}

void TForm1::Button204Click(TObject*) {
  Panel215->Hide();
  EndSweep(*this);
}
