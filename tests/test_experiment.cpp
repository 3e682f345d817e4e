// The bench and its experiment file, as a user meets them: a sweep's file made at its first point
// and reopened at the next start, files refused untouched with the bench going on, a read-only
// file, notes and names saved as typed, comparison runs, the tools menu's items, a full disk, a
// report to hand in, and a bench killed in the middle of a sweep.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <cmath>
#include <complex>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "ChildProcess.h"
#include "DutModel.h"
#include "ExperimentSamples.h"
#include "SnapshotTool.h"
#include "Split.h"
#include "VirtualTimeBench.h"
#include "files/Sqlite.h"
#include "shell/ExperimentKeeper.h"
#include "shell/ResultsForm.h"
#include "shell/SettingsKeys.h"
#include "vcl/OpenDialog.h"
#include "vcl/SaveDialog.h"

namespace fs = std::filesystem;

namespace {

// The experiment files of a folder, by name (not the journal beside the one in use).
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    if (entry.path().extension() == ".tk7exp") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The bench in virtual time with a settings file of the test's own, where the experiment in use
// and the recent files are kept.
class Experiment : public VirtualTimeBench {
 protected:
  void BeforeStart() override {
    Application->UseSettings(std::make_unique<TSettings>(settingsFile_.string()));
  }
  void TearDown() override {
    TOpenDialog::SetExecuteHook(nullptr);
    TSaveDialog::SetExecuteHook(nullptr);
    VirtualTimeBench::TearDown();
    Application->UseSettings(nullptr);
  }

  // The bench closed and started again, as its executable starts it.
  void Restart(const String& commandLinePath = "") {
    Application->DestroyForms();
    Application->CreateForm(Form1);
    Form1->Experiment->Start(commandLinePath);
    Application->ProcessMessages();
  }

  std::string PathOf(const std::string& name) const { return (files_.Path() / name).string(); }
  fs::path DataFolder() const { return dataHome.Path() / "tk7bench"; }
  static TExperimentKeeper& Keeper() { return *Form1->Experiment; }
  static RunStore& Runs() { return Form1->Runs; }

  // A run of the store's own with `points` points, as a sweep adds it.
  static int AddRun(int points) {
    SweepRun run = SampleRun("", 0);
    run.note.clear();
    const int id = Runs().Begin(run);
    for (int i = 0; i < points; ++i) Runs().AddPoint(id, SamplePoint(i));
    Runs().End(id, 1'700'000'100'000);
    return id;
  }

  static void AnswerOpenWith(const std::string& path) {
    TOpenDialog::SetExecuteHook([path](const TOpenDialog&) { return path; });
  }
  static void AnswerSaveWith(const std::string& path) {
    TSaveDialog::SetExecuteHook([path](const TSaveDialog&) { return path; });
  }

  const TempFolder files_{"tk7experiments"};
  const TempFolder settings_{"tk7settings"};
  const fs::path settingsFile_ = settings_.Path() / "tk7bench.conf";
};

// ------------------------------------------------------------------------- always on

// Nothing is written until the first point; the sweep's run is in the file as it is measured; the
// next start reopens it, with the results window closed as designed, and goes on numbering.
TEST_F(Experiment, ASweepsFileIsMadeAtItsFirstPointAndReopenedAtTheNextStart) {
  ASSERT_TRUE(simcard::SetDut("rc:100,10e-6"));
  RunFor(1.3);
  EXPECT_TRUE(FilesIn(DataFolder()).empty()) << "a start without a sweep writes nothing";
  StartSweep(100, 900, 200, 1);
  RunFor(1.5);
  const std::vector<std::string> files = FilesIn(DataFolder());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].starts_with("experiment-") && files[0].ends_with(".tk7exp")) << files[0];
  const std::string path = (DataFolder() / files[0]).string();
  EXPECT_EQ(Keeper().Path(), path);
  ExpectFileHolds(path, Runs());
  ASSERT_EQ(ContentsOf(path).runs.at(0).run.points.size(), 1u);  // the first point, at once
  RunFor(5.0);
  ExpectFileHolds(path, Runs());
  ASSERT_EQ(Runs().Entries().at(0).run.points.size(), 5u);
  EXPECT_EQ(Application->Settings().ReadString(SettingsKey::Experiment::Last, ""), path);
  const SweepRun measured = Runs().Entries()[0].run;

  Restart();
  EXPECT_EQ(Form1->ResultsForm1, nullptr) << "the designed start: no results window";
  ASSERT_EQ(Runs().Entries().size(), 1u);
  EXPECT_EQ(Runs().Entries()[0].id, 1);
  ExpectSameRun(Runs().Entries()[0].run, measured);
  EXPECT_EQ(AddRun(2), 2);
  ExpectFileHolds(path, Runs());
  EXPECT_EQ(FilesIn(DataFolder()).size(), 1u);
  EXPECT_TRUE(RecordedMessages.empty());
  EXPECT_EQ(Form1->ResultsWindow()->Caption(),
            "Výsledky měření – " + fs::path(path).stem().string());
}

// ------------------------------------------------------------------------- refused files

// A file that cannot be the experiment is named, keeps every byte, and the bench goes on with a
// new experiment, whether the file came from the command line or the menu.
TEST_F(Experiment, AFileThatIsNotAnExperimentIsNamedLeftAsItWasAndTheBenchGoesOn) {
  const std::string whole = ReadBytes(MakeExperimentFile(PathOf("whole.tk7exp"), 2, 300));
  const struct {
    const char* name;
    std::string bytes;
    const char* told;
  } cases[] = {
      {"junk.tk7exp", "not an experiment at all\n", "není experiment programu tk7bench"},
      {"truncated.tk7exp", whole.substr(0, whole.size() / 2), "je poškozený"},
      {"newer.tk7exp", "", "je z novější verze programu (verze souboru 7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PathOf(c.name);
    if (c.bytes.empty()) {
      MakeExperimentFile(path, 1, 3);
      SqliteDatabase(path, SqliteDatabase::Mode::ReadWrite).Execute("PRAGMA user_version = 7");
    } else {
      WriteBytes(path, c.bytes);
    }
    const std::string bytes = ReadBytes(path);
    for (const bool fromMenu : {false, true}) {
      RecordedMessages.clear();
      AddRun(3);  // the experiment in use before, written to its file
      if (fromMenu) {
        AnswerOpenWith(path);
        ClickMenu("OpenExperimentItem");
      } else {
        Restart(path);
      }
      Application->ProcessMessages();
      ASSERT_EQ(RecordedMessages.size(), 1u);
      EXPECT_NE(RecordedMessages[0].find(String("„") + c.name + "“"), String::npos)
          << RecordedMessages[0];
      EXPECT_NE(RecordedMessages[0].find(c.told), String::npos) << RecordedMessages[0];
      EXPECT_NE(RecordedMessages[0].find("Soubor zůstává beze změny."), String::npos);
      EXPECT_EQ(ReadBytes(path), bytes);
      EXPECT_TRUE(Runs().Entries().empty()) << "a new experiment";
      AddRun(2);  // the bench goes on: the new experiment's file is made in the data folder
      EXPECT_EQ(fs::path(Keeper().Path()).parent_path(), DataFolder());
      ExpectFileHolds(Keeper().Path(), Runs());
      EXPECT_EQ(ReadBytes(path), bytes);
    }
  }
}

// A file marked read-only opens read-only and says so; runs measured then are kept until saved
// elsewhere, which is said once; the file keeps every byte.
TEST_F(Experiment, AReadOnlyFileOpensReadOnlyAndSaysSo) {
  const std::string path = MakeExperimentFile(PathOf("class.tk7exp"), 2, 10);
  ::chmod(path.c_str(), 0444);
  const std::string bytes = ReadBytes(path);
  Restart(path);
  ASSERT_EQ(RecordedMessages.size(), 1u);
  EXPECT_EQ(RecordedMessages[0],
            "Do experimentu „class.tk7exp“ nelze zapisovat: je otevřen jen pro čtení.");
  EXPECT_TRUE(Keeper().ReadOnly());
  EXPECT_EQ(Runs().OwnRunCount(), 2);
  AddRun(4);
  AddRun(5);
  Application->ProcessMessages();
  ASSERT_EQ(RecordedMessages.size(), 2u);
  EXPECT_NE(RecordedMessages[1].find("nové běhy se do něj nezapisují"), String::npos);
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_TRUE(Keeper().Waiting());
  EXPECT_TRUE(Keeper().New()) << "a new experiment would drop the runs not written";

  AnswerSaveWith(PathOf("mine.tk7exp"));
  ClickMenu("SaveExperimentAsItem");
  Application->ProcessMessages();
  EXPECT_EQ(RecordedMessages.size(), 2u);
  EXPECT_FALSE(Keeper().ReadOnly());
  EXPECT_FALSE(Keeper().Waiting());
  ExpectFileHolds(PathOf("mine.tk7exp"), Runs());
  EXPECT_EQ(ContentsOf(PathOf("mine.tk7exp")).runs.size(), 4u);
  EXPECT_EQ(ReadBytes(path), bytes);
}

// ------------------------------------------------------------------------- notes and names

// The experiment's notes and the run's name and note, typed in the results window, are in the
// file with each keystroke; a comparison run's cannot be edited.
TEST_F(Experiment, NotesAndNamesAreSavedAsTheyAreTyped) {
  AddRun(3);
  const std::string path = Keeper().Path();
  TResultsForm& window = *Form1->ResultsWindow();
  window.Show();
  QTest::keyClicks(window.NotesMemo->Widget(), "RC 3");
  EXPECT_EQ(ContentsOf(path).header.notes, "RC 3");
  QTest::keyClicks(window.RunNameEdit->Widget(), "Jana");
  EXPECT_EQ(ContentsOf(path).runs.at(0).run.name, "Jana");
  EXPECT_EQ(window.RunGrid->Cells(0, 1), "Jana");
  QTest::keyClicks(window.RunNoteEdit->Widget(), "10 µF");
  EXPECT_EQ(ContentsOf(path).runs.at(0).run.note, "10 µF");
  QTest::keyClick(window.RunNameEdit->Widget(), Qt::Key_Backspace);
  EXPECT_EQ(window.RunNameEdit->Text(), "Jan") << "typing goes on where it was";
  EXPECT_EQ(ContentsOf(path).runs.at(0).run.name, "Jan");
  ExpectFileHolds(path, Runs());
}

// Runs of another experiment are added beside the experiment's own: listed apart, drawn thin and
// dashed, not editable, and never written into the experiment's file.
TEST_F(Experiment, ComparisonRunsAreListedApartDrawnDashedAndNeverWritten) {
  AddRun(4);
  const std::string path = Keeper().Path();
  const std::string other = MakeExperimentFile(PathOf("last week.tk7exp"), 2, 6);
  TResultsForm& window = *Form1->ResultsWindow();
  window.Show();
  AnswerOpenWith(other);
  window.AddReferenceButton->Click();
  Application->ProcessMessages();
  EXPECT_TRUE(RecordedMessages.empty());
  EXPECT_EQ(window.RunGrid->RowCount(), 2);        // its title row and the experiment's run
  EXPECT_EQ(window.ReferenceGrid->RowCount(), 3);  // and the two comparison runs
  EXPECT_EQ(window.ReferenceGrid->Cells(0, 1), "run 1 (last week)");
  ASSERT_EQ(window.RunCount(), 3);
  EXPECT_TRUE(window.IsReference(2));
  EXPECT_EQ(window.Series(2, TResultsForm::qImpedance)->LineStyle(), TLineStyle::lsDash);
  EXPECT_LT(window.Series(2, TResultsForm::qImpedance)->LineWidth(),
            window.Series(0, TResultsForm::qImpedance)->LineWidth());
  window.SelectRun(2);
  EXPECT_FALSE(window.RunNameEdit->Enabled());
  EXPECT_EQ(ContentsOf(path).runs.size(), 1u);
  ExpectFileHolds(path, Runs());
  EXPECT_EQ(ContentsOf(other).runs.size(), 2u);
}

// ------------------------------------------------------------------------- the menu

// New, open, save as and the recent files: each experiment in turn is the one in use, its name in
// the results window's title, the five opened last in the submenu, newest first.
TEST_F(Experiment, TheMenuMakesOpensAndSavesExperimentsAndRemembersTheLastFive) {
  AddRun(2);
  const std::string first = Keeper().Path();
  TResultsForm& window = *Form1->ResultsWindow();
  std::vector<std::string> made;
  for (int i = 1; i <= 6; ++i) {
    ClickMenu("NewExperimentItem");
    EXPECT_TRUE(Runs().Entries().empty());
    EXPECT_EQ(window.Caption(), "Výsledky měření – nový experiment");
    made.push_back(PathOf("lab" + std::to_string(i) + ".tk7exp"));
    AnswerSaveWith(made.back());
    ClickMenu("SaveExperimentAsItem");  // before its first point: the file is made there
    EXPECT_EQ(Keeper().Path(), made.back());
    EXPECT_EQ(window.Caption(), "Výsledky měření – lab" + std::to_string(i));
    AddRun(i);
  }
  ASSERT_FALSE(Form1->RecentExperimentItems[4]->Caption().empty());
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(Form1->RecentExperimentItems[i]->Visible());
    EXPECT_EQ(Form1->RecentExperimentItems[i]->Caption(),
              "&" + std::to_string(i + 1) + " " + made[5 - i]);
  }
  Form1->RecentExperimentItems[3]->Click();  // lab3
  EXPECT_EQ(Keeper().Path(), made[2]);
  EXPECT_EQ(Runs().Entries().at(0).run.points.size(), 3u);
  EXPECT_EQ(Form1->RecentExperimentItems[0]->Caption(), "&1 " + made[2]);

  AnswerOpenWith(first);
  ClickMenu("OpenExperimentItem");
  EXPECT_EQ(Keeper().Path(), first);
  EXPECT_EQ(Runs().Entries().at(0).run.points.size(), 2u);
  EXPECT_TRUE(RecordedMessages.empty());
  // The saved copies are whole experiments of their own.
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(ContentsOf(made[static_cast<std::size_t>(i - 1)]).runs.at(0).run.points.size(),
              static_cast<std::size_t>(i));
}

// ------------------------------------------------------------------------- a full disk

// The disk fills while points come: one message, the points wait, and every one of them is in the
// file once there is room again and the keeper tries again.
TEST_F(Experiment, AFullDiskIsToldOnceAndNothingIsLostWhenThereIsRoomAgain) {
  const int id = AddRun(1);
  const std::string path = Keeper().Path();
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit before = limit;
  std::error_code ignored;
  limit.rlim_cur = std::max(fs::file_size(path), fs::file_size(path + "-wal", ignored)) + 8192;
  auto* const sigxfsz = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  for (int step = 1; step < 200; ++step) Runs().AddPoint(id, SamplePoint(step));
  Application->ProcessMessages();
  const bool waited = Keeper().Waiting();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, sigxfsz);

  ASSERT_EQ(RecordedMessages.size(), 1u);
  EXPECT_EQ(RecordedMessages[0].rfind("Experiment se nepodařilo zapsat: " + path, 0), 0u)
      << RecordedMessages[0];
  EXPECT_NE(RecordedMessages[0].find("zůstávají v programu"), String::npos);
  EXPECT_TRUE(waited);
  Keeper().Retry();  // as its timer does
  EXPECT_FALSE(Keeper().Waiting());
  EXPECT_EQ(IntegrityOf(path), "ok");
  const ExperimentContents contents = ContentsOf(path);
  ASSERT_EQ(contents.runs.at(0).run.points.size(), 200u);
  for (int step = 0; step < 200; ++step)
    ExpectSamePoint(contents.runs[0].run.points[static_cast<std::size_t>(step)], SamplePoint(step));
  EXPECT_EQ(RecordedMessages.size(), 1u);
}

// ------------------------------------------------------------------------- a report

std::string CommandOutput(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

// The report of a run as a PDF: its name, the fitted C and the table of its points, over as many
// pages as they take, in Czech and in English. Its pages are written as PNG for a person to see.
TEST_F(Experiment, TheReportShowsTheRunsNameItsFitAndItsTableInTheLanguageInForce) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is missing";
  SweepRun run = ModelRun("rc:100,10e-6", 20, 980, 8);
  run.name = "RC 3 – Jana";
  run.setup = {"sim", "sim", 1.0, 1.0, 1.0, 32700, 20, 980, 8, 1000};
  Runs().Begin(run);
  Runs().End(1, run.startedMs);
  Runs().SetNotes("Úloha 4: sériový člen RC");
  TResultsForm& window = *Form1->ResultsWindow();
  window.SetExperimentName("třída 3.B");
  const struct {
    TLanguage language;
    std::vector<std::string> shown;
  } languages[] = {
      {TLanguage::Czech,
       {"Protokol měření – třída 3.B", "Úloha 4: sériový člen RC", "RC 3 – Jana",
        "sériové R–C: R = 100 Ω, C = 10.0 µF", "Kalibrace: voltmetr × 1.0000", "|Z| [Ω]",
        "fáze [°]", "980.0"}},
      {TLanguage::English,
       {"Measurement report – třída 3.B", "RC 3 – Jana", "series R–C: R = 100 Ω, C = 10.0 µF",
        "Calibration: voltmeter × 1.0000", "|Z| [Ω]", "phase [°]", "980.0"}},
  };
  for (const auto& [language, shown] : languages) {
    ASSERT_TRUE(Application->SetLanguage(language));
    Application->ProcessMessages();  // the chart laid out with its new titles
    const std::string pdf = PathOf(std::string("report-") + LanguageCode(language) + ".pdf");
    ASSERT_FALSE(window.ExportReport(window.ReportRuns(), pdf));
    const std::string text = CommandOutput("pdftotext '" + pdf + "' -");
    for (const std::string& words : shown) EXPECT_NE(text.find(words), std::string::npos) << words;
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    const auto pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_GE(std::stoi(info.substr(pages + 6)), 3) << "121 rows run over pages";
    const std::string pictures = ::testing::TempDir() + "report-" + LanguageCode(language);
    EXPECT_EQ(std::system(("pdftoppm -png -r 50 '" + pdf + "' '" + pictures + "'").c_str()), 0);
    std::printf("the report's pages: %s-*.png\n", pictures.c_str());
  }
  ASSERT_TRUE(Application->SetLanguage(TLanguage::Czech));
}

// ------------------------------------------------------------------------- a killed bench

// The bench killed in the middle of a sweep on the virtual card's series R-C: every point it had
// measured is in the file, with the |Z| and the phase it had, and the file is whole. The bench runs
// in a process of its own (this program, running the next test), on the manual clock; it tells
// each point as the results window would see it, after the experiment's file has been told.
TEST_F(Experiment, ABenchKilledInTheMiddleOfASweepLosesNoPoint) {
  const TempFolder temp{"tk7killed"};
  constexpr int kTold = 12;
  std::vector<std::string> told;
  std::string path;
  {
    ChildProcess child([&temp](int toParent) {
      const std::string fd = "TK7_REPORT_FD=" + std::to_string(toParent);
      const std::string tmp = "TMPDIR=" + temp.Path().string();
      std::vector<char*> environment;
      for (char** variable = environ; *variable != nullptr; ++variable)
        environment.push_back(*variable);
      environment.push_back(const_cast<char*>(fd.c_str()));
      environment.push_back(const_cast<char*>(tmp.c_str()));
      environment.push_back(nullptr);
      char filter[] = "--gtest_filter=Experiment.ChildSweepingUntilKilled";
      char name[] = "test_experiment";
      char* arguments[] = {name, filter, nullptr};
      ::execve("/proc/self/exe", arguments, environment.data());
    });
    std::string received;
    while (static_cast<int>(told.size()) < kTold) {
      const std::string part = child.Read(1);
      ASSERT_FALSE(part.empty()) << "the child ended: " << received;
      received += part;
      if (part != "\n") continue;
      const std::string line = received.substr(0, received.size() - 1);
      received.clear();
      if (line.starts_with("file "))
        path = line.substr(5);
      else
        told.push_back(line);
    }
    child.Kill();
  }
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(IntegrityOf(path), "ok");
  const ExperimentContents contents = ContentsOf(path);
  ASSERT_EQ(contents.runs.size(), 1u);
  const auto& points = contents.runs[0].run.points;
  ASSERT_GE(points.size(), told.size());
  for (std::size_t i = 0; i < told.size(); ++i) {
    SCOPED_TRACE(told[i]);
    const ResultPoint& point = points[i];
    ASSERT_TRUE(point.impedanceOhm && point.phaseDeg);
    char line[128];
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g", point.frequencyHz, *point.impedanceOhm,
                  *point.phaseDeg);
    EXPECT_EQ(line, told[i]);
    const std::complex<double> z = ModelImpedance("rc:100,10e-6", point.frequencyHz);
    EXPECT_NEAR(*point.impedanceOhm, std::abs(z), 0.01 * std::abs(z));
  }
}

// The bench that the test above kills: it sweeps and tells each point on the pipe it was given.
TEST_F(Experiment, ChildSweepingUntilKilled) {
  const char* fd = std::getenv("TK7_REPORT_FD");
  if (fd == nullptr)
    GTEST_SKIP() << "the bench that ABenchKilledInTheMiddleOfASweepLosesNoPoint kills";
  const int toParent = std::atoi(fd);
  ASSERT_TRUE(simcard::SetDut("rc:100,10e-6"));
  Runs().Listen(this, [toParent](const RunStore::Event& event) {
    if (event.change != RunStore::Change::PointAdded) return;
    if (event.point == 0) TellParent(toParent, "file " + Form1->Experiment->Path() + "\n");
    const ResultPoint& point = Form1->Runs.Find(event.id)->run.points[event.point];
    char line[128];
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", point.frequencyHz,
                  point.impedanceOhm.value_or(0), point.phaseDeg.value_or(0));
    TellParent(toParent, line);
  });
  RunFor(1.3);
  StartSweep(100, 990, 10, 1);
  RunFor(120);
}

// ------------------------------------------------------------------------- in real time

// The snapshot tool, which starts the program as its executable does, running a sweep of the
// virtual card's series R-C from 100 Hz by 20 Hz a second with its experiment kept in `dataHome`.
std::vector<std::string> SweepingTool(const fs::path& dataHome, const fs::path& files, int waitMs) {
  return {"XDG_DATA_HOME=" + dataHome.string(),
          "XDG_CONFIG_HOME=" + (files / "config").string(),
          TK7_SNAPSHOT_TOOL,
          "--virtual-card",
          "--do=click:automat1",
          "--do=set:Edit206=100",
          "--do=set:Edit216=990",
          "--do=set:Edit223=20",
          "--do=set:Edit222=1",
          "--do=click:Button203",
          "--do=wait:" + std::to_string(waitMs),
          "--png=" + (files / "window.png").string(),
          "--json=" + (files / "window.json").string()};
}

// Runs `words` (variables first, then the program and its arguments) as `env` would, in a child.
ChildProcess Spawn(const std::vector<std::string>& words) {
  return ChildProcess([words](int) {
    std::vector<std::string> command = {"env"};
    command.insert(command.end(), words.begin(), words.end());
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    ::execvp("env", arguments.data());
  });
}

// The only experiment file in `folder`; empty until there is one.
std::string ExperimentIn(const fs::path& folder) {
  const std::vector<std::string> files = FilesIn(folder);
  return files.size() == 1 ? (folder / files[0]).string() : "";
}

// Every point the file holds is one the series R-C gives, |Z| within 1 % and its phase within a
// degree; `least` of them at least.
void ExpectPointsOfTheNetwork(const std::string& path, std::size_t least) {
  EXPECT_EQ(IntegrityOf(path), "ok");
  const ExperimentContents contents = ContentsOf(path);
  ASSERT_EQ(contents.runs.size(), 1u);
  const auto& points = contents.runs[0].run.points;
  EXPECT_GE(points.size(), least);
  for (const ResultPoint& point : points) {
    SCOPED_TRACE(point.frequencyHz);
    ASSERT_TRUE(point.impedanceOhm && point.phaseDeg);
    const std::complex<double> z = ModelImpedance("rc:100,10e-6", point.frequencyHz);
    EXPECT_NEAR(*point.impedanceOhm, std::abs(z), 0.01 * std::abs(z));
    EXPECT_NEAR(*point.phaseDeg, std::arg(z) * 180 / std::numbers::pi, 1.0);
  }
}

// The program killed with SIGKILL four seconds into a sweep, a point a second: the points it had
// measured are in its file, whole, and the next start reopens them.
TEST(ExperimentRealTime, TheProgramKilledInTheMiddleOfASweepLosesNoPoint) {
  const TempFolder temp{"tk7killed"};
  const fs::path data = temp.Path() / "data", folder = data / "tk7bench";
  std::string path;
  {
    ChildProcess tool = Spawn(SweepingTool(data, temp.Path(), 60000));
    for (int tenths = 0; tenths < 300 && path.empty(); ++tenths) {
      ::usleep(100000);
      path = ExperimentIn(folder);
    }
    ASSERT_FALSE(path.empty()) << "no experiment file after 30 s";
    ::usleep(4000000);
    tool.Kill();
  }
  EXPECT_TRUE(fs::exists(path + "-wal")) << "killed, not closed";
  // The first point made the file; a point a second after it, a late one allowed for.
  ExpectPointsOfTheNetwork(path, 4);
}

// A small disk, full while a sweep runs, and room again six seconds later: one message, and every
// point of the sweep in the file at the end. The disk is a tmpfs of a mount namespace of the
// test's own.
TEST(ExperimentRealTime, ASmallFullDiskIsToldOnceAndNothingIsLostWhenThereIsRoomAgain) {
  if (std::system("unshare -rm true 2>/dev/null") != 0)
    GTEST_SKIP() << "no mount namespace for a user here";
  const TempFolder temp{"tk7full"};
  const fs::path disk = temp.Path() / "disk", kept = temp.Path() / "kept.tk7exp";
  fs::create_directories(disk);
  std::string command;
  for (const std::string& word : SweepingTool(disk, temp.Path(), 14000)) command += word + " ";
  // 48 kB free: the file, its journal and a few points, then no room until the filler goes.
  const std::string script = "mount -t tmpfs -o size=256k tmpfs " + disk.string() +
                             " && dd if=/dev/zero of=" + disk.string() +
                             "/filler bs=1k count=208 status=none && (sleep 7; rm " +
                             disk.string() + "/filler) & sleep 0.2; env " + command + "&& cp " +
                             disk.string() + "/tk7bench/*.tk7exp " + kept.string();
  ASSERT_EQ(std::system(("unshare -rm sh -c '" + script + "'").c_str()), 0);
  const Json json = ParseJson(ReadFile((temp.Path() / "window.json").string()));
  ASSERT_EQ(json["messages"].array.size(), 1u);
  const std::string told = json["messages"].array[0].string;
  EXPECT_EQ(told.rfind("Experiment se nepodařilo zapsat: ", 0), 0u) << told;
  EXPECT_NE(told.find("No space left on device"), std::string::npos) << told;
  const Json& runs = json["experiment"]["runs"];
  ASSERT_EQ(runs.array.size(), 1u);
  const auto points = static_cast<std::size_t>(runs.array[0]["points"].number);
  EXPECT_GE(points, 10u);
  ExpectPointsOfTheNetwork(kept.string(), points);
  EXPECT_EQ(ContentsOf(kept.string()).runs[0].run.points.size(), points);
}

}  // namespace
