// The automatic generator: steps the generator's frequency from a start value by a fixed step,
// one step per timer tick, until the step count is reached.
#include <algorithm>
#include <array>
#include <limits>

#include "measure/Generator.h"
#include "measure/MeasureState.h"
#include "measure/Rounding.h"
#include "shell/Unit1.h"

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLowestFrequency = 20;

// One value edit of the sweep panel: the text put in when it is found empty, the factor from the
// edit's unit to the variable's, and the floor applied when a sweep starts (a value below
// `below` becomes `raisedTo`, and the edit shows `raisedText`).
struct SweepSetting {
  TEdit* TForm1::*edit;
  const char* emptyText;
  std::int32_t unit;
  std::int32_t below;
  std::int32_t raisedTo;
  const char* raisedText;
  std::int32_t* variable;
};

// In the order the edits are read.
const std::array<SweepSetting, 4> kSettings{{
    {&TForm1::Edit206, "20", 1, 20, 20, "20", &SweepFrom},
    {&TForm1::Edit216, "20", 1, 20, 21, "21", &SweepTo},
    {&TForm1::Edit222, "1", 1000, 1001, 1000, "1", &SweepDelayMs},  // seconds to ms
    {&TForm1::Edit223, "1", 1, 1, 1, "1", &SweepStep},
}};

// Fills empty edits with their defaults and reads all four; an invalid text raises the
// conversion error and ends the click with the edits read so far unchanged.
std::array<std::int32_t, kSettings.size()> ReadSweepEdits(TForm1& form) {
  std::array<std::int32_t, kSettings.size()> values{};
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    TEdit* edit = form.*kSettings[i].edit;
    if (edit->Text().empty()) edit->SetText(kSettings[i].emptyText);
    values[i] = StrToInt(edit->Text());
  }
  return values;
}

// Raises a value below the floor to it. A delay in seconds whose milliseconds do not fit the
// timer's 32-bit interval is lowered to the longest that does, and the edit shows it, as it shows
// a raised value.
std::int32_t Bounded(TForm1& form, const SweepSetting& setting, std::int32_t value) {
  const std::int64_t scaled = std::int64_t{value} * setting.unit;
  TEdit* edit = form.*setting.edit;
  if (scaled < setting.below) {
    edit->SetText(setting.raisedText);
    return setting.raisedTo;
  }
  if (scaled > kInt32Max) {
    edit->SetText(IntToStr(kInt32Max / setting.unit));
    return static_cast<std::int32_t>(kInt32Max / setting.unit * setting.unit);
  }
  return static_cast<std::int32_t>(scaled);
}

void EndSweep(TForm1& form) {
  form.Button203->SetCaption("start");
  SweepRunning = 0;
  form.Timer1->SetEnabled(false);
}

void StartSweep(TForm1& form, const std::array<std::int32_t, kSettings.size()>& values) {
  form.Button203->SetCaption("stop");
  for (std::size_t i = 0; i < kSettings.size(); ++i)
    *kSettings[i].variable = Bounded(form, kSettings[i], values[i]);
  // Both ends are at least 20, so the span fits 32 bits; the count rounds ties to even.
  const double steps = static_cast<double>(std::int64_t{SweepTo} - SweepFrom) / SweepStep;
  SweepStepCount = static_cast<std::int32_t>(std::max<std::int64_t>(RoundToInt64(steps), 1));
  SweepStepIndex = 0;
  form.GeneratorFrequency = SweepFrom;  // the slider and the panels follow at the first tick
  form.Timer1->SetEnabled(true);
  form.Timer1->SetInterval(SweepDelayMs);
  SweepRunning = 1;
}

}  // namespace

void TForm1::automat1Click(TObject*) {
  digitlnvoltmetrstdavhozdroje50Hz1->SetDefault(true);
  Image5->Hide();
  Panel10->Hide();
  PaintSourcePanel();
  SourceMeterOff = 1;
  TrackBar1->Show();
  Edit2->Show();
  TrackBar2->Show();
  Panel4->Hide();
  SourceMeterSuspended = 1;
  Panel5->Show();
  Panel6->Show();
  Panel215->Show();
  SetReadoutText(SourceVoltageText(GeneratorAmplitude));
  Panel10->SetCaption(ReadoutText + " V");
  Panel6->SetCaption(ReadoutText + " V");
}

void TForm1::Button203Click(TObject*) {
  const auto values = ReadSweepEdits(*this);
  if (SweepRunning == 1)
    EndSweep(*this);
  else
    StartSweep(*this, values);
}

// A frequency past the 32-bit range (a huge step or start) stays at the largest one the
// generator holds instead of wrapping round to a negative number.
void TForm1::Timer1Timer(TObject*) {
  ++SweepStepIndex;
  const std::int64_t next = std::int64_t{SweepStepIndex} * SweepStep + SweepFrom;
  GeneratorFrequency = static_cast<std::int32_t>(std::min(next, kInt32Max));
  // The slider stops at 999; when that moves it, its handler takes over the clamped value.
  TrackBar2->SetPosition(GeneratorFrequency);
  if (GeneratorFrequency < kLowestFrequency) {
    GeneratorFrequency = kLowestFrequency;
    TrackBar2->SetPosition(kLowestFrequency);
  }
  ShowGeneratorFrequency(*this);
  if (SweepStepIndex == SweepStepCount) EndSweep(*this);
}

void TForm1::Button204Click(TObject*) {
  Panel215->Hide();
  EndSweep(*this);
}
