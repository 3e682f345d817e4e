// The sweep results of the session, beside the main window: every automatic sweep recorded as a
// run of points (measure/SweepWatch.h), the results window that shows the runs, and the logger
// that writes every input block's readings to a CSV file. It only watches: the form's routines
// tell it what the generator filled, what the input brought and what the sweep did, and it
// changes none of the instruments' state. Its windows and messages are shown from a message of
// its own, never inside a sound device's notification.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "files/BlockLog.h"
#include "measure/SweepWatch.h"
#include "vcl/Vcl.h"

class TForm1;
class TResultsForm;
class TSaveDialog;

class TSweepResults {
 public:
  explicit TSweepResults(TForm1& form);
  ~TSweepResults();
  TSweepResults(const TSweepResults&) = delete;
  TSweepResults& operator=(const TSweepResults&) = delete;

  // Puts the results window's item and the logger's item into `menu`; ShowMenuTexts writes
  // their captions in the language in force.
  void AddMenuItems(TMenuItem* menu);
  void ShowMenuTexts();

  // What the form's routines report.
  void SweepStarted();
  void SweepStepped();
  void SweepEnded();
  void BufferFilled(std::int32_t bytes);  // AudioOut1 was given a buffer of `bytes`
  void BlockArrived();                    // the capture holds a new input block

  // The results window, made when first needed, with the runs of the session.
  TResultsForm* Window();
  // Writes the last run's CSV as the window's export does: empty when done, else the message.
  std::optional<String> ExportLastRun(const String& path);
  // Starts writing every input block's readings to `path`; empty when done, else the message.
  std::optional<String> StartLogger(const String& path);
  // Stops the logger; the message when the file could not be completed.
  std::optional<String> StopLogger();
  bool Logging() const { return logger_.IsOpen(); }
  const SweepWatch& Watch() const { return watch_; }

  TMenuItem* Vsledkyrozmtn1 = nullptr;      // "Výsledky rozmítání…": shows the window
  TMenuItem* Zznammendosouboru1 = nullptr;  // the logger: starts it, or stops it while it writes

  void Vsledkyrozmtn1Click(TObject* Sender);
  void Zznammendosouboru1Click(TObject* Sender);

 private:
  struct Readings {
    double volts;
    double milliamps;
  };
  Readings ShownReadings() const;
  void LogBlock(const Readings& readings);
  void CollectFinishedRuns();
  void ShowLoggerState();
  void HandleNotice(TMessage& message);

  TForm1& form_;
  SweepWatch watch_;
  BlockLogger logger_;
  double loggerStartS_ = 0;
  TResultsForm* window_ = nullptr;
  TSaveDialog* loggerDialog_ = nullptr;
  HWND noticeWindow_ = NullHwnd;
  std::vector<SweepRun> arrivedRuns_;    // finished, waiting for the window
  std::optional<String> loggerFailure_;  // waiting to be shown
};
