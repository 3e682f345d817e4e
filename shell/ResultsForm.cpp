/*
 * Shows the runs of a RunStore: one plot with a line per run and quantity, lists of own and
 * comparison runs, the selected run's name, note and point table, and the export and delete
 * actions. The window listens to the store, and StoreChanged mirrors each change in shown_. shown_
 * keeps, for each run, its id, summary, colour, series and the map from series points back to run
 * points. Deleting, clearing, renaming and note edits only ask the store; the window changes when
 * the store tells it back. selected_ is an index into shown_, or -1 when nothing is selected.
 */
#include "shell/ResultsForm.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "files/AtomicFile.h"
#include "render/PlotScale.h"
#include "shell/ResultsText.h"
#include "shell/RunExport.h"
#include "vcl/Clipboard.h"

namespace {

// What each check box shows: the axis it is read on, the line that draws it, whether it is
// shown when the window opens, and its value at a point (empty where the point has none).
// `leastSpan` is the change of a steady value the plot does not show as a change (below a tenth
// of the value).
struct PlottedQuantity {
  const char* caption;
  const char* axisTitle;
  TAxisSide side;
  TLineStyle style;
  bool shownAtStart;
  double leastSpan;
  // Returns the quantity at a point, or nothing where the point lacks it; DrawRun then leaves that
  // point off the line, unless the point is a gap.
  std::optional<double> (*value)(const ResultPoint& point);
};

// Indexed by quantity number, in step with axes_, QuantityBoxes and each shown run's series and
// pointOf arrays. Captions and axis titles marked TrNoop are translated where they are shown.
constexpr std::array<PlottedQuantity, TResultsForm::kQuantities> kPlottedQuantitys{{
    {"|Z|", "|Z| [Ω]", TAxisSide::asLeft, TLineStyle::lsSolid, true, 0.1,
     [](const ResultPoint& p) { return p.impedanceOhm; }},
    {tk7::TrNoop("fáze"), tk7::TrNoop("fáze [°]"), TAxisSide::asRight, TLineStyle::lsDash, true, 10,
     [](const ResultPoint& p) { return p.phaseDeg; }},
    {"U", "U [V]", TAxisSide::asLeft, TLineStyle::lsDot, false, 0.01,
     [](const ResultPoint& p) { return p.voltageV; }},
    {"I", "I [mA]", TAxisSide::asRight, TLineStyle::lsDashDot, false, 0.01,
     [](const ResultPoint& p) { return p.currentMa; }},
}};

// The legend draws a quantity's line style in this colour, runs being told apart by theirs.
constexpr TColor kStyleColor = RGB(64, 64, 64);

// One colour per run, in the order runs are added, told apart on white and from each other.
constexpr TColor kRunColors[] = {RGB(31, 119, 180),  RGB(214, 39, 40),   RGB(44, 160, 44),
                                 RGB(255, 127, 14),  RGB(148, 103, 189), RGB(140, 86, 75),
                                 RGB(227, 119, 194), RGB(23, 190, 207)};

// A run of more points is drawn as lines only: dots would merge into a thick band.
constexpr std::size_t kMostDotsShown = 60;

// The layout: the plot, its texts and the experiment's notes on the left; the runs, the
// comparison runs, the actions, the selected run's name and note and its table on the right. The
// window takes its full size where the screen has room and shrinks to the screen elsewhere; the
// plot gives up what the screen lacks.
constexpr int kMargin = 8;
// The side column takes 37% of the client width within these bounds. At the full 436 it holds
// three buttons a row and wider number columns.
constexpr int kFullSideWidth = 436, kLeastSideWidth = 300;
constexpr int kButtonHeight = 26, kButtonGap = 5;
constexpr int kTextHeight = 22;
constexpr int kNotesHeight = 18 + 64;  // the notes' title and box
// The check boxes, four texts and the notes.
constexpr int kBelowChart = 6 + 20 + 6 + 4 * (kTextHeight + 4) + kNotesHeight;
// Heights of the own-run list and the comparison list, stacked at the top of the side column.
constexpr int kRunGridHeight = 112, kReferenceGridHeight = 64;
constexpr int kRunLabelWidth = 76;     // "Poznámka:" beside the run's note
constexpr int kPointColumnWidth = 58;  // the widest number of the table
constexpr int kTitleMargins = 10;      // what the table's header leaves beside a column title
constexpr int kClientWidth = 1180, kClientHeight = 720;
constexpr int kLeastClientWidth = 640, kLeastClientHeight = 480;
// What a window manager's frame and title bar take, at most, around the client area.
constexpr int kFrameWidth = 16, kFrameHeight = 48;

// Runs of another experiment are drawn thin and dashed, whatever they show.
constexpr int kReferenceLineWidth = 1;

}  // namespace

// The run lists' column titles.
constexpr const char* kRunTitles[] = {tk7::TrNoop("běh"), tk7::TrNoop("bodů"),
                                      tk7::TrNoop("od [Hz]"), tk7::TrNoop("do [Hz]")};
// The same columns as kRunTitles, under a first title that names the comparison runs.
constexpr const char* kReferenceTitles[] = {tk7::TrNoop("srovnání"), tk7::TrNoop("bodů"),
                                            tk7::TrNoop("od [Hz]"), tk7::TrNoop("do [Hz]")};

// The client area is the work area less the frame, clamped between the least and the full size,
// then centred. On a 1366×728 work area the width clamps to 1180 and the height to 680, and the
// left edge lands 85 pixels in. Controls are built before ShowAll fills them, the store is
// listened to only once the window holds its runs, and Retranslate runs last to give every control
// its text.
TResultsForm::TResultsForm(TComponent* AOwner, RunStore& runs) : TForm(AOwner), runs_(runs) {
  const TRect area = WorkArea();
  const int width = std::clamp(area.Width - kFrameWidth, kLeastClientWidth, kClientWidth);
  const int height = std::clamp(area.Height - kFrameHeight, kLeastClientHeight, kClientHeight);
  SetClientSize(width, height);
  MoveOnScreen(area.Left + std::max(0, (area.Width - width - kFrameWidth) / 2),
               area.Top + std::max(0, (area.Height - height - kFrameHeight) / 2));
  BuildControls(width, height);
  ShowAll();
  runs_.Listen(this, [this](const RunStore::Event& event) { StoreChanged(event); });
  Retranslate();
}

TResultsForm::~TResultsForm() {
  // Stops the store from calling the window's handler once the window is gone.
  runs_.Unlisten(this);
}

void TResultsForm::SetExperimentName(const String& name) {
  experimentName_ = name;
  ShowCaption();
}

void TResultsForm::ShowCaption() {
  const String caption = tk7::Tr("Výsledky měření");
  // An empty experiment name leaves the bare title.
  SetCaption(experimentName_.empty() ? caption : caption + " – " + experimentName_);
}

void TResultsForm::Retranslate() {
  ShowCaption();
  // Each text is translated again through Tr, so calling this after a language change shows every
  // title, caption and list in the new language.
  for (int q = 0; q < kQuantities; ++q) {
    axes_[q]->SetTitle(tk7::Tr(kPlottedQuantitys[q].axisTitle));
    QuantityBoxes[q]->SetCaption(tk7::Tr(kPlottedQuantitys[q].caption));
  }
  for (int col = 0; col < 4; ++col) {
    RunGrid->SetCells(col, 0, tk7::Tr(kRunTitles[col]));
    ReferenceGrid->SetCells(col, 0, tk7::Tr(kReferenceTitles[col]));
  }
  // A column is as wide as its title needs, and never narrower than the numbers need.
  const auto header = PointTableHeader();
  // A title 70 pixels wide gives a column of 80; a title 40 wide keeps the 58 that a number needs.
  for (std::size_t col = 0; col < header.size(); ++col) {
    const auto column = static_cast<int>(col);
    PointGrid->SetCells(column, 0, header[col]);
    PointGrid->SetColWidth(
        column, std::max(kPointColumnWidth, PointGrid->TextWidth(header[col]) + kTitleMargins));
  }
  //: Buttons 142 pixels wide.
  ExportCsvButton->SetCaption(tk7::Tr("Export CSV"));
  ExportPngButton->SetCaption(tk7::Tr("Export PNG"));
  ExportSvgButton->SetCaption(tk7::Tr("Export SVG"));
  CopyButton->SetCaption(tk7::Tr("Kopírovat tabulku"));
  DeleteRunButton->SetCaption(tk7::Tr("Smazat běh"));
  ClearButton->SetCaption(tk7::Tr("Smazat vše"));
  AddReferenceButton->SetCaption(tk7::Tr("Přidat srovnání…"));
  ReportButton->SetCaption(tk7::Tr("Protokol PDF…"));
  NotesLabel->SetCaption(tk7::Tr("Poznámky k experimentu:"));
  //: Labels 76 pixels wide, before the selected run's name and note.
  RunNameLabel->SetCaption(tk7::Tr("Název:"));
  RunNoteLabel->SetCaption(tk7::Tr("Poznámka:"));
  // Series titles carry the translated quantity caption, so every run's titles are rebuilt.
  for (const ShownRun& shown : shown_) NameSeries(shown);
  // The readout was written in the old language; it stays empty until the pointer next hovers a
  // point.
  ReadoutPanel->SetCaption("");
  ShowRunList();
  ShowSelected();
}

void TResultsForm::BuildControls(int width, int height) {
  // At width 1180 this gives 436 and the full layout; at 1000 it gives 370; at 640 the 236 is
  // raised to 300.
  const int sideWidth = std::clamp(width * 37 / 100, kLeastSideWidth, kFullSideWidth);
  const int sideLeft = width - kMargin - sideWidth;
  // The plot takes what the side column leaves: at width 1180, sideLeft is 736 and the plot is 720
  // pixels wide.
  const int chartWidth = sideLeft - 2 * kMargin;
  // kBelowChart is 218, so at height 720 the plot is 486 pixels tall and the check boxes start 6
  // pixels under it.
  const int chartHeight = height - 2 * kMargin - kBelowChart;
  Chart1 = Own<TChart>();
  Chart1->SetParent(this);
  Chart1->SetBounds(kMargin, kMargin, chartWidth, chartHeight);
  Chart1->AddAxis(TAxisSide::asBottom, "f [Hz]", true);  // symbols alike in every language
  Chart1->OnHover = [this](TChartSeries* series, int index) { Chart1Hover(series, index); };

  int boxLeft = kMargin;
  const int boxTop = kMargin + chartHeight + 6;
  for (int q = 0; q < kQuantities; ++q) {
    const PlottedQuantity& plotted = kPlottedQuantitys[q];
    // One axis per quantity, left untitled here; Retranslate gives it its title.
    axes_[q] = Chart1->AddAxis(plotted.side, {}, false);
    axes_[q]->SetVisible(plotted.shownAtStart);
    axes_[q]->SetGridVisible(plotted.side == TAxisSide::asLeft);  // one grid across the plot
    TCheckBox* box = Own<TCheckBox>();
    box->SetParent(this);
    box->SetBounds(boxLeft, boxTop, 70, 20);
    box->SetChecked(plotted.shownAtStart);
    box->OnClick = [this](TObject* sender) { QuantityBoxClick(sender); };
    QuantityBoxes[q] = box;
    boxLeft += 76;
  }

  // The readout, marker, fit and status panels stack under the check boxes across the plot's
  // width, each 26 pixels below the last.
  TPanel** texts[] = {&ReadoutPanel, &MarkerPanel, &FitPanel, &StatusPanel};
  int textTop = boxTop + 26;
  for (TPanel** text : texts) {
    *text = Own<TPanel>();
    (*text)->SetParent(this);
    (*text)->SetBounds(kMargin, textTop, chartWidth, kTextHeight);
    (*text)->SetBevelOuter(TBevelCut::bvNone);
    (*text)->SetAlignment(TAlignment::taLeftJustify);
    (*text)->SetCaption("");
    textTop += kTextHeight + 4;
  }
  NotesLabel = Own<TLabel>();
  NotesLabel->SetParent(this);
  NotesLabel->SetBounds(kMargin, textTop, chartWidth, 18);
  NotesMemo = Own<TMemo>();
  NotesMemo->SetParent(this);
  // The notes box takes whatever height is left down to the bottom margin.
  NotesMemo->SetBounds(kMargin, textTop + 18, chartWidth, height - textTop - 18 - kMargin);
  NotesMemo->SetText(runs_.Notes());
  NotesMemo->OnChange = [this](TObject* sender) { NotesMemoChange(sender); };

  // The three number columns are 80 wide in the full side column and 60 wide in a narrower one.
  const int numberWidth = sideWidth >= kFullSideWidth ? 80 : 60;
  const auto addGrid = [&](int top, int gridHeight, const char* const(&titles)[4]) {
    TStringGrid* grid = Own<TStringGrid>();
    grid->SetParent(this);
    grid->SetBounds(sideLeft, top, sideWidth, gridHeight);
    grid->SetColCount(static_cast<int>(std::size(titles)));
    // The name column takes the rest, leaving 36 pixels for the row numbers and borders: at the
    // full 436 it is 436 − 240 − 36 = 160.
    grid->SetColWidth(0, sideWidth - 3 * numberWidth - 36);  // the rest beside the row numbers
    for (int col = 1; col < 4; ++col) grid->SetColWidth(col, numberWidth);
    grid->SetMultiSelect(true);
    return grid;
  };
  RunGrid = addGrid(kMargin, kRunGridHeight, kRunTitles);
  RunGrid->OnSelectCell = [this](TObject* sender) { RunGridSelectCell(sender); };
  const int referencesTop = kMargin + kRunGridHeight + 4;
  ReferenceGrid = addGrid(referencesTop, kReferenceGridHeight, kReferenceTitles);
  ReferenceGrid->OnSelectCell = [this](TObject* sender) { ReferenceGridSelectCell(sender); };

  // Three buttons a row at the full width, two on a narrower screen.
  const int columns = sideWidth >= kFullSideWidth ? 3 : 2;
  // At 436 with three columns each button is (436 − 10) / 3 = 142 wide; at 300 with two columns it
  // is (300 − 5) / 2 = 147.
  const int buttonWidth = (sideWidth - (columns - 1) * kButtonGap) / columns;
  TButton** buttons[] = {&ExportCsvButton, &ExportPngButton, &ExportSvgButton,    &CopyButton,
                         &DeleteRunButton, &ClearButton,     &AddReferenceButton, &ReportButton};
  // The member functions are listed in the same order as buttons, so button i gets clicks[i].
  void (TResultsForm::*clicks[])(TObject*) = {
      &TResultsForm::ExportCsvButtonClick,    &TResultsForm::ExportPngButtonClick,
      &TResultsForm::ExportSvgButtonClick,    &TResultsForm::CopyButtonClick,
      &TResultsForm::DeleteRunButtonClick,    &TResultsForm::ClearButtonClick,
      &TResultsForm::AddReferenceButtonClick, &TResultsForm::ReportButtonClick};
  constexpr int kButtons = static_cast<int>(std::size(buttons));
  const int buttonsTop = referencesTop + kReferenceGridHeight + 6;
  for (int i = 0; i < kButtons; ++i) {
    TButton* button = Own<TButton>();
    button->SetParent(this);
    // Buttons fill rows left to right: with three columns, the fourth button, CopyButton at i = 3,
    // starts the second row.
    button->SetBounds(sideLeft + i % columns * (buttonWidth + kButtonGap),
                      buttonsTop + i / columns * (kButtonHeight + 6), buttonWidth, kButtonHeight);
    button->OnClick = [this, click = clicks[i]](TObject* sender) { (this->*click)(sender); };
    *buttons[i] = button;
  }

  const auto addRunText = [&](int top, TLabel*& label, TEdit*& edit) {
    label = Own<TLabel>();
    label->SetParent(this);
    label->SetBounds(sideLeft, top + 3, kRunLabelWidth, kTextHeight - 3);
    edit = Own<TEdit>();
    edit->SetParent(this);
    edit->SetBounds(sideLeft + kRunLabelWidth, top, sideWidth - kRunLabelWidth, kTextHeight);
  };
  // Rows are rounded up: eight buttons make three rows of three, or four rows of two.
  const int buttonRows = (kButtons + columns - 1) / columns;
  const int nameTop = buttonsTop + buttonRows * (kButtonHeight + 6) + 2;
  addRunText(nameTop, RunNameLabel, RunNameEdit);
  addRunText(nameTop + kTextHeight + 4, RunNoteLabel, RunNoteEdit);
  RunNameEdit->OnChange = [this](TObject* sender) { RunNameEditChange(sender); };
  RunNoteEdit->OnChange = [this](TObject* sender) { RunNoteEditChange(sender); };

  PointGrid = Own<TStringGrid>();
  PointGrid->SetParent(this);
  // The point table starts under the name and note rows and takes the rest of the side column's
  // height.
  const int gridTop = nameTop + 2 * (kTextHeight + 4) + 4;
  PointGrid->SetBounds(sideLeft, gridTop, sideWidth, height - gridTop - kMargin);
  PointGrid->SetColCount(static_cast<int>(PointTableHeader().size()));

  SaveDialog1 = Own<TSaveDialog>();
  OpenDialog1 = Own<TOpenDialog>();
}

// ------------------------------------------------------------------------- runs

const SweepRun& TResultsForm::Run(int index) const {
  return EntryOf(shown_.at(index)).run;
}

String TResultsForm::RunName(int index) const {
  return RunDisplayName(EntryOf(shown_.at(index)));
}

bool TResultsForm::IsReference(int index) const {
  return EntryOf(shown_.at(index)).reference;
}

const RunStore::Entry& TResultsForm::EntryOf(const ShownRun& shown) const {
  // Every shown run is looked up by its id in the store, so its points, name, note and reference
  // flag are read from the store and not kept here.
  return *runs_.Find(shown.id);
}

// A linear search by id. It returns -1 for a run the window does not show, and StoreChanged checks
// for that before using the index.
int TResultsForm::IndexOf(int id) const {
  for (int i = 0; i < RunCount(); ++i)
    if (shown_[i].id == id) return i;
  return -1;
}

void TResultsForm::StoreChanged(const RunStore::Event& event) {
  using Change = RunStore::Change;
  // Cleared and NotesChanged carry no run, so they are handled before any run index is looked up.
  if (event.change == Change::Cleared) return ShowAll();
  if (event.change == Change::NotesChanged) return NotesMemo->SetText(runs_.Notes());
  const int index = IndexOf(event.id);
  switch (event.change) {
    case Change::Added:
      // A run just added is not in shown_ yet, so its entry is found in the store and its index is
      // not used.
      if (const RunStore::Entry* entry = runs_.Find(event.id)) ShowRun(*entry);
      break;
    case Change::PointAdded:
      if (index >= 0) ShowNewPoint(shown_[index]);
      break;
    case Change::Removed:
      if (index >= 0) ForgetRun(index);
      break;
    // These are answered by renaming the run's series and redoing the lists and the selected run's
    // texts; the run's lines are not drawn again.
    case Change::Ended:
    case Change::Renamed:
    case Change::Noted:
      if (index >= 0) {
        NameSeries(shown_[index]);
        ShowRunList();
        ShowSelected();
      }
      break;
    case Change::Cleared:
    case Change::NotesChanged:
      break;  // told above
  }
}

// Every run of the store, each drawn once and the lists and the table made once: an experiment
// reopened may hold a hundred runs.
void TResultsForm::ShowAll() {
  // The colour count restarts, so a refilled store gets its colours from the first one again.
  ForgetAll();
  colorsUsed_ = 0;
  for (const RunStore::Entry& entry : runs_.Entries()) AddShown(entry);
  // The last run is selected, or none (-1) when the store is empty.
  selected_ = RunCount() - 1;
  NotesMemo->SetText(runs_.Notes());
  ShowRunList();
  ShowSelected();
}

// Draws a run of the store in the next colour.
void TResultsForm::AddShown(const RunStore::Entry& entry) {
  // Colours cycle through the eight in kRunColors, so the ninth run drawn gets the first colour
  // again.
  ShownRun shown{.id = entry.id,
                 .summary = Summarize(entry.run),
                 .color = kRunColors[colorsUsed_++ % std::size(kRunColors)],
                 .series = {},
                 .pointOf = {}};
  // The run is drawn before it is stored, since DrawRun fills its series and pointOf; the move
  // then keeps them.
  DrawRun(shown);
  shown_.push_back(std::move(shown));
}

// Draws a run added to the store and selects it.
void TResultsForm::ShowRun(const RunStore::Entry& entry) {
  AddShown(entry);
  selected_ = RunCount() - 1;
  ShowRunList();
  ShowSelected();
}

// A run's new point: its lines and summary are drawn again, and its row and table follow.
void TResultsForm::ShowNewPoint(ShownRun& shown) {
  // The old lines go and pointOf is emptied, because DrawRun appends to it. The summary is then
  // worked out again from the store's points.
  for (TChartSeries* series : shown.series) Chart1->DeleteSeries(series);
  shown.pointOf = {};
  shown.summary = Summarize(EntryOf(shown).run);
  DrawRun(shown);
  ShowRunList();
  // Only the selected run's texts and table show its points; for any other run, only the plot is
  // redrawn.
  if (&shown == &shown_[static_cast<std::size_t>(selected_)])
    ShowSelected();
  else
    ShowPlot();
}

void TResultsForm::DrawRun(ShownRun& shown) {
  const RunStore::Entry& entry = EntryOf(shown);
  const SweepRun& run = entry.run;
  for (int q = 0; q < kQuantities; ++q) {
    std::vector<TChartPoint> points;
    // pointOf[q] maps each point of the series back to its place in run.points. Take point 0 with
    // a phase, point 1 not Measured() and with no phase, and point 2 Measured() without a phase.
    // The phase series then holds points 0 and 1, pointOf[q] is {0, 1}, and point 2 is left out.
    for (std::size_t i = 0; i < run.points.size(); ++i) {
      const ResultPoint& point = run.points[i];
      if (const auto value = kPlottedQuantitys[q].value(point)) {
        points.push_back({point.frequencyHz, *value});
        shown.pointOf[q].push_back(static_cast<int>(i));
      } else if (!point.Measured()) {
        points.push_back({point.frequencyHz, std::nan("")});  // the line breaks at a gap
        shown.pointOf[q].push_back(static_cast<int>(i));
      }
    }
    TChartSeries* series = Chart1->AddSeries(axes_[q], {}, shown.color);
    // Comparison runs draw every quantity dashed and at the thin width, whatever the quantity's
    // own style.
    series->SetLineStyle(entry.reference ? TLineStyle::lsDash : kPlottedQuantitys[q].style);
    if (entry.reference) series->SetLineWidth(kReferenceLineWidth);
    series->SetPointsShown(run.points.size() <= kMostDotsShown);
    // A new series follows its quantity's check box, just as QuantityBoxClick sets the existing
    // ones.
    series->SetVisible(QuantityBoxes[q]->Checked());
    series->SetPoints(std::move(points));
    shown.series[q] = series;
  }
  NameSeries(shown);
}

void TResultsForm::NameSeries(const ShownRun& shown) {
  const String name = RunDisplayName(EntryOf(shown));
  for (int q = 0; q < kQuantities; ++q)
    shown.series[q]->SetTitle(name + " " + tk7::Tr(kPlottedQuantitys[q].caption));
}

void TResultsForm::SelectRun(int index) {
  // -1 is accepted and clears the selection; choosing the run already selected does nothing.
  if (index < -1 || index >= RunCount() || index == selected_) return;
  selected_ = index;
  ShowRunList();
  ShowSelected();
}

void TResultsForm::DeleteRun(int index) {
  if (index < 0 || index >= RunCount()) return;
  // Only the store is asked. The window changes when the store's Removed event reaches
  // StoreChanged and ForgetRun.
  runs_.Remove(shown_[static_cast<std::size_t>(index)].id);
}

void TResultsForm::ClearRuns() {
  // In the same way, the store's Cleared event redraws the window through ShowAll.
  runs_.Clear();
}

void TResultsForm::ForgetRun(int index) {
  for (TChartSeries* series : shown_[static_cast<std::size_t>(index)].series)
    Chart1->DeleteSeries(series);
  shown_.erase(shown_.begin() + index);
  // Removing the last run moves the selection to the new last one, or to -1 when no runs remain.
  if (selected_ >= RunCount()) selected_ = RunCount() - 1;
  ReadoutPanel->SetCaption("");
  ShowRunList();
  ShowSelected();
}

void TResultsForm::ForgetAll() {
  Chart1->ClearSeries();
  shown_.clear();
  selected_ = -1;
  ReadoutPanel->SetCaption("");
  StatusPanel->SetCaption("");
}

std::vector<int> TResultsForm::ListedRuns(bool references) const {
  // Holds the indexes into shown_ of the own runs, or of the comparison runs, in shown_ order; a
  // list's row r + 1 is listed[r].
  std::vector<int> listed;
  for (int i = 0; i < RunCount(); ++i)
    if (IsReference(i) == references) listed.push_back(i);
  return listed;
}

// Each list shows its runs in their colours, the selected run's row chosen in its list.
void TResultsForm::ShowRunList() {
  for (const bool references : {false, true}) {
    TStringGrid* grid = references ? ReferenceGrid : RunGrid;
    const std::vector<int> listed = ListedRuns(references);
    std::vector<std::vector<String>> rows;
    for (const int i : listed) {
      const auto& points = Run(i).points;
      // Each row holds the name, the number of points, and the first and last frequency; a run
      // with no points yet leaves both frequencies blank.
      rows.push_back({RunName(i), IntToStr(static_cast<std::int64_t>(points.size())),
                      points.empty() ? "" : FormatHertz(points.front().frequencyHz),
                      points.empty() ? "" : FormatHertz(points.back().frequencyHz)});
    }
    grid->SetRows(std::move(rows));
    int row = -1;
    for (std::size_t r = 0; r < listed.size(); ++r) {
      // Rows are numbered from 1, with row 0 being the titles, and each row is tinted in its run's
      // line colour.
      grid->SetRowColor(static_cast<int>(r) + 1, shown_[static_cast<std::size_t>(listed[r])].color);
      if (listed[r] == selected_) row = static_cast<int>(r) + 1;
    }
    // A list that does not hold the selected run is left at row -1, so only one list shows a
    // selection.
    grid->SetRow(row);
  }
}

// Set only when they differ: the edit being typed into keeps its cursor.
void TResultsForm::ShowRunTexts() {
  // Comparison runs are shown read-only; with nothing selected, both edits are empty and disabled.
  const bool own = selected_ >= 0 && !IsReference(selected_);
  const SweepRun* run = selected_ >= 0 ? &Run(selected_) : nullptr;
  const String name = run != nullptr ? run->name : "", note = run != nullptr ? run->note : "";
  if (RunNameEdit->Text() != name) RunNameEdit->SetText(name);
  if (RunNoteEdit->Text() != note) RunNoteEdit->SetText(note);
  RunNameEdit->SetEnabled(own);
  RunNoteEdit->SetEnabled(own);
}

// The selected run's markers, texts and table, on the plot as it now is.
void TResultsForm::ShowSelected() {
  std::vector<std::vector<String>> rows;
  ShowPlot();
  if (selected_ < 0) {
    MarkerPanel->SetCaption("");
    // The text saying nothing was measured shows only when there are no runs at all, not when runs
    // exist but none is selected.
    FitPanel->SetCaption(RunCount() == 0 ? tk7::Tr("Zatím žádné měření.") : "");
  } else {
    const RunSummary& summary = shown_[static_cast<std::size_t>(selected_)].summary;
    MarkerPanel->SetCaption(RunName(selected_) + ": " + MarkerText(summary));
    // The fit text is followed, in brackets, by the response setup the run was measured with.
    FitPanel->SetCaption(FitText(summary.fit) + "   (" + ResponseText(Run(selected_).setup) + ")");
    for (const ResultPoint& point : Run(selected_).points) rows.push_back(PointTableRow(point));
  }
  PointGrid->SetRows(std::move(rows));
  ShowRunTexts();
  EnableActions();
}

// The axes ranged to the visible data, the legend, and the selected run's markers with their
// labels clear of the curves.
void TResultsForm::ShowPlot() {
  RangeAxes();
  ShowLegend();
  Chart1->ClearMarkers();
  // Markers sit on the impedance axis, so none are drawn while |Z| is hidden or nothing is
  // selected.
  if (selected_ < 0 || !QuantityBoxes[qImpedance]->Checked()) return;
  const ShownRun& shown = shown_[static_cast<std::size_t>(selected_)];
  const RunSummary& summary = shown.summary;
  TChartAxis* impedance = axes_[qImpedance];
  // A resonance gets one marker. Without one, a run gets a minimum and a maximum marker, and only
  // when both are known.
  if (summary.resonance) {
    Chart1->AddMarker(impedance, summary.resonance->frequencyHz, summary.resonance->impedanceOhm,
                      tk7::Tr("rezonance %1 Hz", {FormatHertz(summary.resonance->frequencyHz)}),
                      shown.color);
  } else if (summary.minimum && summary.maximum) {
    Chart1->AddMarker(impedance, summary.minimum->frequencyHz, summary.minimum->impedanceOhm,
                      tk7::Tr("min %1 Hz", {FormatHertz(summary.minimum->frequencyHz)}),
                      shown.color);
    Chart1->AddMarker(impedance, summary.maximum->frequencyHz, summary.maximum->impedanceOhm,
                      tk7::Tr("max %1 Hz", {FormatHertz(summary.maximum->frequencyHz)}),
                      shown.color);
  }
  // Labels are placed last, once every marker and the ranged axes are in place.
  PlaceMarkerLabels();
}

namespace {

AxisScale ScaleOf(TResultsForm::Quantity quantity, double low, double high) {
  // |Z| has its own scale. Every other quantity is linear, with a span at least what LeastSpan
  // makes of the quantity's leastSpan, so a steady value does not show its noise as a change.
  if (quantity == TResultsForm::qImpedance) return ImpedanceScale(low, high);
  return LinearScale(low, high, LeastSpan(low, high, kPlottedQuantitys[quantity].leastSpan));
}

void ApplyScale(TChartAxis* axis, const AxisScale& scale) {
  std::vector<TChartTick> ticks;
  for (const AxisTick& tick : scale.ticks) ticks.push_back({tick.value, tick.label});
  axis->SetTicks(scale.minimum, scale.maximum, scale.logarithmic, ticks);
}

}  // namespace

// Every quantity has one axis, shared by the runs and ranged to all their values of it; the
// frequency axis to the frequencies of the quantities shown.
void TResultsForm::RangeAxes() {
  // With infinite starting values, a quantity with no values leaves low above high and gets a
  // plain 0-to-1 axis.
  constexpr double kNone = std::numeric_limits<double>::infinity();
  double lowHertz = kNone, highHertz = -kNone;
  for (int q = 0; q < kQuantities; ++q) {
    double low = kNone, high = -kNone;
    for (const ShownRun& shown : shown_)
      for (const TChartPoint& point : shown.series[q]->Points()) {
        // The NaN points that break a line at a gap take no part in the ranges.
        if (std::isnan(point.Y)) continue;
        low = std::min(low, point.Y);
        high = std::max(high, point.Y);
        // A hidden quantity still ranges its own axis, but only shown quantities widen the
        // frequency range.
        if (!QuantityBoxes[q]->Checked()) continue;
        lowHertz = std::min(lowHertz, point.X);
        highHertz = std::max(highHertz, point.X);
      }
    ApplyScale(axes_[q],
               low <= high ? ScaleOf(static_cast<Quantity>(q), low, high) : LinearScale(0, 1, 0));
  }
  // With no shown values, the frequency axis runs from 20 to 1000 Hz.
  ApplyScale(Chart1->BottomAxis(),
             lowHertz <= highHertz ? LogScale(lowHertz, highHertz) : LogScale(20, 1000));
}

// The runs by colour, then the line of each quantity shown.
void TResultsForm::ShowLegend() {
  std::vector<TChartLegendItem> items;
  for (int i = 0; i < RunCount(); ++i)
    items.push_back({RunName(i), shown_[static_cast<std::size_t>(i)].color, TLineStyle::lsSolid});
  // The quantity entries are added only when there is a run to draw them.
  if (RunCount() > 0)
    for (int q = 0; q < kQuantities; ++q)
      if (QuantityBoxes[q]->Checked())
        items.push_back(
            {tk7::Tr(kPlottedQuantitys[q].caption), kStyleColor, kPlottedQuantitys[q].style});
  Chart1->SetLegend(items);
}

// Each marker's label beside its dot where it crosses the fewest curves and no other label.
void TResultsForm::PlaceMarkerLabels() {
  const TRect area = Chart1->PlotRect();
  // PlaceLabel's rectangle takes right and bottom edges where the chart gives a width and a
  // height.
  const PlotRect plot{static_cast<double>(area.Left), static_cast<double>(area.Top),
                      static_cast<double>(area.Left + area.Width),
                      static_cast<double>(area.Top + area.Height)};
  std::vector<std::vector<PlotPoint>> curves;
  for (const ShownRun& shown : shown_)
    for (int q = 0; q < kQuantities; ++q) {
      if (!QuantityBoxes[q]->Checked()) continue;
      curves.emplace_back();
      // Each shown line is turned into pixels. A point with no finite pixel, such as a gap's NaN,
      // ends the current curve, and the next finite point starts a new one.
      for (const TChartPoint& point : shown.series[q]->Points()) {
        const TChartPoint at = Chart1->PixelOf(axes_[q], point.X, point.Y);
        if (std::isfinite(at.X) && std::isfinite(at.Y))
          curves.back().push_back({at.X, at.Y});
        else if (!curves.back().empty())
          curves.emplace_back();  // the line breaks here
      }
    }
  std::vector<PlotRect> taken;
  // Labels are placed in marker order, and each placed label's rectangle joins taken, so later
  // labels avoid it.
  for (int m = 0; m < Chart1->MarkerCount(); ++m) {
    const TChartPoint dot = Chart1->MarkerDot(m);
    const TRect label = Chart1->MarkerLabelRect(m);
    const PlotPoint at = PlaceLabel({dot.X, dot.Y}, label.Width, label.Height, plot, curves, taken);
    Chart1->MoveMarkerLabel(m, at.x - dot.X, at.y - dot.Y);
    taken.push_back({at.x, at.y, at.x + label.Width, at.y + label.Height});
  }
}

void TResultsForm::EnableActions() {
  // Exporting CSV, copying and deleting act on the selected run; the pictures, clearing and the
  // report need only some run to exist.
  const bool selected = selected_ >= 0;
  for (TButton* button : {ExportCsvButton, CopyButton, DeleteRunButton})
    button->SetEnabled(selected);
  for (TButton* button : {ExportPngButton, ExportSvgButton, ClearButton, ReportButton})
    button->SetEnabled(RunCount() > 0);
}

// ------------------------------------------------------------------------- actions

std::optional<String> TResultsForm::ExportCsv(int run, const String& path) const {
  // The message comes back as the error, as every failed export's message does.
  if (run < 0 || run >= RunCount()) return tk7::Tr("Není vybrán žádný běh.");
  return ExportRunCsv(Run(run), path);
}

// The plot as the window shows it, under a title that says what it shows.
String TResultsForm::PictureBytes(bool svg) const {
  String title = tk7::Tr("Výsledky měření");
  // The title is set only for the export and cleared afterwards, so the window's own plot never
  // shows it.
  if (selected_ >= 0) title += " – " + RunName(selected_) + ": " + FitPanel->Caption();
  Chart1->SetTitle(title);
  const String bytes = svg ? Chart1->SvgBytes() : Chart1->PngBytes();
  Chart1->SetTitle("");
  return bytes;
}

std::optional<String> TResultsForm::ExportPng(const String& path) const {
  if (const auto error = WriteFileAtomically(path, PictureBytes(false)))
    return tk7::Tr("Obrázek se nepodařilo uložit: %1", {*error});
  return std::nullopt;
}

std::optional<String> TResultsForm::ExportSvg(const String& path) const {
  if (const auto error = WriteFileAtomically(path, PictureBytes(true)))
    return tk7::Tr("Obrázek se nepodařilo uložit: %1", {*error});
  return std::nullopt;
}

String TResultsForm::TableText() const {
  std::vector<std::vector<String>> rows;
  // Row 0 holds the column titles, so the copied text starts with the header.
  for (int row = 0; row < PointGrid->RowCount(); ++row) {
    std::vector<String>& cells = rows.emplace_back();
    for (int col = 0; col < PointGrid->ColCount(); ++col)
      cells.push_back(PointGrid->Cells(col, row));
  }
  return TabSeparated(rows);
}

void TResultsForm::SaveThroughDialog(
    const char* title, const char* filter, const char* extension,
    const std::function<std::optional<String>(const String&)>& save) {
  // The title is translated here, so callers pass it untranslated; the filter and the extension
  // are used as given.
  SaveDialog1->Title = tk7::Tr(title);
  SaveDialog1->Filter = filter;
  SaveDialog1->DefaultExt = extension;
  SaveDialog1->FileName = "";
  if (!SaveDialog1->Execute()) return;
  // A failed save clears the status line and shows the error in a box; a successful one names the
  // file saved.
  if (const auto error = save(SaveDialog1->FileName)) {
    StatusPanel->SetCaption("");
    Application->ShowException(*error);
  } else {
    StatusPanel->SetCaption(tk7::Tr("Uloženo do %1", {SaveDialog1->FileName}));
  }
}

void TResultsForm::ExportCsvButtonClick(TObject*) {
  SaveThroughDialog("Export CSV", "CSV (*.csv)|*.csv", "csv",
                    [this](const String& path) { return ExportCsv(selected_, path); });
}

void TResultsForm::ExportPngButtonClick(TObject*) {
  SaveThroughDialog("Export PNG", "PNG (*.png)|*.png", "png",
                    [this](const String& path) { return ExportPng(path); });
}

void TResultsForm::ExportSvgButtonClick(TObject*) {
  SaveThroughDialog("Export SVG", "SVG (*.svg)|*.svg", "svg",
                    [this](const String& path) { return ExportSvg(path); });
}

void TResultsForm::CopyButtonClick(TObject*) {
  Clipboard()->SetAsText(TableText());
}

void TResultsForm::DeleteRunButtonClick(TObject*) {
  if (selected_ < 0) return;
  if (Application->Confirm(tk7::Tr("Smazat běh „%1“ i s jeho body?", {RunName(selected_)}),
                           tk7::Tr("Smazat"), tk7::Tr("Ponechat")))
    DeleteRun(selected_);
}

void TResultsForm::ClearButtonClick(TObject*) {
  if (Application->Confirm(
          tk7::Tr("Smazat všechny běhy (%1) i s jejich body?", {IntToStr(RunCount())}),
          tk7::Tr("Smazat vše"), tk7::Tr("Ponechat")))
    ClearRuns();
}

void TResultsForm::QuantityBoxClick(TObject* Sender) {
  for (int q = 0; q < kQuantities; ++q) {
    // Only the box that was clicked changes, along with its axis and its series in every run.
    if (QuantityBoxes[q] != Sender) continue;
    const bool shown = QuantityBoxes[q]->Checked();
    axes_[q]->SetVisible(shown);
    for (const ShownRun& run : shown_) run.series[q]->SetVisible(shown);
  }
  ShowPlot();
}

void TResultsForm::AddReferenceButtonClick(TObject*) {
  OpenDialog1->Title = tk7::Tr("Přidat srovnávací běhy");
  OpenDialog1->Filter = "tk7bench (*.tk7exp)|*.tk7exp";
  OpenDialog1->FileName = "";
  // A cancelled dialog, or no OnAddReferences handler, does nothing. The handler returns an error
  // text to show, or nothing.
  if (!OpenDialog1->Execute() || !OnAddReferences) return;
  if (const auto error = OnAddReferences(OpenDialog1->FileName)) Application->ShowException(*error);
}

void TResultsForm::ReportButtonClick(TObject*) {
  // The runs are worked out before the dialog opens and are captured by reference. This holds
  // because SaveThroughDialog calls the save while runs is still in scope.
  const std::vector<int> runs = ReportRuns();
  SaveThroughDialog(tk7::TrNoop("Protokol PDF"), "PDF (*.pdf)|*.pdf", "pdf",
                    [this, &runs](const String& path) { return ExportReport(runs, path); });
}

// A row chosen in a list selects its run; a list that lost its row says nothing.
void TResultsForm::RunGridSelectCell(TObject*) {
  const std::vector<int> listed = ListedRuns(false);
  const int row = RunGrid->Row();
  // Row 0 is the titles and a row past the list holds no run; both leave the selection as it is.
  if (row >= 1 && row <= static_cast<int>(listed.size()))
    SelectRun(listed[static_cast<std::size_t>(row - 1)]);
}

void TResultsForm::ReferenceGridSelectCell(TObject*) {
  const std::vector<int> listed = ListedRuns(true);
  const int row = ReferenceGrid->Row();
  if (row >= 1 && row <= static_cast<int>(listed.size()))
    SelectRun(listed[static_cast<std::size_t>(row - 1)]);
}

void TResultsForm::NotesMemoChange(TObject*) {
  // Every change in the memo goes to the store as the experiment's notes.
  runs_.SetNotes(NotesMemo->Text());
}

void TResultsForm::RunNameEditChange(TObject*) {
  // Comparison runs are never renamed, matching their disabled edits.
  if (selected_ >= 0 && !IsReference(selected_))
    runs_.Rename(shown_[static_cast<std::size_t>(selected_)].id, RunNameEdit->Text());
}

void TResultsForm::RunNoteEditChange(TObject*) {
  if (selected_ >= 0 && !IsReference(selected_))
    runs_.SetNote(shown_[static_cast<std::size_t>(selected_)].id, RunNoteEdit->Text());
}

void TResultsForm::Chart1Hover(TChartSeries* series, int index) {
  for (int i = 0; i < RunCount(); ++i) {
    const ShownRun& shown = shown_[static_cast<std::size_t>(i)];
    for (int q = 0; q < kQuantities; ++q) {
      if (shown.series[q] != series) continue;
      // The hovered index counts points of the series; pointOf turns it into the run's own point.
      const int point = shown.pointOf[q][static_cast<std::size_t>(index)];
      ReadoutPanel->SetCaption(ReadoutText(RunName(i), Run(i).points[point]));
      return;
    }
  }
  // Hovering over anything other than a run's series clears the readout.
  ReadoutPanel->SetCaption("");
}
