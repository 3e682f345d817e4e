// The results window, a view of the experiment's run store: the runs against frequency on a
// logarithmic axis, each in its own colour, |Z| and phase (voltage and current on demand) each on
// one axis shared by the runs and ranged to their data, with a legend of runs and line styles; a
// line broken where a step has no point, the point under the mouse read out, the selected run's
// resonance or impedance extremes marked (labels clear of the curves) and its fitted series
// network named, and beside the plot a table of its steps. A run's points appear as they are
// measured. Runs of other experiments added for comparison are drawn thin and dashed and listed
// apart. The experiment's notes and the selected run's name and note are edited here, into the
// store, as they are typed. Exports the run as CSV, the plot as PNG or SVG under a title and a
// report of the selected runs as PDF, copies the table, deletes a run or all of them (in the
// store) once the user confirms. The window fits the screen it opens on.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "measure/RunStore.h"
#include "measure/SweepRun.h"
#include "vcl/Chart.h"
#include "vcl/CheckBox.h"
#include "vcl/Grids.h"
#include "vcl/Label.h"
#include "vcl/Memo.h"
#include "vcl/OpenDialog.h"
#include "vcl/SaveDialog.h"
#include "vcl/Vcl.h"

class TResultsForm : public TForm {
 public:
  // Shows the runs of `runs`, which must outlive the window's use of it, and follows its changes.
  TResultsForm(TComponent* AOwner, RunStore& runs);
  ~TResultsForm() override;
  void Retranslate() override;

  // The experiment's name, for the window's title.
  void SetExperimentName(const String& name);

  // The runs in the store's order, references included; a run added to the store is drawn in the
  // next colour and selected.
  int RunCount() const { return static_cast<int>(shown_.size()); }
  bool IsReference(int index) const;
  const SweepRun& Run(int index) const;
  // The run's name as shown: its own, or "Běh N" for a run without one.
  String RunName(int index) const;
  TColor RunColor(int index) const { return shown_.at(index).color; }
  int SelectedRun() const { return selected_; }  // -1 when there is none
  void SelectRun(int index);
  void DeleteRun(int index);
  void ClearRuns();

  // What the export buttons do once a file is chosen. Empty when done, otherwise the message the
  // buttons show; the runs stay as they are either way.
  std::optional<String> ExportCsv(int run, const String& path) const;
  std::optional<String> ExportPng(const String& path) const;
  std::optional<String> ExportSvg(const String& path) const;
  // A report of `runs` (indices as Run takes them) as PDF, in the language in force: the
  // experiment, its notes, the plot of those runs, and each run's devices, calibration, settings,
  // note, fitted network and table of points, paged (ResultsReport.cpp).
  std::optional<String> ExportReport(const std::vector<int>& runs, const String& path);
  // The runs a report covers: those selected in the two lists, else the selected run.
  std::vector<int> ReportRuns() const;
  // What the comparison button does once a file is chosen: every run of that experiment added as
  // a reference (the form that made the window reads the file).
  std::function<std::optional<String>(const String& path)> OnAddReferences;
  // The selected run's table as the clipboard gets it: tab-separated, titles first.
  String TableText() const;

  // The quantities the check boxes show, in the order of Series().
  enum Quantity { qImpedance, qPhase, qVoltage, qCurrent, kQuantities };
  TChartSeries* Series(int run, Quantity quantity) const { return shown_.at(run).series[quantity]; }
  TChartAxis* Axis(Quantity quantity) const { return axes_[quantity]; }

  TChart* Chart1;
  std::array<TCheckBox*, kQuantities> QuantityBoxes;
  TPanel* ReadoutPanel;  // the point under the mouse
  TPanel* MarkerPanel;   // the selected run's resonance or extremes
  TPanel* FitPanel;      // the selected run's fitted network
  TPanel* StatusPanel;   // what the last action did
  TLabel* NotesLabel;
  TMemo* NotesMemo;            // the experiment's notes
  TStringGrid* RunGrid;        // the experiment's runs; several may be selected for a report
  TStringGrid* ReferenceGrid;  // runs of other experiments, for comparison
  TLabel* RunNameLabel;
  TEdit* RunNameEdit;  // the selected run's name (empty: "Běh N")
  TLabel* RunNoteLabel;
  TEdit* RunNoteEdit;
  TStringGrid* PointGrid;
  TButton* ExportCsvButton;
  TButton* ExportPngButton;
  TButton* ExportSvgButton;
  TButton* CopyButton;
  TButton* DeleteRunButton;
  TButton* ClearButton;
  TButton* AddReferenceButton;
  TButton* ReportButton;
  TSaveDialog* SaveDialog1;
  TOpenDialog* OpenDialog1;

  void ExportCsvButtonClick(TObject* Sender);
  void ExportPngButtonClick(TObject* Sender);
  void ExportSvgButtonClick(TObject* Sender);
  void CopyButtonClick(TObject* Sender);
  void DeleteRunButtonClick(TObject* Sender);
  void ClearButtonClick(TObject* Sender);
  void AddReferenceButtonClick(TObject* Sender);
  void ReportButtonClick(TObject* Sender);
  void QuantityBoxClick(TObject* Sender);
  void RunGridSelectCell(TObject* Sender);
  void ReferenceGridSelectCell(TObject* Sender);
  void NotesMemoChange(TObject* Sender);
  void RunNameEditChange(TObject* Sender);
  void RunNoteEditChange(TObject* Sender);
  void Chart1Hover(TChartSeries* series, int index);

 private:
  struct ShownRun {
    int id;  // in the store
    RunSummary summary;
    TColor color;
    std::array<TChartSeries*, kQuantities> series;
    std::array<std::vector<int>, kQuantities> pointOf;  // run point of each series point
  };

  void BuildControls(int width, int height);
  void StoreChanged(const RunStore::Event& event);
  int IndexOf(int id) const;
  const RunStore::Entry& EntryOf(const ShownRun& shown) const;
  // Draws every run of the store afresh.
  void ShowAll();
  void AddShown(const RunStore::Entry& entry);
  void ShowRun(const RunStore::Entry& entry);
  void ShowNewPoint(ShownRun& shown);
  void ForgetRun(int index);
  void ForgetAll();
  void NameSeries(const ShownRun& shown);
  void DrawRun(ShownRun& shown);
  void ShowSelected();
  void ShowPlot();
  void RangeAxes();
  void ShowLegend();
  void PlaceMarkerLabels();
  String PictureBytes(bool svg) const;
  void ShowRunList();
  void ShowRunTexts();  // the selected run's name and note in their edits
  void EnableActions();
  void ShowCaption();
  // The shown runs each list holds, in its rows' order.
  std::vector<int> ListedRuns(bool references) const;
  // Asks for a file name and exports through `save`, showing the message of a failure.
  void SaveThroughDialog(const char* title, const char* filter, const char* extension,
                         const std::function<std::optional<String>(const String&)>& save);

  RunStore& runs_;
  String experimentName_;
  std::vector<ShownRun> shown_;
  std::array<TChartAxis*, kQuantities> axes_{};
  int selected_ = -1;
  int colorsUsed_ = 0;
};
