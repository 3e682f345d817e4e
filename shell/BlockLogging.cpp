/*
 * Writes block readings to a CSV log through BlockLogger and drives the tools-menu item that
 * starts and stops it. Start opens the file and notes the clock time, so Block and Outage stamp
 * each line with seconds since then. Both pass through Append, which does nothing unless the log
 * is open. A write failure is kept in failure_, and a message is posted to a hidden window made by
 * the constructor, so the error box appears later from the message loop rather than inside the
 * caller's call.
 */
#include "shell/BlockLogging.h"

#include <utility>

#include "shell/FormParts.h"
#include "vcl/SaveDialog.h"

namespace {

// Posted to the notice window: the logger has stopped on a failure.
constexpr UINT kLoggerNotice = 0x0400 + 0x3C9;

}  // namespace

TBlockLogging::TBlockLogging(TComponent& owner, const BenchClock& clock)
    : owner_(owner), clock_(clock) {
  // The hidden window exists only to receive the posted failure notice, and the destructor frees
  // it.
  noticeWindow_ = AllocateHWnd([this](TMessage& message) { HandleNotice(message); });
}

TBlockLogging::~TBlockLogging() {
  DeallocateHWnd(noticeWindow_);
}

TMenuItem* TBlockLogging::AddMenuItem(TMenuItem* menu) {
  item_ = AddItem(&owner_, menu, "LogToFileItem", [this](TObject* s) { ItemClick(s); });
  return item_;
}

void TBlockLogging::ShowMenuText() {
  if (item_ == nullptr) return;
  item_->SetCaption(logger_.IsOpen() ? tk7::Tr("Zastavit záznam &měření")
                                     : tk7::Tr("Záznam &měření do souboru…"));
}

std::optional<String> TBlockLogging::Start(const String& path) {
  const std::optional<std::string> failure = logger_.Open(path);
  // Every line's time is measured from this moment.
  startS_ = clock_.NowS();
  ShowMenuText();
  if (failure) return tk7::Tr("Záznam měření nelze začít: %1", {*failure});
  // OnStarted is told only when the file opened.
  if (OnStarted) OnStarted(path);
  return std::nullopt;
}

std::optional<String> TBlockLogging::Stop() {
  const std::optional<std::string> failure = logger_.Close();
  ShowMenuText();
  if (failure) return tk7::Tr("Záznam měření nebyl dokončen: %1", {*failure});
  return std::nullopt;
}

void TBlockLogging::Block(const PlayedTone& tone, const TBlockReadings& readings) {
  Append({.timeS = clock_.NowS() - startS_,
          .frequencyHz = tone.frequencyHz,
          .sourceV = tone.sourceV,
          .meterVoltageV = readings.Volts,
          .meterCurrentMa = readings.Milliamps,
          .note = {}});
}

void TBlockLogging::Outage() {
  if (!logger_.IsOpen()) return;
  BlockLogLine line{};
  line.timeS = clock_.NowS() - startS_;
  line.note = kBlockLogOutage;
  Append(line);
}

void TBlockLogging::Append(const BlockLogLine& line) {
  if (!logger_.IsOpen()) return;
  // The listener hears the line before the write, so it gets it even when writing fails.
  if (OnLine) OnLine(line);
  const std::optional<std::string> failure = logger_.Append(line);
  if (!failure) return;
  // A second failure before the notice is handled replaces the first message, so one box shows the
  // latest.
  failure_ = tk7::Tr("Záznam měření se zastavil: %1", {*failure});
  ShowMenuText();
  PostMessage(noticeWindow_, kLoggerNotice, 0, 0);
}

void TBlockLogging::HandleNotice(TMessage& message) {
  // std::exchange empties failure_ as it is read, so each failure is shown once, even if a stray
  // notice arrives later.
  if (message.Msg != kLoggerNotice || !failure_) return;
  Application->ShowException(*std::exchange(failure_, std::nullopt));
}

void TBlockLogging::ItemClick(TObject*) {
  std::optional<String> failure;
  if (logger_.IsOpen()) {
    failure = Stop();
  } else {
    // The dialog is created on first use and owned by owner_; its filter and extension are set
    // only then.
    if (dialog_ == nullptr) {
      dialog_ = owner_.Own<TSaveDialog>();
      dialog_->Filter = "CSV (*.csv)|*.csv";
      dialog_->DefaultExt = "csv";
    }
    dialog_->Title = tk7::Tr("Záznam měření do souboru");
    // The name is cleared so each start asks for a file afresh; a cancelled dialog returns without
    // any message.
    dialog_->FileName = "";
    if (!dialog_->Execute()) return;
    failure = Start(dialog_->FileName);
  }
  if (failure) Application->ShowException(*failure);
}
