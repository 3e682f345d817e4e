#include "shell/ResultsForm.h"

#include <algorithm>
#include <cmath>

#include "files/AtomicFile.h"
#include "shell/ResultsText.h"
#include "shell/RunExport.h"
#include "vcl/Clipboard.h"

namespace {

// What each check box shows: the axis it is read on, the line that draws it, whether it is
// shown when the window opens, and its value at a point (empty where the point has none).
struct PlottedQuantity {
  const char* caption;
  const char* axisTitle;
  TAxisSide side;
  bool logarithmic;
  TLineStyle style;
  bool shownAtStart;
  std::optional<double> (*value)(const ResultPoint& point);
};

constexpr std::array<PlottedQuantity, TResultsForm::kQuantities> kPlottedQuantitys{{
    {"|Z|", "|Z| [Ω]", TAxisSide::asLeft, true, TLineStyle::lsSolid, true,
     [](const ResultPoint& p) { return p.impedanceOhm; }},
    {tk7::TrNoop("fáze"), tk7::TrNoop("fáze [°]"), TAxisSide::asRight, false, TLineStyle::lsDash,
     true, [](const ResultPoint& p) { return p.phaseDeg; }},
    {"U", "U [V]", TAxisSide::asLeft, false, TLineStyle::lsDot, false,
     [](const ResultPoint& p) { return p.voltageV; }},
    {"I", "I [mA]", TAxisSide::asRight, false, TLineStyle::lsDashDot, false,
     [](const ResultPoint& p) { return p.currentMa; }},
}};

// One colour per run, in the order runs are added, told apart on white and from each other.
constexpr TColor kRunColors[] = {RGB(31, 119, 180),  RGB(214, 39, 40),   RGB(44, 160, 44),
                                 RGB(255, 127, 14),  RGB(148, 103, 189), RGB(140, 86, 75),
                                 RGB(227, 119, 194), RGB(23, 190, 207)};

// A run of more points is drawn as lines only: dots would merge into a thick band.
constexpr std::size_t kMostDotsShown = 60;

// The layout: the plot, its texts and the experiment's notes on the left; the runs, the
// comparison runs, the actions, the selected run's name and note and its table on the right.
constexpr int kMargin = 8;
constexpr int kChartWidth = 720, kChartHeight = 500;
constexpr int kSideLeft = kMargin + kChartWidth + kMargin;
constexpr int kSideWidth = 436;
constexpr int kButtonWidth = 142, kButtonHeight = 26;
constexpr int kTextHeight = 22;
constexpr int kRunGridHeight = 112, kReferenceGridHeight = 64;
constexpr int kRunLabelWidth = 76;     // "Poznámka:" beside the run's note
constexpr int kPointColumnWidth = 58;  // the widest number of the table
constexpr int kTitleMargins = 10;      // what the table's header leaves beside a column title
constexpr int kClientWidth = kSideLeft + kSideWidth + kMargin;
constexpr int kClientHeight = 720;

// Runs of another experiment are drawn thin and dashed, whatever they show.
constexpr int kReferenceLineWidth = 1;

}  // namespace

// The run lists' column titles.
constexpr const char* kRunTitles[] = {tk7::TrNoop("běh"), tk7::TrNoop("bodů"),
                                      tk7::TrNoop("od [Hz]"), tk7::TrNoop("do [Hz]")};
constexpr const char* kReferenceTitles[] = {tk7::TrNoop("srovnání"), tk7::TrNoop("bodů"),
                                            tk7::TrNoop("od [Hz]"), tk7::TrNoop("do [Hz]")};

TResultsForm::TResultsForm(TComponent* AOwner, RunStore& runs) : TForm(AOwner), runs_(runs) {
  SetClientSize(kClientWidth, kClientHeight);
  BuildControls();
  ShowAll();
  runs_.Listen(this, [this](const RunStore::Event& event) { StoreChanged(event); });
  Retranslate();
}

TResultsForm::~TResultsForm() {
  runs_.Unlisten(this);
}

void TResultsForm::SetExperimentName(const String& name) {
  experimentName_ = name;
  ShowCaption();
}

void TResultsForm::ShowCaption() {
  const String caption = tk7::Tr("Výsledky měření");
  SetCaption(experimentName_.empty() ? caption : caption + " – " + experimentName_);
}

void TResultsForm::Retranslate() {
  ShowCaption();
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
  for (const ShownRun& shown : shown_) NameSeries(shown);
  ReadoutPanel->SetCaption("");
  ShowRunList();
  ShowSelected();
}

void TResultsForm::BuildControls() {
  Chart1 = Own<TChart>();
  Chart1->SetParent(this);
  Chart1->SetBounds(kMargin, kMargin, kChartWidth, kChartHeight);
  Chart1->AddAxis(TAxisSide::asBottom, "f [Hz]", true)
      ->SetMinorTickCount(8);  // symbols alike in every language
  Chart1->OnHover = [this](TChartSeries* series, int index) { Chart1Hover(series, index); };

  int boxLeft = kMargin;
  const int boxTop = kMargin + kChartHeight + 6;
  for (int q = 0; q < kQuantities; ++q) {
    const PlottedQuantity& plotted = kPlottedQuantitys[q];
    axes_[q] = Chart1->AddAxis(plotted.side, {}, plotted.logarithmic);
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
  axes_[qPhase]->SetRange(-90, 90);
  axes_[qPhase]->SetTickCount(7);
  axes_[qPhase]->SetLabelFormat("%.0f");

  TPanel** texts[] = {&ReadoutPanel, &MarkerPanel, &FitPanel};
  int textTop = boxTop + 26;
  for (TPanel** text : texts) {
    *text = Own<TPanel>();
    (*text)->SetParent(this);
    (*text)->SetBounds(kMargin, textTop, kChartWidth, kTextHeight);
    (*text)->SetBevelOuter(TBevelCut::bvNone);
    (*text)->SetAlignment(TAlignment::taLeftJustify);
    (*text)->SetCaption("");
    textTop += kTextHeight + 4;
  }
  NotesLabel = Own<TLabel>();
  NotesLabel->SetParent(this);
  NotesLabel->SetBounds(kMargin, textTop, kChartWidth, 18);
  NotesMemo = Own<TMemo>();
  NotesMemo->SetParent(this);
  NotesMemo->SetBounds(kMargin, textTop + 18, kChartWidth, kClientHeight - textTop - 18 - kMargin);
  NotesMemo->SetText(runs_.Notes());
  NotesMemo->OnChange = [this](TObject* sender) { NotesMemoChange(sender); };

  const auto addGrid = [this](int top, int height, const char* const(&titles)[4]) {
    TStringGrid* grid = Own<TStringGrid>();
    grid->SetParent(this);
    grid->SetBounds(kSideLeft, top, kSideWidth, height);
    grid->SetColCount(static_cast<int>(std::size(titles)));
    grid->SetColWidth(0, 160);
    for (int col = 1; col < 4; ++col) grid->SetColWidth(col, 80);
    grid->SetMultiSelect(true);
    return grid;
  };
  RunGrid = addGrid(kMargin, kRunGridHeight, kRunTitles);
  RunGrid->OnSelectCell = [this](TObject* sender) { RunGridSelectCell(sender); };
  const int referencesTop = kMargin + kRunGridHeight + 4;
  ReferenceGrid = addGrid(referencesTop, kReferenceGridHeight, kReferenceTitles);
  ReferenceGrid->OnSelectCell = [this](TObject* sender) { ReferenceGridSelectCell(sender); };

  const int firstRow = referencesTop + kReferenceGridHeight + 6;
  const int secondRow = firstRow + kButtonHeight + 6;
  const int thirdRow = secondRow + kButtonHeight + 6;
  ExportCsvButton = AddButton(0, firstRow, &TResultsForm::ExportCsvButtonClick);
  ExportPngButton = AddButton(1, firstRow, &TResultsForm::ExportPngButtonClick);
  ExportSvgButton = AddButton(2, firstRow, &TResultsForm::ExportSvgButtonClick);
  CopyButton = AddButton(0, secondRow, &TResultsForm::CopyButtonClick);
  DeleteRunButton = AddButton(1, secondRow, &TResultsForm::DeleteRunButtonClick);
  ClearButton = AddButton(2, secondRow, &TResultsForm::ClearButtonClick);
  AddReferenceButton = AddButton(0, thirdRow, &TResultsForm::AddReferenceButtonClick);
  ReportButton = AddButton(1, thirdRow, &TResultsForm::ReportButtonClick);

  const auto addRunText = [this](int top, TLabel*& label, TEdit*& edit) {
    label = Own<TLabel>();
    label->SetParent(this);
    label->SetBounds(kSideLeft, top + 3, kRunLabelWidth, kTextHeight - 3);
    edit = Own<TEdit>();
    edit->SetParent(this);
    edit->SetBounds(kSideLeft + kRunLabelWidth, top, kSideWidth - kRunLabelWidth, kTextHeight);
  };
  const int nameTop = thirdRow + kButtonHeight + 8;
  addRunText(nameTop, RunNameLabel, RunNameEdit);
  addRunText(nameTop + kTextHeight + 4, RunNoteLabel, RunNoteEdit);
  RunNameEdit->OnChange = [this](TObject* sender) { RunNameEditChange(sender); };
  RunNoteEdit->OnChange = [this](TObject* sender) { RunNoteEditChange(sender); };

  PointGrid = Own<TStringGrid>();
  PointGrid->SetParent(this);
  const int gridTop = nameTop + 2 * (kTextHeight + 4) + 4;
  PointGrid->SetBounds(kSideLeft, gridTop, kSideWidth, kClientHeight - gridTop - kMargin);
  PointGrid->SetColCount(static_cast<int>(PointTableHeader().size()));

  SaveDialog1 = Own<TSaveDialog>();
  OpenDialog1 = Own<TOpenDialog>();
}

TButton* TResultsForm::AddButton(int column, int top, void (TResultsForm::*click)(TObject*)) {
  TButton* button = Own<TButton>();
  button->SetParent(this);
  button->SetBounds(kSideLeft + column * (kButtonWidth + 5), top, kButtonWidth, kButtonHeight);
  button->OnClick = [this, click](TObject* sender) { (this->*click)(sender); };
  return button;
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
  return *runs_.Find(shown.id);
}

int TResultsForm::IndexOf(int id) const {
  for (int i = 0; i < RunCount(); ++i)
    if (shown_[i].id == id) return i;
  return -1;
}

void TResultsForm::StoreChanged(const RunStore::Event& event) {
  using Change = RunStore::Change;
  if (event.change == Change::Cleared) return ShowAll();
  if (event.change == Change::NotesChanged) return NotesMemo->SetText(runs_.Notes());
  const int index = IndexOf(event.id);
  switch (event.change) {
    case Change::Added:
      if (const RunStore::Entry* entry = runs_.Find(event.id)) ShowRun(*entry);
      break;
    case Change::PointAdded:
      if (index >= 0) ShowNewPoint(shown_[index]);
      break;
    case Change::Removed:
      if (index >= 0) ForgetRun(index);
      break;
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
  ForgetAll();
  colorsUsed_ = 0;
  for (const RunStore::Entry& entry : runs_.Entries()) AddShown(entry);
  selected_ = RunCount() - 1;
  NotesMemo->SetText(runs_.Notes());
  ShowRunList();
  ShowSelected();
}

// Draws a run of the store in the next colour.
void TResultsForm::AddShown(const RunStore::Entry& entry) {
  ShownRun shown{.id = entry.id,
                 .summary = Summarize(entry.run),
                 .color = kRunColors[colorsUsed_++ % std::size(kRunColors)],
                 .series = {},
                 .pointOf = {}};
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
  for (TChartSeries* series : shown.series) Chart1->DeleteSeries(series);
  shown.pointOf = {};
  shown.summary = Summarize(EntryOf(shown).run);
  DrawRun(shown);
  ShowRunList();
  if (&shown == &shown_[static_cast<std::size_t>(selected_)]) ShowSelected();
}

void TResultsForm::DrawRun(ShownRun& shown) {
  const RunStore::Entry& entry = EntryOf(shown);
  const SweepRun& run = entry.run;
  for (int q = 0; q < kQuantities; ++q) {
    std::vector<TChartPoint> points;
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
    series->SetLineStyle(entry.reference ? TLineStyle::lsDash : kPlottedQuantitys[q].style);
    if (entry.reference) series->SetLineWidth(kReferenceLineWidth);
    series->SetPointsShown(run.points.size() <= kMostDotsShown);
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
  if (index < -1 || index >= RunCount() || index == selected_) return;
  selected_ = index;
  ShowRunList();
  ShowSelected();
}

void TResultsForm::DeleteRun(int index) {
  if (index < 0 || index >= RunCount()) return;
  runs_.Remove(shown_[static_cast<std::size_t>(index)].id);
}

void TResultsForm::ClearRuns() {
  runs_.Clear();
}

void TResultsForm::ForgetRun(int index) {
  for (TChartSeries* series : shown_[static_cast<std::size_t>(index)].series)
    Chart1->DeleteSeries(series);
  shown_.erase(shown_.begin() + index);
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
}

std::vector<int> TResultsForm::ListedRuns(bool references) const {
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
      rows.push_back({RunName(i), IntToStr(static_cast<std::int64_t>(points.size())),
                      points.empty() ? "" : FormatHertz(points.front().frequencyHz),
                      points.empty() ? "" : FormatHertz(points.back().frequencyHz)});
    }
    grid->SetRows(std::move(rows));
    int row = -1;
    for (std::size_t r = 0; r < listed.size(); ++r) {
      grid->SetRowColor(static_cast<int>(r) + 1, shown_[static_cast<std::size_t>(listed[r])].color);
      if (listed[r] == selected_) row = static_cast<int>(r) + 1;
    }
    grid->SetRow(row);
  }
}

// Set only when they differ: the edit being typed into keeps its cursor.
void TResultsForm::ShowRunTexts() {
  const bool own = selected_ >= 0 && !IsReference(selected_);
  const SweepRun* run = selected_ >= 0 ? &Run(selected_) : nullptr;
  const String name = run != nullptr ? run->name : "", note = run != nullptr ? run->note : "";
  if (RunNameEdit->Text() != name) RunNameEdit->SetText(name);
  if (RunNoteEdit->Text() != note) RunNoteEdit->SetText(note);
  RunNameEdit->SetEnabled(own);
  RunNoteEdit->SetEnabled(own);
}

// The selected run's markers, texts and table.
void TResultsForm::ShowSelected() {
  Chart1->ClearMarkers();
  std::vector<std::vector<String>> rows;
  if (selected_ < 0) {
    MarkerPanel->SetCaption("");
    FitPanel->SetCaption(RunCount() == 0 ? tk7::Tr("Zatím žádné měření.") : "");
  } else {
    const ShownRun& shown = shown_[static_cast<std::size_t>(selected_)];
    const RunSummary& summary = shown.summary;
    TChartAxis* impedance = axes_[qImpedance];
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
    MarkerPanel->SetCaption(RunName(selected_) + ": " + MarkerText(summary));
    FitPanel->SetCaption(FitText(summary.fit) + "   (" + ResponseText(Run(selected_).setup) + ")");
    for (const ResultPoint& point : Run(selected_).points) rows.push_back(PointTableRow(point));
  }
  PointGrid->SetRows(std::move(rows));
  ShowRunTexts();
  EnableActions();
}

void TResultsForm::EnableActions() {
  const bool selected = selected_ >= 0;
  for (TButton* button : {ExportCsvButton, CopyButton, DeleteRunButton})
    button->SetEnabled(selected);
  for (TButton* button : {ExportPngButton, ExportSvgButton, ClearButton, ReportButton})
    button->SetEnabled(RunCount() > 0);
}

// ------------------------------------------------------------------------- actions

std::optional<String> TResultsForm::ExportCsv(int run, const String& path) const {
  if (run < 0 || run >= RunCount()) return tk7::Tr("Není vybrán žádný běh.");
  return ExportRunCsv(Run(run), path);
}

std::optional<String> TResultsForm::ExportPng(const String& path) const {
  if (const auto error = WriteFileAtomically(path, Chart1->PngBytes()))
    return tk7::Tr("Obrázek se nepodařilo uložit: %1", {*error});
  return std::nullopt;
}

std::optional<String> TResultsForm::ExportSvg(const String& path) const {
  if (const auto error = WriteFileAtomically(path, Chart1->SvgBytes()))
    return tk7::Tr("Obrázek se nepodařilo uložit: %1", {*error});
  return std::nullopt;
}

String TResultsForm::TableText() const {
  std::vector<std::vector<String>> rows;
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
  SaveDialog1->Title = tk7::Tr(title);
  SaveDialog1->Filter = filter;
  SaveDialog1->DefaultExt = extension;
  SaveDialog1->FileName = "";
  if (!SaveDialog1->Execute()) return;
  if (const auto error = save(SaveDialog1->FileName)) Application->ShowException(*error);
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
  DeleteRun(selected_);
}

void TResultsForm::ClearButtonClick(TObject*) {
  ClearRuns();
}

void TResultsForm::QuantityBoxClick(TObject* Sender) {
  for (int q = 0; q < kQuantities; ++q) {
    if (QuantityBoxes[q] != Sender) continue;
    const bool shown = QuantityBoxes[q]->Checked();
    axes_[q]->SetVisible(shown);
    for (const ShownRun& run : shown_) run.series[q]->SetVisible(shown);
  }
}

void TResultsForm::AddReferenceButtonClick(TObject*) {
  OpenDialog1->Title = tk7::Tr("Přidat srovnávací běhy");
  OpenDialog1->Filter = "tk7bench (*.tk7exp)|*.tk7exp";
  OpenDialog1->FileName = "";
  if (!OpenDialog1->Execute() || !OnAddReferences) return;
  if (const auto error = OnAddReferences(OpenDialog1->FileName)) Application->ShowException(*error);
}

void TResultsForm::ReportButtonClick(TObject*) {
  const std::vector<int> runs = ReportRuns();
  SaveThroughDialog(tk7::TrNoop("Protokol PDF"), "PDF (*.pdf)|*.pdf", "pdf",
                    [this, &runs](const String& path) { return ExportReport(runs, path); });
}

// A row chosen in a list selects its run; a list that lost its row says nothing.
void TResultsForm::RunGridSelectCell(TObject*) {
  const std::vector<int> listed = ListedRuns(false);
  const int row = RunGrid->Row();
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
  runs_.SetNotes(NotesMemo->Text());
}

void TResultsForm::RunNameEditChange(TObject*) {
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
      const int point = shown.pointOf[q][static_cast<std::size_t>(index)];
      ReadoutPanel->SetCaption(ReadoutText(RunName(i), Run(i).points[point]));
      return;
    }
  }
  ReadoutPanel->SetCaption("");
}
