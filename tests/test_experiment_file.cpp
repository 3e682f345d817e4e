// The experiment file: what is written reads back whole, every committed point survives a killed
// program, files that are not ours are refused untouched, one program writes a file, and a write
// that fails is told once and lost never.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ChildProcess.h"
#include "ExperimentSamples.h"
#include "TempFolder.h"
#include "files/BlockLog.h"
#include "files/ExperimentFile.h"
#include "files/ExperimentSync.h"
#include "files/ResultsCsv.h"
#include "files/Sqlite.h"
#include "measure/ResultColumns.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class ExperimentFiles : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (folder_.Path() / name).string(); }

  std::string MakeExperiment(const std::string& name, int runs, int points) {
    return MakeExperimentFile(PathOf(name), runs, points);
  }

  TempFolder folder_{"tk7experiment"};
};

// ------------------------------------------------------------------------- reading back

TEST_F(ExperimentFiles, WhatIsWrittenReadsBackWhole) {
  const std::string path = PathOf("lab.tk7exp");
  const ExperimentHeader header{"Lab 3", "", 1'700'000'000'000, "0.1.0"};
  auto created = ExperimentFile::Create(path, header);
  ASSERT_TRUE(created.file) << created.error->detail;
  EXPECT_TRUE(created.file->Writable());
  const SweepRun first = SampleRun("", 40), second = SampleRun("Běh s poznámkou", 3);
  const BlockLogLine lines[] = {{0.25, 440, 1.9, 1.25, 7.5, {}},
                                {0.5, {}, {}, {}, {}, kBlockLogOutage}};
  ASSERT_FALSE(created.file->Write([&](ExperimentFile::Changes& changes) {
    changes.SetNotes("Měření RC členů\nřádek 2");
    changes.PutRun(1, first);
    changes.PutRun(5, second);
    changes.PutRun(9, second);
    for (const ResultPoint& point : first.points) changes.AddPoint(1, point);
    for (const ResultPoint& point : second.points) changes.AddPoint(5, point);
    const int log = changes.BeginLog(1'700'000'000'999, "/tmp/log.csv");
    for (const BlockLogLine& line : lines) changes.AddLogRow(log, line);
  }));
  ASSERT_FALSE(created.file->Write([](ExperimentFile::Changes& changes) { changes.RemoveRun(9); }));
  created.file.reset();

  const ExperimentContents contents = ContentsOf(path);
  EXPECT_EQ(contents.header.title, "Lab 3");
  EXPECT_EQ(contents.header.notes, "Měření RC členů\nřádek 2");
  EXPECT_EQ(contents.header.createdMs, header.createdMs);
  EXPECT_EQ(contents.header.programVersion, "0.1.0");
  EXPECT_EQ(contents.lastRunId, 9);  // a removed run's number is not given again
  ASSERT_EQ(contents.runs.size(), 2u);
  EXPECT_EQ(contents.runs[0].id, 1);
  EXPECT_EQ(contents.runs[1].id, 5);
  ExpectSameRun(contents.runs[0].run, first);
  ExpectSameRun(contents.runs[1].run, second);

  const auto opened = ExperimentFile::Open(path, false);
  std::vector<StoredLogRow> rows;
  ASSERT_FALSE(opened.file->ReadLog(rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].timeS, 0.25);
  EXPECT_EQ(rows[0].meterCurrentMa, 7.5);
  EXPECT_EQ(rows[0].note, "");
  EXPECT_FALSE(rows[1].frequencyHz);
  EXPECT_EQ(rows[1].note, kBlockLogOutage);
  EXPECT_EQ(rows[0].logId, rows[1].logId);
}

// Other tools read the file by its documented names: the points' columns are the CSV's.
TEST_F(ExperimentFiles, TheTablesAreTheDocumentedOnes) {
  const std::string path = MakeExperiment("lab.tk7exp", 1, 2);
  SqliteDatabase db(path, SqliteDatabase::Mode::ReadOnly);
  EXPECT_EQ(db.IntPragma("application_id"), 0x544B3745);
  EXPECT_EQ(db.IntPragma("user_version"), 1);
  std::string columns;
  SqliteStatement info = db.Prepare("SELECT name FROM pragma_table_info('points')");
  while (info.Step()) columns += (columns.empty() ? "" : ",") + info.Text(0);
  EXPECT_EQ(columns, "run_id," + ResultsCsvHeader());
  std::string tables;
  SqliteStatement names = db.Prepare(
      "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
      "ORDER BY name");
  while (names.Step()) tables += names.Text(0) + " ";
  EXPECT_EQ(tables, "experiment log_rows logs points runs ");
  SqliteStatement gap = db.Prepare("SELECT count(*) FROM points WHERE note = 'device lost'");
  ASSERT_TRUE(gap.Step());
  EXPECT_EQ(gap.Int(0), 0);  // two points, no gap among them
}

// ------------------------------------------------------------------------- a killed program

// The program is killed while it writes a point every moment: every point it was told had been
// written is in the file, and the file is whole.
TEST_F(ExperimentFiles, EveryCommittedPointSurvivesAKill) {
  const std::string path = MakeExperiment("lab.tk7exp", 0, 0);
  constexpr std::size_t kTold = 57;
  {
    ChildProcess child([&](int toParent) {
      auto opened = ExperimentFile::Open(path, true);
      if (!opened.file) return;
      const SweepRun run = SampleRun("killed", 0);
      opened.file->Write([&](ExperimentFile::Changes& changes) { changes.PutRun(1, run); });
      for (int step = 0;; ++step) {
        if (opened.file->Write(
                [&](ExperimentFile::Changes& changes) { changes.AddPoint(1, SamplePoint(step)); }))
          return;
        TellParent(toParent, ".");
      }
    });
    ASSERT_EQ(child.Read(kTold), std::string(kTold, '.'));
    child.Kill();
  }
  EXPECT_EQ(IntegrityOf(path), "ok");
  const ExperimentContents contents = ContentsOf(path);
  ASSERT_EQ(contents.runs.size(), 1u);
  const auto& points = contents.runs[0].run.points;
  ASSERT_GE(points.size(), kTold);
  for (std::size_t i = 0; i < points.size(); ++i) ExpectSamePoint(points[i], SamplePoint(int(i)));
  // The killed writer's lock went with it.
  EXPECT_TRUE(ExperimentFile::Open(path, true).file->Writable());
}

// ------------------------------------------------------------------------- refused files

TEST_F(ExperimentFiles, WhatIsNotAnExperimentIsRefusedAndLeftAsItWas) {
  const std::string whole = ReadBytes(MakeExperiment("whole.tk7exp", 3, 300));
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    ExperimentProblem problem;
  };
  const auto bytes = [](std::string content) {
    return [content](const std::string& path) { WriteBytes(path, content); };
  };
  const Case cases[] = {
      {"text", bytes("time_s,frequency_Hz\r\n0,100\r\n"), ExperimentProblem::NotExperiment},
      {"empty", bytes(""), ExperimentProblem::NotExperiment},
      {"junk", bytes(std::string(10000, '\x55')), ExperimentProblem::NotExperiment},
      {"other database",
       [](const std::string& path) {
         SqliteDatabase(path, SqliteDatabase::Mode::Create)
             .Execute("CREATE TABLE t (x); INSERT INTO t VALUES (1)");
       },
       ExperimentProblem::NotExperiment},
      {"newer",
       [this](const std::string& path) {
         fs::copy_file(MakeExperiment("newer-source.tk7exp", 1, 5), path);
         SqliteDatabase(path, SqliteDatabase::Mode::ReadWrite).Execute("PRAGMA user_version = 2");
       },
       ExperimentProblem::Newer},
      {"truncated", bytes(whole.substr(0, whole.size() / 2)), ExperimentProblem::Damaged},
      {"damaged",
       [&whole](const std::string& path) {
         std::string damaged = whole;
         const std::size_t page = 4096, at = damaged.size() - 3 * page;
         damaged.replace(at, page, std::string(page, '\x55'));
         WriteBytes(path, damaged);
       },
       ExperimentProblem::Damaged},
      {"fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); },
       ExperimentProblem::Unreadable},
      {"folder", [](const std::string& path) { fs::create_directory(path); },
       ExperimentProblem::Unreadable},
      {"missing", [](const std::string&) {}, ExperimentProblem::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PathOf(std::string(c.name) + ".tk7exp");
    c.make(path);
    const std::set<std::string> before = NamesIn(folder_.Path());
    const std::string content = fs::is_regular_file(path) ? ReadBytes(path) : "";
    for (const bool write : {true, false}) {
      const auto opened = ExperimentFile::Open(path, write);
      EXPECT_FALSE(opened.file);
      ASSERT_TRUE(opened.error);
      EXPECT_EQ(opened.error->problem, c.problem) << opened.error->detail;
      if (c.problem == ExperimentProblem::Newer) {
        EXPECT_EQ(opened.error->detail, "2");
      } else {
        EXPECT_EQ(opened.error->detail.rfind(path, 0), 0u) << opened.error->detail;
      }
    }
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(ReadBytes(path), content);
    }
    EXPECT_EQ(NamesIn(folder_.Path()), before);  // no journal left beside it either
  }
}

TEST_F(ExperimentFiles, AReadOnlyFileOpensReadOnlyAndStaysAsItIs) {
  const std::string path = MakeExperiment("lab.tk7exp", 2, 10);
  ::chmod(path.c_str(), 0444);
  const std::string bytes = ReadBytes(path);
  const std::set<std::string> names = NamesIn(folder_.Path());
  {
    const auto opened = ExperimentFile::Open(path, true);
    ASSERT_TRUE(opened.file);
    EXPECT_FALSE(opened.file->Writable());
    EXPECT_EQ(opened.file->WhyReadOnly(), ExperimentFile::ReadOnlyReason::FileMode);
    ExperimentContents contents;
    ASSERT_FALSE(opened.file->Read(contents));
    EXPECT_EQ(contents.runs.size(), 2u);
    const auto refused =
        opened.file->Write([](ExperimentFile::Changes& changes) { changes.SetNotes("x"); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->problem, ExperimentProblem::WriteFailed);
  }
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(NamesIn(folder_.Path()), names);
}

// ------------------------------------------------------------------------- one writer

TEST_F(ExperimentFiles, ASecondProgramGetsTheFileReadOnly) {
  const std::string path = MakeExperiment("lab.tk7exp", 1, 3);
  {
    ChildProcess writer([&](int toParent) {
      auto opened = ExperimentFile::Open(path, true);
      if (!opened.file || !opened.file->Writable()) return;
      opened.file->Write(
          [](ExperimentFile::Changes& changes) { changes.AddPoint(1, SamplePoint(3)); });
      TellParent(toParent, "w");
      ::pause();  // holds the file until it is killed
    });
    ASSERT_EQ(writer.Read(1), "w");
    const auto second = ExperimentFile::Open(path, true);
    ASSERT_TRUE(second.file);
    EXPECT_EQ(second.file->WhyReadOnly(), ExperimentFile::ReadOnlyReason::InUse);
    ExperimentContents contents;
    ASSERT_FALSE(second.file->Read(contents));
    EXPECT_EQ(contents.runs[0].run.points.size(), 4u);  // the writer's point, read as it writes
    writer.Kill();
  }
  EXPECT_TRUE(ExperimentFile::Open(path, true).file->Writable());
}

// ------------------------------------------------------------------------- save as

TEST_F(ExperimentFiles, ACopyIsWholeAndReplacesItsTargetInOneStep) {
  const std::string path = MakeExperiment("lab.tk7exp", 2, 20);
  auto opened = ExperimentFile::Open(path, true);
  ASSERT_TRUE(opened.file);
  ASSERT_FALSE(opened.file->Write([](ExperimentFile::Changes& changes) {
    changes.AddLogRow(changes.BeginLog(1, "log.csv"), {0.5, 440, 1.9, 1.25, 7.5, {}});
  }));
  const std::string copy = PathOf("copy.tk7exp");
  WriteBytes(copy, "an old file");
  ASSERT_FALSE(opened.file->CopyTo(copy));
  EXPECT_EQ(IntegrityOf(copy), "ok");
  const ExperimentContents original = ContentsOf(path), copied = ContentsOf(copy);
  ASSERT_EQ(copied.runs.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) ExpectSameRun(copied.runs[i].run, original.runs[i].run);
  std::vector<StoredLogRow> rows;
  ASSERT_FALSE(ExperimentFile::Open(copy, false).file->ReadLog(rows));
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_FALSE(opened.file->CopyTo(path));  // onto itself: it holds it already
  EXPECT_EQ(NamesIn(folder_.Path()), (std::set<std::string>{"lab.tk7exp", "lab.tk7exp-shm",
                                                            "lab.tk7exp-wal", "copy.tk7exp"}));

  const auto missing = opened.file->CopyTo(PathOf("no/copy.tk7exp"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->problem, ExperimentProblem::WriteFailed);
  EXPECT_NE(missing->detail.find("No such file"), std::string::npos) << missing->detail;

  // A file another program writes is not replaced under it.
  ChildProcess writer([&](int toParent) {
    auto other = ExperimentFile::Open(copy, true);
    TellParent(toParent, other.file && other.file->Writable() ? "w" : "r");
    ::pause();
  });
  ASSERT_EQ(writer.Read(1), "w");
  const std::string before = ReadBytes(copy);
  const auto busy = opened.file->CopyTo(copy);
  ASSERT_TRUE(busy);
  EXPECT_NE(busy->detail.find("another program"), std::string::npos) << busy->detail;
  EXPECT_EQ(ReadBytes(copy), before);
}

// "Save as" writes where an export may and nowhere else: behind a link, into each name of a file,
// never over a FIFO, a folder or the block log's file, and without a temporary file left behind.
TEST_F(ExperimentFiles, ACopyGoesOnlyWhereAnExportMay) {
  auto opened = ExperimentFile::Open(MakeExperiment("lab.tk7exp", 1, 4), true);
  ASSERT_TRUE(opened.file);
  BlockLogger logger;
  struct Case {
    const char* what;
    std::string target;
    std::function<void(const std::string&)> before;
    const char* refusal;  // nullptr: written
    std::string written;  // the file that must hold the copy
  };
  const Case cases[] = {
      {"a FIFO", PathOf("fifo"), [](const std::string& p) { ::mkfifo(p.c_str(), 0666); },
       "not a regular file", ""},
      {"a folder", PathOf("folder"), [](const std::string& p) { fs::create_directory(p); },
       "Is a directory", ""},
      {"the block log's file", PathOf("log.csv"),
       [&](const std::string& p) { ASSERT_FALSE(logger.Open(p)); }, "in use as the block log", ""},
      {"a link to a file", PathOf("link.tk7exp"),
       [&](const std::string& p) {
         WriteBytes(PathOf("linked.tk7exp"), "old");
         fs::create_symlink("linked.tk7exp", p);
       },
       nullptr, PathOf("linked.tk7exp")},
      {"a file of two names", PathOf("one.tk7exp"),
       [&](const std::string& p) {
         WriteBytes(p, "old");
         fs::create_hard_link(p, PathOf("two.tk7exp"));
       },
       nullptr, PathOf("two.tk7exp")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before(c.target);
    const auto kind = fs::symlink_status(c.target).type();
    const auto error = opened.file->CopyTo(c.target);
    if (c.refusal) {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->detail.rfind(c.target + ": ", 0), 0u) << error->detail;
      EXPECT_NE(error->detail.find(c.refusal), std::string::npos) << error->detail;
    } else {
      ASSERT_FALSE(error) << error->detail;
      EXPECT_EQ(ContentsOf(c.written).runs.size(), 1u);
      EXPECT_EQ(IntegrityOf(c.written), "ok");
    }
    EXPECT_EQ(fs::symlink_status(c.target).type(), kind);  // a link stays a link, a FIFO a FIFO
  }
  EXPECT_TRUE(fs::equivalent(PathOf("one.tk7exp"), PathOf("two.tk7exp")));
  for (const std::string& name : NamesIn(folder_.Path()))
    EXPECT_EQ(name.find(".tk7bench-"), std::string::npos) << name;
}

TEST_F(ExperimentFiles, ANewExperimentNeverReplacesAFile) {
  const std::string path = PathOf("lab.tk7exp");
  WriteBytes(path, "mine");
  const auto created = ExperimentFile::Create(path, {});
  ASSERT_TRUE(created.error);
  EXPECT_EQ(created.error->problem, ExperimentProblem::Exists);
  EXPECT_EQ(ReadBytes(path), "mine");
  EXPECT_EQ(NamesIn(folder_.Path()), std::set<std::string>{"lab.tk7exp"});
}

// ------------------------------------------------------------------------- keeping in step

class ExperimentSyncing : public ExperimentFiles {
 protected:
  void SetUp() override {
    path_ = MakeExperiment("lab.tk7exp", 0, 0);
    file_ = std::move(ExperimentFile::Open(path_, true).file);
    ASSERT_TRUE(file_);
    sync_.Use(file_.get(), ExperimentSync::Holds::Everything);
    runs_.Listen(this, [this](const RunStore::Event& event) {
      sync_.Changed(event);
      if (const auto error = sync_.Write()) errors_.push_back(error->detail);
    });
  }

  std::string path_;
  std::unique_ptr<ExperimentFile> file_;
  RunStore runs_;
  ExperimentSync sync_{runs_};
  std::vector<std::string> errors_;
};

// After each change of the store the file holds what the store holds.
TEST_F(ExperimentSyncing, EachChangeIsInTheFileAsSoonAsItIsMade) {
  const std::function<void()> changes[] = {
      [&] { runs_.Begin(SampleRun("", 0)); },
      [&] { runs_.AddPoint(1, SamplePoint(0)); },
      [&] { runs_.AddPoint(1, SamplePoint(6)); },
      [&] { runs_.End(1, 1'700'000'100'000); },
      [&] { runs_.Rename(1, "R1"); },
      [&] { runs_.SetNote(1, "poznámka"); },
      [&] { runs_.AddReference(SampleRun("reference", 4), "other.tk7exp"); },
      [&] { runs_.Begin(SampleRun("second", 2)); },
      [&] { runs_.SetNotes("experiment notes"); },
      [&] { runs_.Remove(1); },
      [&] { runs_.Begin(SampleRun("", 1)); },
      [&] { runs_.Clear(); },
      [&] { runs_.Begin(SampleRun("after", 0)); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    changes[i]();
    EXPECT_FALSE(sync_.Waiting());
    ExpectFileHolds(path_, runs_);
  }
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(ContentsOf(path_).lastRunId, 4);
}

// The disk is full after a few points: one message, the points wait in memory, and all of them
// are in the file once there is room again.
TEST_F(ExperimentSyncing, AFailedWriteIsToldOnceAndNothingIsLost) {
  sync_.Use(nullptr, ExperimentSync::Holds::WhatWasDone);
  file_.reset();  // the child opens it for itself
  const std::string report = InChild([&] {
    auto opened = ExperimentFile::Open(path_, true);
    sync_.Use(opened.file.get(), ExperimentSync::Holds::Everything);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t room = fs::file_size(path_) + 64 * 1024;
    rlimit limit{room, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int id = runs_.Begin(SampleRun("full", 0));
    int step = 0;
    while (!sync_.Failing() && step < 1000) runs_.AddPoint(id, SamplePoint(step++));
    for (int more = 0; more < 20; ++more) runs_.AddPoint(id, SamplePoint(step++));
    const bool waited = sync_.Waiting();
    limit.rlim_cur = RLIM_INFINITY;  // room again
    ::setrlimit(RLIMIT_FSIZE, &limit);
    runs_.AddPoint(id, SamplePoint(step++));
    return std::to_string(errors_.size()) + " " + (waited ? "waited" : "lost") + " " +
           (sync_.Waiting() ? "waiting" : "written") + " " + std::to_string(step) + " " +
           (errors_.empty() ? "" : errors_.front());
  });
  std::istringstream words(report);
  std::string told, waited, written;
  int points = 0;
  words >> told >> waited >> written >> points;
  EXPECT_EQ(told, "1") << report;
  EXPECT_EQ(waited, "waited");
  EXPECT_EQ(written, "written");
  EXPECT_NE(report.find(path_), std::string::npos) << report;
  EXPECT_GT(points, 21);  // some points went in before the disk was full
  EXPECT_EQ(IntegrityOf(path_), "ok");
  const ExperimentContents contents = ContentsOf(path_);
  ASSERT_EQ(contents.runs.size(), 1u);
  ASSERT_EQ(contents.runs[0].run.points.size(), static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) ExpectSamePoint(contents.runs[0].run.points[i], SamplePoint(i));
}

// The file is removed while points come: told once, and a copy made then gets every point.
TEST_F(ExperimentSyncing, PointsForARemovedFileGoToItsCopy) {
  const int id = runs_.Begin(SampleRun("", 0));
  runs_.AddPoint(id, SamplePoint(0));
  fs::remove(path_);
  for (int step = 1; step < 5; ++step) runs_.AddPoint(id, SamplePoint(step));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("removed"), std::string::npos) << errors_[0];
  EXPECT_TRUE(sync_.Waiting());

  const std::string copy = PathOf("saved.tk7exp");
  ASSERT_FALSE(file_->CopyTo(copy));
  auto saved = ExperimentFile::Open(copy, true);
  ASSERT_TRUE(saved.file);
  sync_.Use(saved.file.get(), ExperimentSync::Holds::WhatWasDone);
  EXPECT_FALSE(sync_.Write());
  EXPECT_FALSE(sync_.Waiting());
  ExpectFileHolds(copy, runs_);
}

}  // namespace
