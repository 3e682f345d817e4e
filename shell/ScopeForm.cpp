/*
 * Lays out the scope window and draws the blocks handed to it. ShowBlock only stores the newest
 * block in latest_ and posts kBlocksWaiting, using redrawPosted_ so at most one message waits.
 * WndProc then copies latest_ into shown_ unless Hold is checked, and calls Redraw. Redraw
 * rebuilds trace_ from shown_ and draws the four pictures, the readings and the cursor text. After
 * that, moving a cursor slider redraws only the waveforms, from the same trace_.
 */
#include "shell/ScopeForm.h"

#include <algorithm>
#include <cmath>

#include "measure/ResultColumns.h"
#include "shell/FormParts.h"

namespace {

// Posted to the window itself: blocks have come since it last drew.
constexpr UINT kBlocksWaiting = 0x0400 + 0x3D0;

// The cursors move in thousandths of the span; where they stand at first: on the trigger, and a
// quarter period after it at the periods shown at first (90° of the tone).
constexpr int kCursorSteps = 1000;
constexpr int kFirstCursorAtFirst = 0;
// A quarter period is 1/(4·P) of a span of P periods; were P 4, this would be 62 thousandths, the
// 62.5 cut by integer division.
constexpr int kSecondCursorAtFirst = kCursorSteps / (4 * kScopePeriodsAtFirst);

// The layout: the waveforms and their controls left, the three small pictures right, the
// readings along the bottom, four to a row.
constexpr int kMargin = 8;
constexpr int kWaveWidth = 620, kWaveHeight = 300;
constexpr int kRightLeft = kMargin + kWaveWidth + 12;
constexpr int kSquare = 172;
constexpr int kTriangleWidth = 2 * kSquare + 8, kTriangleHeight = 214;
// The readings start below the cursor label, which ends at 316 + 32 + 34 + 22 = 404 px, and below
// the triangle, which ends at 402 px.
constexpr int kReadingsTop = 412;
constexpr int kReadingWidth = 248, kReadingHeight = 94;
// 8 + 620 + 12 = 640 px to the right column, then 352 + 8, for 1000 px.
constexpr int kClientWidth = kRightLeft + kTriangleWidth + kMargin;
// Three rows of four hold the twelve readings: 412 + 3·94 = 694 px.
constexpr int kClientHeight = kReadingsTop + 3 * kReadingHeight;

// The readings' colours: the voltage's and the current's as in the pictures.
TColor ReadingColor(int index) {
  // The indices follow the readings' order, where 1 is the voltage and 2 the current.
  if (index == 1) return kVoltageColor;
  if (index == 2) return kCurrentColor;
  return clBlack;
}

}  // namespace

TScopeForm::TScopeForm(TComponent* AOwner) : TForm(AOwner) {
  SetClientSize(kClientWidth, kClientHeight);
  SetColor(clWindow);
  // The controls must exist before Retranslate sets their captions and draws.
  BuildControls();
  Retranslate();
}

void TScopeForm::BuildControls() {
  const auto image = [this](const char* name, int left, int top, int width, int height) {
    return Place<TImage>(this, this, name, left, top, width, height);
  };
  WaveImage = image("WaveImage", kMargin, kMargin, kWaveWidth, kWaveHeight);
  FigureImage = image("FigureImage", kRightLeft, kMargin, kSquare, kSquare);
  PhasorImage = image("PhasorImage", kRightLeft + kSquare + 8, kMargin, kSquare, kSquare);
  TriangleImage =
      image("TriangleImage", kRightLeft, kMargin + kSquare + 8, kTriangleWidth, kTriangleHeight);

  const TFont controlFont = MakeFont("Arial", 13, false, clBlack);
  const int firstRow = kMargin + kWaveHeight + 8, secondRow = firstRow + 32;
  HoldBox = Place<TCheckBox>(this, this, "HoldBox", kMargin, firstRow, 120, 24);
  HoldBox->OnClick = [this](TObject*) {
    // Checking Hold only freezes shown_; unchecking it shows the newest block at once instead of
    // waiting for the next one.
    if (HoldBox->Checked()) return;
    shown_ = latest_;
    Redraw();
  };
  PeriodsLabel = Place<TLabel>(this, this, "PeriodsLabel", 136, firstRow + 3, 122, 20);
  PeriodsBar = Place<TTrackBar>(this, this, "PeriodsBar", 260, firstRow - 2, 172, 30);
  PeriodsBar->SetRange(kFewestScopePeriods, kMostScopePeriods);
  PeriodsBar->SetPosition(kScopePeriodsAtFirst);
  PeriodsBar->OnChange = [this](TObject*) {
    ShowPeriods();
    Redraw();
  };
  StatusLabel = Place<TLabel>(this, this, "StatusLabel", 440, firstRow + 3, 188, 20);
  Cursor1Label = Place<TLabel>(this, this, "Cursor1Label", kMargin, secondRow + 3, 72, 20);
  Cursor1Bar = Place<TTrackBar>(this, this, "Cursor1Bar", 80, secondRow - 2, 230, 30);
  Cursor2Label = Place<TLabel>(this, this, "Cursor2Label", 322, secondRow + 3, 72, 20);
  Cursor2Bar = Place<TTrackBar>(this, this, "Cursor2Bar", 394, secondRow - 2, 234, 30);
  // Both cursor sliders share one handler, and Cursors() reads both positions each time.
  const std::pair<TTrackBar*, int> cursors[] = {{Cursor1Bar, kFirstCursorAtFirst},
                                                {Cursor2Bar, kSecondCursorAtFirst}};
  for (const auto& [bar, at] : cursors) {
    bar->SetRange(0, kCursorSteps);
    bar->SetPosition(at);
    bar->OnChange = [this](TObject*) {
      ShowCursors();
      // Moving a cursor changes only the waveform picture and the cursor text, so the existing
      // trace_ is redrawn without being rebuilt.
      DrawWaveforms(*WaveImage->Canvas(), trace_, ScalesOf(trace_), Cursors());
    };
  }
  CursorLabel = Place<TLabel>(this, this, "CursorLabel", kMargin, secondRow + 34, kWaveWidth, 22);
  for (TControl* control :
       {static_cast<TControl*>(HoldBox), static_cast<TControl*>(PeriodsLabel),
        static_cast<TControl*>(StatusLabel), static_cast<TControl*>(Cursor1Label),
        static_cast<TControl*>(Cursor2Label), static_cast<TControl*>(CursorLabel)})
    control->SetFont(controlFont);

  for (int i = 0; i < kScopeReadings; ++i) {
    const int left = kMargin + (i % 4) * kReadingWidth,
              top = kReadingsTop + (i / 4) * kReadingHeight;
    const String valueName = kScopeReadingNames[i];
    // The name label's control name swaps the trailing "Value" (five letters) for "Name":
    // "FrequencyValue" gives "FrequencyName".
    const String name = valueName.substr(0, valueName.size() - 5) + "Name";
    ReadingNames[i] = Place<TLabel>(this, this, name.c_str(), left, top, kReadingWidth - 8, 20);
    ReadingNames[i]->SetFont(MakeFont("Arial", 14, false, RGB(80, 80, 80)));
    ReadingValues[i] =
        Place<TLabel>(this, this, kScopeReadingNames[i], left, top + 22, kReadingWidth - 8, 44);
    ReadingValues[i]->SetFont(MakeFont("Arial", 32, true, ReadingColor(i)));
  }
}

void TScopeForm::Retranslate() {
  //: The scope window's title.
  SetCaption(tk7::Tr("Osciloskop"));
  //: Check box: the scope keeps the block it shows while new ones come.
  HoldBox->SetCaption(tk7::Tr("&Podržet"));
  Cursor1Label->SetCaption(tk7::Tr("kurzor 1"));
  Cursor2Label->SetCaption(tk7::Tr("kurzor 2"));
  // Redraw renews, in the new language, the texts that the pictures and readings carry.
  ShowPeriods();
  Redraw();
}

void TScopeForm::ShowPeriods() {
  //: Beside the slider of how many periods of the tone the scope shows.
  PeriodsLabel->SetCaption(tk7::Tr("počet period: %1", {IntToStr(PeriodsBar->Position())}));
}

void TScopeForm::ShowBlock(std::span<const std::int32_t> interleavedStereo,
                           const std::optional<LiveReadings>& readings,
                           const PointCalibration& calibration) {
  // The span only views the caller's buffer, so the samples are copied before this returns.
  latest_.samples.assign(interleavedStereo.begin(), interleavedStereo.end());
  latest_.readings = readings;
  latest_.calibration = calibration;
  // A held window still keeps latest_ current, so releasing Hold shows the newest block. While a
  // message waits, further blocks only replace latest_, so many blocks cost one redraw. If posting
  // fails, the flag stays false and the next block posts again.
  if (HoldBox->Checked() || redrawPosted_) return;
  redrawPosted_ = PostMessage(Handle(), kBlocksWaiting, 0, 0);
}

void TScopeForm::ShowNoBlock() {
  // Empty samples and no readings, with the last calibration kept.
  ShowBlock({}, std::nullopt, latest_.calibration);
}

void TScopeForm::WndProc(TMessage& message) {
  if (message.Msg != kBlocksWaiting) return TForm::WndProc(message);
  // The flag is cleared first so that a block arriving during the redraw posts a new message. Hold
  // may have been checked after the post, hence the second check.
  redrawPosted_ = false;
  if (HoldBox->Checked()) return;
  shown_ = latest_;
  Redraw();
}

double TScopeForm::ToneHz() const {
  if (!shown_.readings) return 0;
  // The measured frequency, or else the generator's; 0 when there are no readings.
  return shown_.readings->frequencyHz.value_or(shown_.readings->generatorHz);
}

ScopeCursors TScopeForm::Cursors() const {
  const double step = trace_.spanMs / kCursorSteps;
  // With a 10 ms span each step is 0.01 ms, so a slider at 250 stands at 2.5 ms.
  return {Cursor1Bar->Position() * step, Cursor2Bar->Position() * step};
}

void TScopeForm::Redraw() {
  // trace_ must be rebuilt first, because Cursors() and ShowCursors read its span.
  trace_ = TraceOf(shown_.samples, ToneHz(), PeriodsBar->Position(), shown_.calibration);
  const ScopeScales scales = ScalesOf(trace_);
  DrawWaveforms(*WaveImage->Canvas(), trace_, scales, Cursors());
  DrawVoltageAgainstCurrent(*FigureImage->Canvas(), trace_, scales);
  const auto& readings = shown_.readings;
  const std::optional<double> phase = readings ? readings->phaseDeg : std::nullopt;
  // Without a phase, the phasor picture gets no phase and an empty caption.
  DrawPhasors(*PhasorImage->Canvas(), phase, phase ? PhaseText(*phase) : String());
  DrawImpedanceTriangle(*TriangleImage->Canvas(), ImpedanceSidesOf(readings));
  ShowReadings();
  ShowCursors();
}

void TScopeForm::ShowReadings() {
  const auto texts = ScopeReadingTexts(shown_.readings);
  for (int i = 0; i < kScopeReadings; ++i) {
    ReadingNames[i]->SetCaption(texts[i].name);
    ReadingValues[i]->SetCaption(texts[i].value);
  }
  //: The scope's status: no input block has come, or the input stopped.
  if (shown_.samples.empty()) return StatusLabel->SetCaption(tk7::Tr("žádný signál"));
  const bool steady = shown_.readings && shown_.readings->steady;
  StatusLabel->SetCaption(steady ? String() : tk7::Tr(kNotSteadyNote.title));
}

void TScopeForm::ShowCursors() {
  const ScopeCursors cursors = Cursors();
  const double delta = cursors.secondMs - cursors.firstMs;
  // The difference is second minus first, so it is negative when cursor 2 stands before cursor 1.
  CursorLabel->SetCaption(CursorText(delta, CursorPhaseDeg(delta, ToneHz())));
}
