// The block logger of the tools menu: while it runs, every input block's readings go to a CSV
// file as a line of their own, timed on the bench's clock since the logging started, and an
// outage of a device as a line that says so. A failure to write is shown from a message of its
// own, never inside a sound device's notification.
#pragma once

#include <functional>
#include <optional>

#include "files/BlockLog.h"
#include "measure/BenchClock.h"
#include "measure/SweepWatch.h"
#include "shell/SweepRecording.h"
#include "vcl/Vcl.h"

class TSaveDialog;

class TBlockLogging {
 public:
  // `owner` owns the menu item and the save dialog.
  TBlockLogging(TComponent& owner, const BenchClock& clock);
  ~TBlockLogging();
  TBlockLogging(const TBlockLogging&) = delete;
  TBlockLogging& operator=(const TBlockLogging&) = delete;

  // Puts the logger's item into `menu`; ShowMenuText writes its caption in the language in force.
  TMenuItem* AddMenuItem(TMenuItem* menu);
  TMenuItem* Item() const { return item_; }
  void ShowMenuText();

  // Starts writing to `path`; empty when done, else the message.
  std::optional<String> Start(const String& path);
  // Stops; the message when the file could not be completed.
  std::optional<String> Stop();
  bool Logging() const { return logger_.IsOpen(); }
  const std::string& Path() const { return logger_.Path(); }

  // A block arrived while the device played `tone`, and the meters show `readings` for it.
  void Block(const PlayedTone& tone, const TBlockReadings& readings);
  // A device stopped working.
  void Outage();

  void ItemClick(TObject* Sender);

  // Told when the logger starts writing to a file, and of each line it makes (written to the file
  // or not), so the experiment keeps them too.
  std::function<void(const String& path)> OnStarted;
  std::function<void(const BlockLogLine& line)> OnLine;

 private:
  void Append(const BlockLogLine& line);
  void HandleNotice(TMessage& message);

  TComponent& owner_;
  const BenchClock& clock_;
  BlockLogger logger_;
  double startS_ = 0;
  TMenuItem* item_ = nullptr;
  TSaveDialog* dialog_ = nullptr;
  HWND noticeWindow_ = NullHwnd;
  std::optional<String> failure_;  // waiting to be shown
};
