// The framework's components of the results window on their own: the chart's axes and what
// they take, its pictures, the grid, the edits and the memo, the check box and the file dialogs'
// hooks.
#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

#include <cmath>
#include <memory>

#include "TestSupport.h"
#include "vcl/Chart.h"
#include "vcl/CheckBox.h"
#include "vcl/Grids.h"
#include "vcl/Memo.h"
#include "vcl/OpenDialog.h"
#include "vcl/SaveDialog.h"

namespace {

class Components : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetClientSize(640, 480);
  }
  std::unique_ptr<TForm> form_;
};

TEST_F(Components, ChartAxesRangeThemselvesAndALogAxisLeavesOutWhatItCannotShow) {
  auto* chart = form_->Own<TChart>();
  chart->SetParent(form_.get());
  chart->SetBounds(0, 0, 600, 400);
  TChartAxis* bottom = chart->AddAxis(TAxisSide::asBottom, "f", true);
  TChartAxis* log = chart->AddAxis(TAxisSide::asLeft, "|Z|", true);
  TChartAxis* linear = chart->AddAxis(TAxisSide::asRight, "phase", false);
  TChartSeries* z = chart->AddSeries(log, "z", clRed);
  z->SetPoints({{0, 5}, {20, 150}, {-3, 7}, {900, 0}, {400, 2500}});
  EXPECT_EQ(z->Count(), 5);  // kept as given
  EXPECT_EQ(bottom->Minimum(), 10);
  EXPECT_EQ(bottom->Maximum(), 1000);
  EXPECT_EQ(log->Minimum(), 100);
  EXPECT_EQ(log->Maximum(), 10000);

  TChartSeries* phase = chart->AddSeries(linear, "phase", clBlue);
  phase->SetPoints({{100, -57.3}, {900, 12.1}});
  EXPECT_LE(linear->Minimum(), -57.3);
  EXPECT_GE(linear->Maximum(), 12.1);
  EXPECT_GT(linear->Minimum(), -100);
  phase->SetVisible(false);  // a hidden series no longer ranges the axes
  z->SetVisible(false);
  EXPECT_EQ(bottom->Minimum(), 1);
  EXPECT_EQ(bottom->Maximum(), 10);

  // The data points lie where their values put them, left to right and bottom to top.
  z->SetVisible(true);
  const TChartPoint a = chart->PixelOf(log, 20, 150);
  const TChartPoint b = chart->PixelOf(log, 400, 2500);
  const TChartPoint corner = chart->PixelOf(log, 10, 100);
  EXPECT_LT(corner.X, a.X);
  EXPECT_LT(a.X, b.X);
  EXPECT_GT(corner.Y, a.Y);
  EXPECT_GT(a.Y, b.Y);
  EXPECT_NEAR((a.X - corner.X) / (b.X - corner.X), std::log10(2) / std::log10(40), 0.01);

  int hovered = -2;
  chart->OnHover = [&](TChartSeries* series, int index) { hovered = series == z ? index : -1; };
  chart->MouseMove(static_cast<int>(b.X) - 3, static_cast<int>(b.Y) + 3);
  EXPECT_EQ(hovered, 4);  // the index among the points as given
  chart->MouseMove(static_cast<int>(corner.X), static_cast<int>(corner.Y));
  EXPECT_EQ(hovered, -1);
}

TEST_F(Components, ChartPicturesArePngAndSvgOfTheChartsSize) {
  auto* chart = form_->Own<TChart>();
  chart->SetParent(form_.get());
  chart->SetBounds(0, 0, 300, 200);
  const QImage png = QImage::fromData(QByteArray::fromStdString(chart->PngBytes()), "PNG");
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.width(), 300);
  EXPECT_EQ(png.height(), 200);
  const String svg = chart->SvgBytes();
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 300 200\""), std::string::npos);
}

TEST_F(Components, GridKeepsItsTextsAndReportsTheRowChosen) {
  auto* grid = form_->Own<TStringGrid>();
  grid->SetParent(form_.get());
  grid->SetColCount(2);
  grid->SetCells(0, 0, "a");
  grid->SetCells(1, 3, "far");  // grows to reach the row
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->Cells(1, 3), "far");
  EXPECT_EQ(grid->Cells(5, 1), "");
  int chosen = 0;
  grid->OnSelectCell = [&](TObject*) { chosen = grid->Row(); };
  grid->SetRow(2);
  EXPECT_EQ(chosen, 2);
  grid->SetRows({{"x", "y", "dropped"}, {"z"}});
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->Cells(0, 0), "a");  // the titles stay
  EXPECT_EQ(grid->Cells(1, 1), "y");
  EXPECT_EQ(grid->Cells(2, 1), "");
  EXPECT_EQ(grid->Row(), -1);
}

// Several rows chosen at once (for a report), the current row still the one chosen last.
TEST_F(Components, GridTakesSeveralRowsWhenAskedTo) {
  auto* grid = form_->Own<TStringGrid>();
  grid->SetParent(form_.get());
  grid->SetRows({{"a"}, {"b"}, {"c"}, {"d"}});
  grid->SetRow(2);
  grid->SelectRows({1, 3});
  EXPECT_EQ(grid->SelectedRows(), (std::vector<int>{1}));  // one row at a time until asked
  grid->SetMultiSelect(true);
  grid->SelectRows({4, 1, 9});
  EXPECT_EQ(grid->SelectedRows(), (std::vector<int>{1, 4}));
  grid->SetRow(3);
  EXPECT_EQ(grid->SelectedRows(), (std::vector<int>{3}));
  EXPECT_EQ(grid->Row(), 3);
}

// Edit boxes and memos tell each change of their text once, typed or set, and not a text set
// again as it is.
TEST_F(Components, EditsAndMemosTellEachChangeOnce) {
  auto* edit = form_->Own<TEdit>();
  auto* memo = form_->Own<TMemo>();
  for (TCustomEdit* box : std::initializer_list<TCustomEdit*>{edit, memo}) {
    SCOPED_TRACE(box->ClassName());
    box->SetParent(form_.get());
    std::vector<String> told;
    box->OnChange = [&](TObject*) { told.push_back(box->Text()); };
    box->SetText("R");
    box->SetText("R");
    QTest::keyClick(box->Widget(), Qt::Key_End);
    QTest::keyClicks(box->Widget(), "C");
    EXPECT_EQ(told, (std::vector<String>{"R", "RC"}));
    EXPECT_EQ(box->Text(), "RC");
    box->SetReadOnly(true);
    QTest::keyClicks(box->Widget(), "x");
    EXPECT_EQ(box->Text(), "RC");
    box->OnChange = nullptr;  // `told` goes with this pass
  }
  memo->SetText("line 1\nline 2");
  EXPECT_EQ(static_cast<QPlainTextEdit*>(memo->Widget())->blockCount(), 2);
}

TEST_F(Components, CheckBoxTellsOfEveryChangeOnce) {
  auto* box = form_->Own<TCheckBox>();
  box->SetParent(form_.get());
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->SetChecked(true);
  box->SetChecked(true);
  box->Click();
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);
  box->SetEnabled(false);
  box->Click();
  EXPECT_EQ(clicks, 2);
}

TEST_F(Components, OpenDialogHookAnswersAndCancelKeepsTheName) {
  auto* dialog = form_->Own<TOpenDialog>();
  std::optional<String> answer = "/tmp/lab.tk7exp";
  TOpenDialog::SetExecuteHook([&](const TOpenDialog&) { return answer; });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, "/tmp/lab.tk7exp");
  answer.reset();
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, "/tmp/lab.tk7exp");
  TOpenDialog::SetExecuteHook(nullptr);
}

TEST_F(Components, SaveDialogHookAnswersAndTheDefaultExtensionIsAdded) {
  auto* dialog = form_->Own<TSaveDialog>();
  dialog->DefaultExt = "csv";
  std::optional<String> answer = "/tmp/run";
  TSaveDialog::SetExecuteHook([&](const TSaveDialog&) { return answer; });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, "/tmp/run.csv");
  answer = "/tmp/run.txt";
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, "/tmp/run.txt");
  answer.reset();
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, "/tmp/run.txt");
  TSaveDialog::SetExecuteHook(nullptr);
}

}  // namespace
