// The results window: the sweeps of this session against frequency on a logarithmic axis, each
// run in its own colour, |Z| and phase (voltage and current on demand), the point under the
// mouse read out, the selected run's resonance or impedance extremes marked and its fitted
// series network named, and beside the plot a table of its points. Exports the run as CSV and
// the plot as PNG or SVG, copies the table, deletes a run or all of them.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "measure/SweepRun.h"
#include "vcl/Chart.h"
#include "vcl/CheckBox.h"
#include "vcl/Grids.h"
#include "vcl/SaveDialog.h"
#include "vcl/Vcl.h"

class TResultsForm : public TForm {
 public:
  explicit TResultsForm(TComponent* AOwner);
  void Retranslate() override;

  // Adds a run, draws it in the next colour and selects it. A run without a name is called
  // "Běh N", N counting the runs of the session.
  void AddRun(SweepRun run);
  int RunCount() const { return static_cast<int>(runs_.size()); }
  const SweepRun& Run(int index) const { return runs_.at(index).run; }
  TColor RunColor(int index) const { return runs_.at(index).color; }
  int SelectedRun() const { return selected_; }  // -1 when there is none
  void SelectRun(int index);
  void DeleteRun(int index);
  void ClearRuns();

  // What the export buttons do once a file is chosen. Empty when done, otherwise the message the
  // buttons show; the runs stay as they are either way.
  std::optional<String> ExportCsv(int run, const String& path) const;
  std::optional<String> ExportPng(const String& path) const;
  std::optional<String> ExportSvg(const String& path) const;
  // The selected run's table as the clipboard gets it: tab-separated, titles first.
  String TableText() const;

  // The quantities the check boxes show, in the order of Series().
  enum Quantity { qImpedance, qPhase, qVoltage, qCurrent, kQuantities };
  TChartSeries* Series(int run, Quantity quantity) const { return runs_.at(run).series[quantity]; }
  TChartAxis* Axis(Quantity quantity) const { return axes_[quantity]; }

  TChart* Chart1;
  std::array<TCheckBox*, kQuantities> QuantityBoxes;
  TPanel* ReadoutPanel;  // the point under the mouse
  TPanel* MarkerPanel;   // the selected run's resonance or extremes
  TPanel* FitPanel;      // the selected run's fitted network
  TStringGrid* RunGrid;
  TStringGrid* PointGrid;
  TButton* ExportCsvButton;
  TButton* ExportPngButton;
  TButton* ExportSvgButton;
  TButton* CopyButton;
  TButton* DeleteRunButton;
  TButton* ClearButton;
  TSaveDialog* SaveDialog1;

  void ExportCsvButtonClick(TObject* Sender);
  void ExportPngButtonClick(TObject* Sender);
  void ExportSvgButtonClick(TObject* Sender);
  void CopyButtonClick(TObject* Sender);
  void DeleteRunButtonClick(TObject* Sender);
  void ClearButtonClick(TObject* Sender);
  void QuantityBoxClick(TObject* Sender);
  void RunGridSelectCell(TObject* Sender);
  void Chart1Hover(TChartSeries* series, int index);

 private:
  struct ShownRun {
    SweepRun run;
    RunSummary summary;
    TColor color;
    int number = 0;  // "Běh N" when the window named it, which a language change renames
    std::array<TChartSeries*, kQuantities> series;
    std::array<std::vector<int>, kQuantities> pointOf;  // run point of each series point
  };

  void BuildControls();
  TButton* AddButton(int left, int top, void (TResultsForm::*click)(TObject*));
  void NameSeries(const ShownRun& shown);
  void DrawRun(ShownRun& shown);
  void ShowSelected();
  void ShowRunList();
  void EnableActions();
  // Asks for a file name and exports through `save`, showing the message of a failure.
  void SaveThroughDialog(const char* title, const char* filter, const char* extension,
                         const std::function<std::optional<String>(const String&)>& save);

  std::vector<ShownRun> runs_;
  std::array<TChartAxis*, kQuantities> axes_{};
  int selected_ = -1;
  int runsAdded_ = 0;
};
