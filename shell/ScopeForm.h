// The scope window, "Osciloskop": the latest input block as U(t) and I(t) in V and mA, triggered
// on the voltage's rising zero crossing, with two cursors that read the time between them and
// the phase it marks; beside it the voltage against the current, the phasors and the impedance
// triangle, and below all the block's live readings in large type. A view of the blocks the form
// hands it; the bench goes on measuring under it. It draws when a block comes (once however many
// wait) and when the user changes what it shows, never otherwise; held, it keeps its block.
// Every control takes the keyboard: Tab between them, Space holds, the arrows move the sliders.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "measure/LiveReadings.h"
#include "shell/ScopeReadings.h"
#include "vcl/CheckBox.h"
#include "vcl/Label.h"
#include "vcl/Vcl.h"

class TScopeForm : public TForm {
 public:
  explicit TScopeForm(TComponent* AOwner);
  void Retranslate() override;

  // The latest block (interleaved stereo, left the voltage) with its readings and the factors of
  // the meters it was read with; drawn soon, from a message of the window's own, unless held.
  void ShowBlock(std::span<const std::int32_t> interleavedStereo,
                 const std::optional<LiveReadings>& readings, const PointCalibration& calibration);
  // No block comes any more: the pictures and readings empty, unless held.
  void ShowNoBlock();
  // Draws everything now from the block it holds.
  void Redraw();

  // Where the cursors stand, in ms from the trigger, and the time the picture spans.
  ScopeCursors Cursors() const;
  double SpanMs() const { return trace_.spanMs; }
  const ScopeTrace& Trace() const { return trace_; }

  TImage* WaveImage;      // U(t) and I(t)
  TImage* FigureImage;    // U against I
  TImage* PhasorImage;    // the phasors
  TImage* TriangleImage;  // R, X, |Z|
  TCheckBox* HoldBox;
  TLabel* PeriodsLabel;
  TTrackBar* PeriodsBar;  // periods shown, 1 to 10
  TLabel* Cursor1Label;
  TTrackBar* Cursor1Bar;  // thousandths of the span
  TLabel* Cursor2Label;
  TTrackBar* Cursor2Bar;
  TLabel* CursorLabel;  // the time between the cursors and its phase
  TLabel* StatusLabel;  // no block, or a block whose signal is not steady
  std::array<TLabel*, kScopeReadings> ReadingNames{};
  std::array<TLabel*, kScopeReadings> ReadingValues{};

  void WndProc(TMessage& message) override;

 private:
  void BuildControls();
  void ShowPeriods();
  void ShowReadings();
  void ShowCursors();
  double ToneHz() const;

  // A block with what was read from it.
  struct Block {
    std::vector<std::int32_t> samples;
    std::optional<LiveReadings> readings;
    PointCalibration calibration;
  };
  Block latest_;  // the last one handed over
  Block shown_;   // the one drawn: the latest, or the one held
  ScopeTrace trace_;
  bool redrawPosted_ = false;
};
