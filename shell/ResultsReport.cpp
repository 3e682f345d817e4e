// The results window's report: the selected runs as a PDF to hand in, in the language in force.
// The experiment and its notes come first, then the plot of those runs alone, then each run with
// what it was measured with, its note, its fitted network and its table of points.
#include <algorithm>
#include <ctime>

#include "files/AtomicFile.h"
#include "shell/ResultsForm.h"
#include "shell/ResultsText.h"
#include "vcl/PdfDocument.h"

namespace {

// Milliseconds since 1970 as the reader's clock shows them: "2024-05-14 10:32".
String LocalTime(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

String Factor(double factor) {
  return FormatFixed(factor, 4);
}

// How a run was measured, one fact a line.
String SetupText(const SweepRun& run) {
  const RunSetup& setup = run.setup;
  std::vector<String> lines;
  if (run.startedMs != 0) {
    String when = tk7::Tr("Měřeno: %1", {LocalTime(run.startedMs)});
    if (run.endedMs != 0) when += " – " + LocalTime(run.endedMs);
    lines.push_back(when);
  }
  lines.push_back(tk7::Tr("Vstup: %1, výstup: %2", {setup.inputDevice, setup.outputDevice}));
  lines.push_back(tk7::Tr(
      "Kalibrace: voltmetr × %1, ampérmetr × %2, zdroj × %3",
      {Factor(setup.voltmeterFactor), Factor(setup.ammeterFactor), Factor(setup.sourceFactor)}));
  lines.push_back(tk7::Tr("Rozmítání od %1 Hz do %2 Hz po %3 Hz, prodleva %4 ms, amplituda %5",
                          {IntToStr(setup.fromHz), IntToStr(setup.toHz), IntToStr(setup.stepHz),
                           IntToStr(setup.delayMs), IntToStr(setup.amplitude)}));
  if (!run.note.empty()) lines.push_back(tk7::Tr("Poznámka: %1", {run.note}));
  String text;
  for (const String& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

std::vector<int> TResultsForm::ReportRuns() const {
  std::vector<int> runs;
  for (const bool references : {false, true}) {
    const std::vector<int> listed = ListedRuns(references);
    for (const int row : (references ? ReferenceGrid : RunGrid)->SelectedRows())
      if (row >= 1 && row <= static_cast<int>(listed.size()))
        runs.push_back(listed[static_cast<std::size_t>(row - 1)]);
  }
  if (runs.empty() && selected_ >= 0) runs.push_back(selected_);
  std::sort(runs.begin(), runs.end());
  return runs;
}

std::optional<String> TResultsForm::ExportReport(const std::vector<int>& runs, const String& path) {
  if (runs.empty()) return tk7::Tr("Není vybrán žádný běh.");
  const String title = experimentName_.empty() ? tk7::Tr("Protokol měření")
                                               : tk7::Tr("Protokol měření – %1", {experimentName_});
  TPdfDocument report(title);
  report.AddHeading(title, 1);
  report.AddParagraph(tk7::Tr("Vytvořeno: %1", {LocalTime(std::time(nullptr) * 1000LL)}));
  if (!runs_.Notes().empty()) {
    report.AddHeading(tk7::Tr("Poznámky k experimentu"), 2);
    report.AddParagraph(runs_.Notes());
  }

  // The plot shows the report's runs alone, as the window draws them, and is put back after.
  std::vector<std::pair<TChartSeries*, bool>> visible;
  for (int i = 0; i < RunCount(); ++i) {
    const bool inReport = std::binary_search(runs.begin(), runs.end(), i);
    for (TChartSeries* series : shown_[static_cast<std::size_t>(i)].series) {
      visible.emplace_back(series, series->Visible());
      if (!inReport) series->SetVisible(false);
    }
  }
  report.AddChart(*Chart1);
  for (const auto& [series, shown] : visible) series->SetVisible(shown);

  for (const int i : runs) {
    const RunSummary& summary = shown_[static_cast<std::size_t>(i)].summary;
    report.AddHeading(RunName(i), 2);
    report.AddParagraph(SetupText(Run(i)));
    report.AddParagraph(FitText(summary.fit) + "\n" + MarkerText(summary));
    std::vector<std::vector<String>> rows;
    for (const ResultPoint& point : Run(i).points) rows.push_back(PointTableRow(point));
    report.AddTable(PointTableHeader(), rows);
  }
  if (const auto error = WriteFileAtomically(path, report.Bytes()))
    return tk7::Tr("Protokol se nepodařilo uložit: %1", {*error});
  return std::nullopt;
}
