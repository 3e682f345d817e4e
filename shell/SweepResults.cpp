#include "shell/SweepResults.h"

#include <charconv>
#include <utility>

#include "audio/AudioIO.h"
#include "shell/ResultsForm.h"
#include "shell/Unit1.h"
#include "vcl/SaveDialog.h"

namespace {

// Posted to the notice window: runs have finished, or the logger has stopped.
constexpr UINT kResultsNotice = 0x0400 + 0x3C8;

// The card's correction factors of the voltmeter and the ammeter on top of the designed
// calibration, which the points take as the meters do.
PointCalibration CardCalibration(const TForm1& form) {
  return {form.Voltmeter.Correction, form.Ammeter.Correction};
}

// The source voltage as the digital source displays show it, the card's correction included.
double ShownSourceVolts(const TForm1& form) {
  const String text = SourceVoltageText(form.Generator.Amplitude, form.Source.Correction);
  double volts = 0;
  std::from_chars(text.data(), text.data() + text.size(), volts);
  return volts;
}

}  // namespace

TSweepResults::TSweepResults(TForm1& form)
    : form_(form),
      watch_(form.AudioIn1->FrameRate(),
             form.AudioIn1->BufferSize() / form.AudioIn1->Format().nBlockAlign) {
  noticeWindow_ = AllocateHWnd([this](TMessage& message) { HandleNotice(message); });
}

TSweepResults::~TSweepResults() {
  DeallocateHWnd(noticeWindow_);
}

void TSweepResults::AddMenuItems(TMenuItem* menu) {
  auto add = [&](const char* name, void (TSweepResults::*click)(TObject*)) {
    TMenuItem* item = form_.Own<TMenuItem>();
    item->SetName(name);
    item->OnClick = [this, click](TObject* sender) { (this->*click)(sender); };
    menu->Add(item);
    return item;
  };
  Vsledkyrozmtn1 = add("Vsledkyrozmtn1", &TSweepResults::Vsledkyrozmtn1Click);
  Zznammendosouboru1 = add("Zznammendosouboru1", &TSweepResults::Zznammendosouboru1Click);
}

void TSweepResults::ShowMenuTexts() {
  Vsledkyrozmtn1->SetCaption(tk7::Tr("Výsledky rozmítání…"));
  ShowLoggerState();
}

// ------------------------------------------------------------------------- the sweep

void TSweepResults::SweepStarted() {
  watch_.Start({}, CardCalibration(form_));
  CollectFinishedRuns();
}

void TSweepResults::SweepStepped() {
  watch_.Stepped();
}

void TSweepResults::SweepEnded() {
  watch_.Stopped();
  CollectFinishedRuns();
}

void TSweepResults::BufferFilled(std::int32_t bytes) {
  const TAudioOut& output = *form_.AudioOut1;
  watch_.Filled({
      .number = output.FillCount(),
      .played = output.DoneCount(),
      .queued = output.PendingCount(),
      .seconds = static_cast<double>(bytes / output.Format().nBlockAlign) / output.FrameRate(),
      .frequencyHz = static_cast<double>(form_.Generator.Frequency),
      .sourceV = ShownSourceVolts(form_),
  });
  CollectFinishedRuns();
}

void TSweepResults::BlockArrived() {
  const TCapture& capture = form_.Capture;
  const bool wanted = watch_.Recording() || logger_.IsOpen();
  const Readings readings = wanted ? ShownReadings() : Readings{};
  watch_.Block({capture.Buffer.data(), static_cast<std::size_t>(capture.BlockSampleCount)},
               readings.volts, readings.milliamps);
  if (logger_.IsOpen()) LogBlock(readings);
  CollectFinishedRuns();
}

// What the meters will show for the block just stored, as the next idle pass computes it, worked
// out on copies: the meters' own state stays the idle pass's.
TSweepResults::Readings TSweepResults::ShownReadings() const {
  TMeterState voltmeter = form_.Voltmeter;
  TMeterState ammeter = form_.Ammeter;
  TCapture& capture = form_.Capture;
  const std::int32_t taken = capture.SamplesPerChannel;
  const std::int32_t bytes = form_.AudioIn1->BufferSize();
  MeasurePass(kVoltmeterSettings, capture, bytes, voltmeter);
  MeasurePass(kAmmeterSettings, capture, bytes, ammeter);
  capture.SamplesPerChannel = taken;
  return {voltmeter.Reading / 1000, ammeter.Reading};
}

void TSweepResults::CollectFinishedRuns() {
  bool arrived = false;
  for (SweepRun& run : watch_.TakeFinished()) {
    if (run.points.empty()) continue;  // stopped before its first point: nothing to show
    arrivedRuns_.push_back(std::move(run));
    arrived = true;
  }
  if (arrived) PostMessage(noticeWindow_, kResultsNotice, 0, 0);
}

// ------------------------------------------------------------------------- the window

TResultsForm* TSweepResults::Window() {
  if (window_ == nullptr) {
    window_ = form_.Own<TResultsForm>();
    window_->SetName("ResultsForm1");
  }
  return window_;
}

std::optional<String> TSweepResults::ExportLastRun(const String& path) {
  TResultsForm* window = Window();
  return window->ExportCsv(window->RunCount() - 1, path);
}

void TSweepResults::Vsledkyrozmtn1Click(TObject*) {
  Window()->Show();
}

// A sweep that ends brings its run into the window and opens it (it stays where it is when it is
// open already): the user sees the result at once, and the bench goes on measuring.
void TSweepResults::HandleNotice(TMessage& message) {
  if (message.Msg != kResultsNotice) return;
  if (!arrivedRuns_.empty()) {
    TResultsForm* window = Window();
    for (SweepRun& run : std::exchange(arrivedRuns_, {})) window->AddRun(std::move(run));
    window->Show();
  }
  if (loggerFailure_) {
    const String failure = *std::exchange(loggerFailure_, std::nullopt);
    Application->ShowException(failure);
  }
}

// ------------------------------------------------------------------------- the logger

std::optional<String> TSweepResults::StartLogger(const String& path) {
  const std::optional<std::string> failure = logger_.Open(path);
  loggerStartS_ = watch_.InputS();
  ShowLoggerState();
  if (failure) return tk7::Tr("Záznam měření nelze začít: %1", {*failure});
  return std::nullopt;
}

std::optional<String> TSweepResults::StopLogger() {
  const std::optional<std::string> failure = logger_.Close();
  ShowLoggerState();
  if (failure) return tk7::Tr("Záznam měření nebyl dokončen: %1", {*failure});
  return std::nullopt;
}

// One line per block: its end on the input's clock since the logger started, the tone the
// device had last played when it arrived, and what the meters show for it.
void TSweepResults::LogBlock(const Readings& readings) {
  const PlayedTone tone = watch_.Played().value_or(
      PlayedTone{static_cast<double>(form_.Generator.Frequency), ShownSourceVolts(form_)});
  const std::optional<std::string> failure = logger_.Append({
      .timeS = watch_.InputS() - loggerStartS_,
      .frequencyHz = tone.frequencyHz,
      .sourceV = tone.sourceV,
      .meterVoltageV = readings.volts,
      .meterCurrentMa = readings.milliamps,
  });
  if (!failure) return;
  loggerFailure_ = tk7::Tr("Záznam měření se zastavil: %1", {*failure});
  ShowLoggerState();
  PostMessage(noticeWindow_, kResultsNotice, 0, 0);
}

void TSweepResults::ShowLoggerState() {
  if (Zznammendosouboru1 == nullptr) return;
  Zznammendosouboru1->SetCaption(logger_.IsOpen() ? tk7::Tr("Zastavit záznam měření")
                                                  : tk7::Tr("Záznam měření do souboru…"));
}

void TSweepResults::Zznammendosouboru1Click(TObject*) {
  std::optional<String> failure;
  if (logger_.IsOpen()) {
    failure = StopLogger();
  } else {
    if (loggerDialog_ == nullptr) {
      loggerDialog_ = form_.Own<TSaveDialog>();
      loggerDialog_->Filter = "CSV (*.csv)|*.csv";
      loggerDialog_->DefaultExt = "csv";
    }
    loggerDialog_->Title = tk7::Tr("Záznam měření do souboru");
    loggerDialog_->FileName = "";
    if (!loggerDialog_->Execute()) return;
    failure = StartLogger(loggerDialog_->FileName);
  }
  if (failure) Application->ShowException(*failure);
}
