// The results window with runs measured from the virtual card's network model: what it draws
// (pixels of the plot), its texts and table, the point under the mouse, and its actions through
// the save dialog's test hook, including a path that cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>

#include "DutModel.h"
#include "TestSupport.h"
#include "files/ResultsCsv.h"
#include "measure/RunStore.h"
#include "render/PlotScale.h"
#include "shell/ResultsForm.h"
#include "shell/ResultsText.h"
#include "vcl/Clipboard.h"

namespace fs = std::filesystem;

namespace {

const char* const kRc = "rc:100,10e-6";
const char* const kRl = "rl:50,0.02";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int CountLines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

double ColorDistance(TColor a, TColor b) {
  return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
         std::abs(GetBValue(a) - GetBValue(b));
}

// The colour nearest to `color` among the pixels within `radius` of (x, y).
double NearestColor(const TScreenshot& shot, TChartPoint at, TColor color, int radius = 3) {
  double best = 1e9;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const TColor pixel = shot.Pixel(static_cast<int>(std::lround(at.X)) + dx,
                                      static_cast<int>(std::lround(at.Y)) + dy);
      if (pixel != clInvalid) best = std::min(best, ColorDistance(pixel, color));
    }
  return best;
}

// A point of `volts` across an impedance `z`.
ResultPoint PointOfImpedance(double hertz, std::complex<double> z, double volts) {
  ResultPoint point;
  point.frequencyHz = hertz;
  point.voltageV = volts;
  point.currentMa = 1000 * volts / std::abs(z);
  point.impedanceOhm = std::abs(z);
  point.phaseDeg = std::arg(z) * 180 / std::numbers::pi;
  point.resistanceOhm = z.real();
  point.reactanceOhm = z.imag();
  return point;
}

// The mean of the darkest pixel's channels within a pixel of (x, y).
int DarkestNear(const TScreenshot& shot, TChartPoint at) {
  int darkest = 255;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const TColor pixel = shot.Pixel(static_cast<int>(std::lround(at.X)) + dx,
                                      static_cast<int>(std::lround(at.Y)) + dy);
      if (pixel != clInvalid)
        darkest = std::min(darkest, (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3);
    }
  return darkest;
}

// A shown results window with two runs, the RC network's and then the RL network's, and a
// folder for its files; save dialogs answer with `answer`.
class ResultsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordedMessages.clear();
    char pattern[] = "/tmp/tk7results-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    TSaveDialog::SetExecuteHook([this](const TSaveDialog& dialog) {
      asked_.push_back(dialog.Title);
      return answer_;
    });
    Application->SetConfirmHook([this](const String& question) {
      questions_.push_back(question);
      return confirm_;
    });
    form_ = std::make_unique<TResultsForm>(nullptr, runs_);
    runs_.AddFinished(ModelRun(kRc, 100, 900, 50));
    runs_.AddFinished(ModelRun(kRl, 100, 900, 50));
    form_->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    form_.reset();
    TSaveDialog::SetExecuteHook(nullptr);
    Application->SetConfirmHook([](const String&) { return false; });
    fs::remove_all(folder_);
  }

  // Where a value of `quantity` at `hertz` lies in the window's pixels.
  TChartPoint WindowPixel(TResultsForm::Quantity quantity, double hertz, double value) const {
    const TChartPoint inChart = form_->Chart1->PixelOf(form_->Axis(quantity), hertz, value);
    const TRect chart = form_->Chart1->BoundsInWindow();
    return {chart.Left + inChart.X, chart.Top + inChart.Y};
  }
  const ResultPoint& PointAt(int run, double hertz) const {
    for (const ResultPoint& point : form_->Run(run).points)
      if (point.frequencyHz == hertz) return point;
    throw std::runtime_error("no such point");
  }

  RunStore runs_;
  std::unique_ptr<TResultsForm> form_;
  fs::path folder_;
  std::optional<String> answer_;
  std::vector<String> asked_;
  bool confirm_ = true;
  std::vector<String> questions_;
};

// The results' numbers as the table, the read-out and the fitted network write them: an SI prefix
// chosen for the value as it is shown, after rounding.
TEST(ResultsText, NumbersAreWrittenWithThePrefixOfTheRoundedValue) {
  const std::pair<double, const char*> ohms[] = {
      {100, "100 Ω"},        {999.4, "999 Ω"},    {999.96, "1.00 kΩ"}, {1600, "1.60 kΩ"},
      {0.0999996, "100 mΩ"}, {999996, "1.00 MΩ"}, {0, "0.00 Ω"},       {-159.15, "-159 Ω"},
  };
  for (const auto& [value, text] : ohms) EXPECT_EQ(FormatEngineering(value, "Ω"), text) << value;
  EXPECT_EQ(FormatEngineering(10e-6, "F"), "10.0 µF");
  EXPECT_EQ(FormatEngineering(9.9996e-6, "F"), "10.0 µF");
  const std::pair<double, const char*> hertz[] = {{100, "100"}, {503.33, "503.3"}, {99.96, "100"}};
  for (const auto& [value, text] : hertz) EXPECT_EQ(FormatHertz(value), text) << value;

  ResultPoint point;
  point.frequencyHz = 100;
  point.impedanceOhm = 9.99996;  // four significant digits: 10.00, not 10.000
  point.voltageV = 1.9;
  EXPECT_EQ(PointTableRow(point)[5], "10.00");
  EXPECT_EQ(PointTableRow(point).back(), "");
  const std::vector<String> gap = PointTableRow(GapPoint(4.5, 400, 1.9, PointGap::DeviceLost));
  EXPECT_EQ(gap[1], "400.0");
  EXPECT_EQ(gap[3], "");  // no voltage
  EXPECT_EQ(gap.back(), "výpadek zařízení");
}

// Axis ranges and tick texts for the data ranges sweeps give: the frequency axis ends near the
// last frequency, |Z| turns linear within a decade, a steady voltage gets a span that shows it
// steady, and a span too short for 1-2-5 gets round linear steps.
TEST(PlotScale, AxesHugTheDataWithReadableTicks) {
  struct Case {
    const char* what;
    AxisScale scale;
    double minimum, maximum;
    bool logarithmic;
    std::vector<std::string> ticks;
  };
  const Case cases[] = {
      {"f 100-900", LogScale(100, 900), 100, 900, true, {"100", "200", "500", "900"}},
      {"f 20-999", LogScale(20, 999), 20, 1000, true, {"20", "50", "100", "200", "500", "1000"}},
      {"f 100-2000", LogScale(100, 2000), 100, 2000, true, {"100", "200", "500", "1000", "2000"}},
      {"f 20-1019", LogScale(20, 1019), 20, 1100, true, {"20", "50", "100", "200", "500", "1000"}},
      {"f 150-3300", LogScale(150, 3300), 150, 3300, true, {"200", "500", "1000", "2000", "3300"}},
      {"f 300-300", LogScale(300, 300), 300, 450, true, {"300", "350", "400", "450"}},
      {"|Z| 10-100k",
       ImpedanceScale(10, 1e5),
       10,
       1e5,
       true,
       {"10", "100", "1000", "10000", "100000"}},
      {"|Z| 50-5000",
       ImpedanceScale(50, 5000),
       50,
       5000,
       true,
       {"50", "100", "200", "500", "1000", "2000", "5000"}},
      {"|Z| RC 101.5-188",
       ImpedanceScale(101.5, 188),
       100,
       200,
       false,
       {"100", "120", "140", "160", "180", "200"}},
      {"U 1.9008-1.9010",
       LinearScale(1.9008, 1.9010, LeastSpan(1.9008, 1.9010, 0.01)),
       1.8,
       2.0,
       false,
       {"1.80", "1.85", "1.90", "1.95", "2.00"}},
      {"phase -57.9 to -10",
       LinearScale(-57.9, -10, 10),
       -60,
       -10,
       false,
       {"-60", "-50", "-40", "-30", "-20", "-10"}},
      {"phase 0", LinearScale(0, 0, 10), -6, 6, false, {"-6", "-4", "-2", "0", "2", "4", "6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.scale.minimum, c.minimum, 1e-9 * std::abs(c.minimum) + 1e-12);
    EXPECT_NEAR(c.scale.maximum, c.maximum, 1e-9 * std::abs(c.maximum));
    EXPECT_EQ(c.scale.logarithmic, c.logarithmic);
    std::vector<std::string> ticks;
    for (const AxisTick& tick : c.scale.ticks) {
      ticks.push_back(tick.label);
      EXPECT_GE(tick.value, c.scale.minimum - 1e-9 * std::abs(c.scale.minimum));
      EXPECT_LE(tick.value, c.scale.maximum + 1e-9 * std::abs(c.scale.maximum));
    }
    EXPECT_EQ(ticks, c.ticks);
  }
}

// A marker's label goes where no curve runs and inside the plot, and never onto another label.
TEST(PlotScale, LabelsAvoidTheCurvesAndTheEdges) {
  const PlotRect plot{0, 0, 400, 300};
  const PlotPoint dot{200, 150};
  // Nothing near: above right of the dot.
  PlotPoint at = PlaceLabel(dot, 60, 14, plot, {}, {});
  EXPECT_GT(at.x, dot.x);
  EXPECT_LT(at.y + 14, dot.y);
  // A curve rising through the dot to the upper right: the label leaves that quarter.
  const std::vector<std::vector<PlotPoint>> rising{{{100, 250}, {200, 150}, {300, 50}}};
  at = PlaceLabel(dot, 60, 14, plot, rising, {});
  EXPECT_FALSE(at.x > dot.x && at.y < dot.y) << at.x << "," << at.y;
  EXPECT_FALSE(at.x + 60 < dot.x && at.y > dot.y) << at.x << "," << at.y;
  // In the plot's top right corner: turned inward.
  at = PlaceLabel({395, 5}, 60, 14, plot, {}, {});
  EXPECT_GE(at.x, 0);
  EXPECT_LE(at.x + 60, 400);
  EXPECT_GE(at.y, 0);
  // A second marker at the same place does not cover the first's label.
  const PlotPoint first = PlaceLabel(dot, 60, 14, plot, {}, {});
  const PlotPoint second =
      PlaceLabel(dot, 60, 14, plot, {}, {{first.x, first.y, first.x + 60, first.y + 14}});
  EXPECT_TRUE(second.x != first.x || second.y != first.y);
}

TEST_F(ResultsWindow, DrawsEachRunInItsColourWhereItsValuesPutIt) {
  const TScreenshot shot = form_->Screenshot();
  ASSERT_TRUE(form_->SaveScreenshot("results-window.png"));  // to look at

  // The axes: the plot's bottom and left edges are grey lines, darker than the grid's.
  const TChartPoint low =
      WindowPixel(TResultsForm::qImpedance, 100, form_->Axis(TResultsForm::qImpedance)->Minimum());
  const TChartPoint high =
      WindowPixel(TResultsForm::qImpedance, 900, form_->Axis(TResultsForm::qImpedance)->Maximum());
  EXPECT_EQ(form_->Chart1->BottomAxis()->Minimum(), 100);
  EXPECT_EQ(form_->Chart1->BottomAxis()->Maximum(), 900);  // ends where the data end
  int bottomDrawn = 0, leftDrawn = 0, across = 0, down = 0;
  for (int x = static_cast<int>(low.X) + 5; x < high.X - 5; x += 4, ++across)
    if (DarkestNear(shot, {static_cast<double>(x), low.Y}) < 200) ++bottomDrawn;
  for (int y = static_cast<int>(high.Y) + 5; y < low.Y - 5; y += 4, ++down)
    if (DarkestNear(shot, {low.X, static_cast<double>(y)}) < 200) ++leftDrawn;
  EXPECT_GT(across, 50);
  EXPECT_EQ(bottomDrawn, across);
  EXPECT_EQ(leftDrawn, down);

  // Each run's |Z| and phase at 500 Hz, in its own colour; nothing of it well away from there.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const ResultPoint& point = PointAt(run, 500);
    const TColor color = form_->RunColor(run);
    const TChartPoint z = WindowPixel(TResultsForm::qImpedance, 500, *point.impedanceOhm);
    const TChartPoint phase = WindowPixel(TResultsForm::qPhase, 500, *point.phaseDeg);
    EXPECT_LT(NearestColor(shot, z, color), 60);
    EXPECT_LT(NearestColor(shot, phase, color), 60);
    EXPECT_GT(NearestColor(shot, {z.X, z.Y - 40}, color), 150);
  }
  EXPECT_NE(form_->RunColor(0), form_->RunColor(1));
  EXPECT_EQ(form_->Chart1->SeriesCount(), 8);
}

TEST_F(ResultsWindow, NamesTheSelectedRunsNetworkAndShowsItsTable) {
  EXPECT_EQ(form_->Caption(), "Výsledky měření");
  EXPECT_EQ(form_->RunGrid->Cells(0, 1), "Běh 1");
  EXPECT_EQ(form_->RunGrid->Cells(0, 2), "Běh 2");
  EXPECT_EQ(form_->RunGrid->Cells(1, 2), "17");
  EXPECT_EQ(form_->SelectedRun(), 1);  // the run added last
  EXPECT_EQ(form_->FitPanel->Caption().rfind("sériové R–L: R = ", 0), 0u)
      << form_->FitPanel->Caption();
  EXPECT_NE(form_->FitPanel->Caption().find(" mH"), String::npos);
  EXPECT_EQ(form_->MarkerPanel->Caption().rfind("Běh 2: |Z| min ", 0), 0u)
      << form_->MarkerPanel->Caption();
  EXPECT_EQ(form_->Chart1->MarkerCount(), 2);  // min and max

  form_->SelectRun(0);
  EXPECT_EQ(form_->RunGrid->Row(), 1);
  EXPECT_EQ(form_->FitPanel->Caption().rfind("sériové R–C: R = ", 0), 0u);
  EXPECT_NE(form_->FitPanel->Caption().find(" µF   (odezva karty neopravena)"), String::npos)
      << form_->FitPanel->Caption();

  const auto header = PointTableHeader();
  EXPECT_EQ(form_->PointGrid->RowCount(), 18);
  for (int col = 0; col < 11; ++col) EXPECT_EQ(form_->PointGrid->Cells(col, 0), header[col]);
  EXPECT_EQ(form_->PointGrid->Cells(0, 0), "t [s]");
  EXPECT_EQ(form_->PointGrid->Cells(5, 0), "|Z| [Ω]");
  const ResultPoint& first = form_->Run(0).points.front();
  EXPECT_EQ(form_->PointGrid->Cells(1, 1), "100.0");
  EXPECT_NEAR(std::stod(form_->PointGrid->Cells(5, 1)), *first.impedanceOhm, 0.05);
  EXPECT_NEAR(std::stod(form_->PointGrid->Cells(6, 1)), *first.phaseDeg, 0.05);
  EXPECT_NEAR(std::stod(form_->PointGrid->Cells(5, 1)), std::abs(ModelImpedance(kRc, 100)),
              0.01 * std::abs(ModelImpedance(kRc, 100)));

  // A user's click on another row of the run list selects that run.
  form_->RunGrid->SetRow(2);
  EXPECT_EQ(form_->SelectedRun(), 1);
}

TEST_F(ResultsWindow, ReadsOutThePointUnderTheMouse) {
  const ResultPoint& point = PointAt(0, 500);
  const TChartPoint at =
      form_->Chart1->PixelOf(form_->Axis(TResultsForm::qImpedance), 500, *point.impedanceOhm);
  form_->Chart1->MouseMove(static_cast<int>(at.X) + 2, static_cast<int>(at.Y) - 1);
  EXPECT_EQ(form_->ReadoutPanel->Caption(), ReadoutText("Běh 1", point));
  EXPECT_NE(form_->ReadoutPanel->Caption().find(": 500 Hz   |Z| "), String::npos);
  form_->Chart1->MouseMove(5, 5);  // far from every point
  EXPECT_EQ(form_->ReadoutPanel->Caption(), "");
}

TEST_F(ResultsWindow, CheckBoxesChooseTheQuantitiesShown) {
  EXPECT_TRUE(form_->QuantityBoxes[TResultsForm::qImpedance]->Checked());
  EXPECT_TRUE(form_->QuantityBoxes[TResultsForm::qPhase]->Checked());
  EXPECT_FALSE(form_->Series(0, TResultsForm::qCurrent)->Visible());
  form_->QuantityBoxes[TResultsForm::qCurrent]->Click();
  form_->QuantityBoxes[TResultsForm::qImpedance]->Click();
  for (int run = 0; run < 2; ++run) {
    EXPECT_TRUE(form_->Series(run, TResultsForm::qCurrent)->Visible());
    EXPECT_FALSE(form_->Series(run, TResultsForm::qImpedance)->Visible());
  }
  EXPECT_TRUE(form_->Axis(TResultsForm::qCurrent)->Visible());
  EXPECT_FALSE(form_->Axis(TResultsForm::qImpedance)->Visible());
  const TScreenshot shot = form_->Screenshot();
  ASSERT_TRUE(form_->SaveScreenshot("results-window-current.png"));
  for (int run = 0; run < 2; ++run) {
    const ResultPoint& point = PointAt(run, 700);
    EXPECT_LT(NearestColor(shot, WindowPixel(TResultsForm::qCurrent, 700, *point.currentMa),
                           form_->RunColor(run)),
              60);
  }
}

TEST_F(ResultsWindow, ExportsThroughTheDialogAndKeepsTheRunWhenThePathFails) {
  answer_ = (folder_ / "rc").string();  // no extension: the dialog adds .csv
  form_->SelectRun(0);
  form_->ExportCsvButton->Click();
  EXPECT_EQ(asked_, std::vector<String>{"Export CSV"});
  EXPECT_EQ(ReadFile(folder_ / "rc.csv"), ResultsCsvText(form_->Run(0).points));
  EXPECT_TRUE(RecordedMessages.empty());

  answer_ = (folder_ / "missing" / "rc.csv").string();
  form_->ExportCsvButton->Click();
  ASSERT_EQ(RecordedMessages.size(), 1u);
  EXPECT_EQ(RecordedMessages[0],
            "CSV se nepodařilo uložit: " + *answer_ + ": No such file or directory");
  EXPECT_EQ(form_->RunCount(), 2);
  EXPECT_EQ(form_->Run(0).points.size(), 17u);
  EXPECT_EQ(form_->PointGrid->RowCount(), 18);

  answer_.reset();  // Cancel
  form_->ExportPngButton->Click();
  EXPECT_EQ(RecordedMessages.size(), 1u);

  answer_ = (folder_ / "plot.png").string();
  form_->ExportPngButton->Click();
  const std::string png = ReadFile(folder_ / "plot.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const auto big = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 8) | static_cast<unsigned char>(png[at + 1]);
  };
  EXPECT_EQ(big(18), form_->Chart1->Width());  // IHDR: width and height, big-endian
  EXPECT_EQ(big(22), form_->Chart1->Height());

  answer_ = (folder_ / "plot.svg").string();
  form_->ExportSvgButton->Click();
  const std::string svg = ReadFile(folder_ / "plot.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("fáze [°]"), std::string::npos);
  EXPECT_NE(svg.find("Výsledky měření – Běh 1: sériové R–C"), std::string::npos);  // the title
  EXPECT_NE(svg.find("Běh 2"), std::string::npos);                                 // the legend
  EXPECT_EQ(form_->Chart1->Title(), "");  // on screen the window's caption says it
  fs::copy_file(folder_ / "plot.png", "results-export.png",
                fs::copy_options::overwrite_existing);  // to look at
  EXPECT_EQ(RecordedMessages.size(), 1u);
}

TEST_F(ResultsWindow, CopiesTheTableAsTabSeparatedText) {
  form_->CopyButton->Click();
  const String text = Clipboard()->AsText();
  EXPECT_EQ(text, form_->TableText());
  EXPECT_EQ(CountLines(text), 18);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "t [s]\tf [Hz]\tzdroj [V]\tU [V]\tI [mA]\t|Z| [Ω]\tfáze [°]\tR [Ω]\tX [Ω]\t"
            "voltmetr [V]\tampérmetr [mA]\tpoznámka");
}

TEST_F(ResultsWindow, DeletesARunOrAll) {
  form_->SelectRun(0);
  form_->DeleteRunButton->Click();
  EXPECT_EQ(form_->RunCount(), 1);
  EXPECT_EQ(form_->RunName(0), "Běh 2");
  EXPECT_EQ(form_->SelectedRun(), 0);
  EXPECT_EQ(form_->Chart1->SeriesCount(), 4);
  EXPECT_EQ(form_->RunGrid->RowCount(), 2);

  runs_.AddFinished(ModelRun(kRc, 200, 400, 100));
  EXPECT_EQ(form_->RunName(1), "Běh 3");  // names and colours are not reused
  form_->ClearButton->Click();
  EXPECT_EQ(form_->RunCount(), 0);
  EXPECT_EQ(form_->SelectedRun(), -1);
  EXPECT_EQ(form_->Chart1->SeriesCount(), 0);
  EXPECT_EQ(form_->Chart1->MarkerCount(), 0);
  EXPECT_EQ(form_->PointGrid->RowCount(), 1);
  EXPECT_FALSE(form_->ExportCsvButton->Enabled());
  EXPECT_FALSE(form_->ClearButton->Enabled());
  EXPECT_EQ(form_->FitPanel->Caption(), "Zatím žádné měření.");
}

// One legend entry per run in its colour and one per quantity shown in its line style; both runs
// share each quantity's axis, which a steady voltage does not fill with its noise.
TEST_F(ResultsWindow, LegendNamesRunsAndLinesAndTheAxesAreShared) {
  const auto legend = [&] {
    std::vector<std::string> texts;
    for (const TChartLegendItem& item : form_->Chart1->Legend()) texts.push_back(item.Text);
    return texts;
  };
  EXPECT_EQ(legend(), (std::vector<std::string>{"Běh 1", "Běh 2", "|Z|", "fáze"}));
  EXPECT_EQ(form_->Chart1->Legend()[1].Color, form_->RunColor(1));
  EXPECT_EQ(form_->Chart1->Legend()[3].Style, TLineStyle::lsDash);
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(form_->Series(run, TResultsForm::qImpedance)->VertAxis(),
              form_->Axis(TResultsForm::qImpedance));
  // |Z| of both networks, 51 to 188 Ω, is within a decade: a linear axis around both.
  const TChartAxis* ohms = form_->Axis(TResultsForm::qImpedance);
  EXPECT_FALSE(ohms->Logarithmic());
  EXPECT_EQ(ohms->Minimum(), 50);
  EXPECT_EQ(ohms->Maximum(), 200);

  form_->QuantityBoxes[TResultsForm::qVoltage]->Click();
  EXPECT_EQ(legend(), (std::vector<std::string>{"Běh 1", "Běh 2", "|Z|", "fáze", "U"}));
  const TChartAxis* volts = form_->Axis(TResultsForm::qVoltage);
  EXPECT_GE(volts->Maximum() - volts->Minimum(), 0.15);  // 1.900 V steady, not noise
  EXPECT_LE(volts->Minimum(), 1.9);
  EXPECT_GE(volts->Maximum(), 1.9);

  // The RC network's run alone: its axis hugs it.
  form_->SelectRun(1);
  confirm_ = true;
  form_->DeleteRunButton->Click();
  EXPECT_EQ(ohms->Minimum(), 100);
  EXPECT_EQ(ohms->Maximum(), 200);
}

// Nothing to export, copy or delete: the buttons say so; an export says where it went; a delete
// asks first and a "keep" keeps the runs; clearing leaves no marker, label or line in the plot.
TEST_F(ResultsWindow, ActionsFollowTheRunsAndClearingLeavesNothingDrawn) {
  answer_ = (folder_ / "plot.png").string();
  form_->ExportPngButton->Click();
  EXPECT_EQ(form_->StatusPanel->Caption(), "Uloženo do " + *answer_);

  confirm_ = false;
  form_->ClearButton->Click();
  form_->DeleteRunButton->Click();
  EXPECT_EQ(questions_.size(), 2u);
  EXPECT_EQ(questions_[0], "Smazat všechny běhy (2) i s jejich body?");
  EXPECT_EQ(questions_[1], "Smazat běh „Běh 2“ i s jeho body?");
  EXPECT_EQ(form_->RunCount(), 2);

  confirm_ = true;
  form_->ClearButton->Click();
  EXPECT_EQ(form_->RunCount(), 0);
  EXPECT_EQ(form_->StatusPanel->Caption(), "");
  for (TButton* button : {form_->ExportCsvButton, form_->ExportPngButton, form_->ExportSvgButton,
                          form_->CopyButton, form_->DeleteRunButton, form_->ClearButton})
    EXPECT_FALSE(button->Enabled()) << button->Caption();
  EXPECT_TRUE(form_->Chart1->Legend().empty());

  Application->ProcessMessages();
  const TScreenshot shot = form_->Screenshot();
  ASSERT_TRUE(form_->SaveScreenshot("results-window-cleared.png"));
  const TRect plot = form_->Chart1->PlotRect();
  const TRect chart = form_->Chart1->BoundsInWindow();
  int dark = 0;  // text or a curve; the grid is light grey
  for (int y = plot.Top + 3; y < plot.Top + plot.Height - 3; ++y)
    for (int x = plot.Left + 3; x < plot.Left + plot.Width - 3; ++x)
      if (DarkestNear(shot, {static_cast<double>(chart.Left + x),
                             static_cast<double>(chart.Top + y)}) < 180)
        ++dark;
  EXPECT_EQ(dark, 0);

  // A window opened on an empty store offers no action either.
  TResultsForm empty(nullptr, runs_);
  for (TButton* button : {empty.ExportCsvButton, empty.ExportPngButton, empty.ExportSvgButton,
                          empty.CopyButton, empty.DeleteRunButton, empty.ClearButton})
    EXPECT_FALSE(button->Enabled()) << button->Caption();
}

// A resonance is marked with its frequency; a run without current, one point, and a thousand
// points are shown without fault.
TEST_F(ResultsWindow, MarksAResonanceAndTakesOddRuns) {
  SweepRun rlc;
  for (double hertz = 100; hertz <= 900; hertz += 100) {
    const double w = 2 * std::numbers::pi * hertz;
    rlc.points.push_back(PointOfImpedance(hertz, {20, w * 0.05 - 1 / (w * 2e-6)}, 1));
  }
  rlc.setup.responseCorrected = true;
  runs_.AddFinished(rlc);
  EXPECT_EQ(form_->Chart1->MarkerCount(), 1);
  EXPECT_EQ(form_->MarkerPanel->Caption().rfind("Běh 3: rezonance 5", 0), 0u)
      << form_->MarkerPanel->Caption();
  EXPECT_EQ(form_->FitPanel->Caption(),
            "neodpovídá sériovému R–C ani R–L   (odezva karty opravena)");

  SweepRun noCurrent;
  for (double hertz : {100.0, 200.0}) {
    ResultPoint point;
    point.frequencyHz = hertz;
    point.voltageV = 1.9;
    noCurrent.points.push_back(point);
  }
  runs_.AddFinished(noCurrent);
  EXPECT_EQ(form_->MarkerPanel->Caption(), "Běh 4: žádný bod s impedancí");
  EXPECT_EQ(form_->Series(3, TResultsForm::qImpedance)->Count(), 0);
  EXPECT_EQ(form_->PointGrid->Cells(5, 1), "");

  runs_.AddFinished(ModelRun(kRc, 300, 300, 100));
  EXPECT_EQ(form_->PointGrid->RowCount(), 2);
  EXPECT_EQ(form_->Chart1->MarkerCount(), 2);  // min and max on the one point

  SweepRun thousand;
  for (int i = 0; i < 1000; ++i) {
    const double hertz = 20 + i;
    thousand.points.push_back(PointOfImpedance(hertz, ModelImpedance(kRc, hertz), 1.9));
  }
  runs_.AddFinished(thousand);
  EXPECT_EQ(form_->PointGrid->RowCount(), 1001);
  EXPECT_EQ(form_->PointGrid->Cells(1, 1000), "1019.0");
  EXPECT_EQ(form_->Chart1->BottomAxis()->Minimum(), 20);
  const TScreenshot shot = form_->Screenshot();
  ASSERT_TRUE(form_->SaveScreenshot("results-window-odd-runs.png"));
  const ResultPoint& point = form_->Run(5).points[480];
  EXPECT_LT(NearestColor(
                shot, WindowPixel(TResultsForm::qImpedance, point.frequencyHz, *point.impedanceOhm),
                form_->RunColor(5)),
            60);
}

}  // namespace
