// What the experiment file costs. Committing a point as the bench commits each one, against the
// same insert committed with other journalling (WAL with a sync at every commit, and the rollback
// journal SQLite uses by default), measured in the same run. And reopening an experiment of 100
// runs of 1,000 points as the bench does at start, until the runs are shown in the results
// window, beside reopening it into the run store alone and reading the same points from 100 CSV
// files (parsed into the same points).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PointCommit.h"
#include "RatioReporter.h"
#include "files/ResultsCsv.h"
#include "files/Sqlite.h"
#include "measure/ResultColumns.h"
#include "shell/ExperimentKeeper.h"
#include "shell/ResultsForm.h"

namespace {

constexpr int kRuns = 100, kPointsPerRun = 1000;

void BM_CommitPoint(benchmark::State& state) {
  CommitPoints(state);
}

// The same point's insert in a transaction of its own through a bare connection, journalled as
// `pragmas` say.
void CommitBare(benchmark::State& state, const char* pragmas) {
  BenchFolder folder;
  const std::string path = folder.PathOf("bare.tk7exp");
  ExperimentFile::Create(path, {});
  SqliteDatabase db(path, SqliteDatabase::Mode::ReadWrite);
  db.Execute(pragmas);
  db.Execute("INSERT INTO runs (run_id) VALUES (1)");
  std::string marks = "?";
  for (std::size_t i = 0; i < kResultColumns.size(); ++i) marks += ", ?";
  SqliteStatement insert =
      db.Prepare("INSERT INTO points (run_id, " + ResultsCsvHeader() + ") VALUES (" + marks + ")");
  int step = 0;
  for (auto _ : state) {
    const ResultPoint point = BenchPoint(step++);
    db.Execute("BEGIN IMMEDIATE");
    insert.Bind(1, 1);
    for (std::size_t c = 0; c < kResultColumns.size(); ++c) {
      const ResultColumn& column = kResultColumns[c];
      if (column.format == ColumnFormat::Note)
        insert.Bind(static_cast<int>(c) + 2, std::string_view());
      else
        insert.Bind(static_cast<int>(c) + 2, column.get(point));
    }
    insert.Run();
    db.Execute("COMMIT");
  }
}

void BM_CommitBareWalNormal(benchmark::State& state) {
  CommitBare(state, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
}

void BM_CommitBareWalFull(benchmark::State& state) {
  CommitBare(state, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL");
}

void BM_CommitBareRollbackFull(benchmark::State& state) {
  CommitBare(state, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL");
}

// ------------------------------------------------------------------------- reopening

// 100 runs of 1,000 points in an experiment file and, the same points, in 100 CSV files.
struct Experiment {
  BenchFolder folder;
  std::string path = folder.PathOf("big.tk7exp");
  std::vector<std::string> csvPaths;

  Experiment() {
    auto created = ExperimentFile::Create(path, {});
    created.file->Write([](ExperimentFile::Changes& changes) {
      for (int id = 1; id <= kRuns; ++id) {
        changes.PutRun(id, {});
        for (int step = 0; step < kPointsPerRun; ++step) changes.AddPoint(id, BenchPoint(step));
      }
    });
    SweepRun run;
    for (int step = 0; step < kPointsPerRun; ++step) run.points.push_back(BenchPoint(step));
    for (int id = 1; id <= kRuns; ++id) {
      csvPaths.push_back(folder.PathOf("run" + std::to_string(id) + ".csv"));
      WriteResultsCsv(csvPaths.back(), run);
    }
  }
};

Experiment* Big = nullptr;

// As the bench starts: the keeper reopens the experiment into the store; the results window,
// when asked for, is made on it and shown.
void BM_ReopenToResultsWindow(benchmark::State& state) {
  for (auto _ : state) {
    RunStore runs;
    TComponent owner(nullptr);
    TExperimentKeeper keeper(owner, runs);
    keeper.Start(Big->path);
    const auto window = std::make_unique<TResultsForm>(nullptr, runs);
    window->Show();
    Application->ProcessMessages();
    if (window->RunCount() != kRuns) state.SkipWithError("runs missing");
  }
}

void BM_ReopenToStore(benchmark::State& state) {
  for (auto _ : state) {
    RunStore runs;
    TComponent owner(nullptr);
    TExperimentKeeper keeper(owner, runs);
    keeper.Start(Big->path);
    if (runs.OwnRunCount() != kRuns) state.SkipWithError("runs missing");
  }
}

// A CSV line's fields, as a reader of the files would parse them: numbers, or empty.
void ParseCsvLine(std::string_view line, ResultPoint& point) {
  for (const ResultColumn& column : kResultColumns) {
    const auto comma = line.find(',');
    const std::string_view field = line.substr(0, comma);
    line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
    if (column.format == ColumnFormat::Note) {
      SetNote(point, field);
      continue;
    }
    double value = 0;
    const bool read =
        std::from_chars(field.data(), field.data() + field.size(), value).ec == std::errc{};
    column.set(point, field.empty() || !read ? std::nullopt : std::optional<double>(value));
  }
}

void BM_ReadCsvFiles(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<SweepRun> runs(Big->csvPaths.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
      std::FILE* file = std::fopen(Big->csvPaths[r].c_str(), "rb");
      std::string text;
      char buffer[65536];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
      std::fclose(file);
      std::string_view rest(text);
      rest.remove_prefix(rest.find("\r\n") + 2);  // the header
      for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos;
           rest.remove_prefix(end + 2))
        ParseCsvLine(rest.substr(0, end), runs[r].points.emplace_back());
    }
    if (runs.back().points.size() != kPointsPerRun) state.SkipWithError("points missing");
  }
}

BENCHMARK(BM_CommitPoint)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CommitBareWalNormal)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CommitBareWalFull)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CommitBareRollbackFull)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadCsvFiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReopenToStore)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReopenToResultsWindow)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TK7BENCH_AUDIO", "sim", 0);
  benchmark::Initialize(&argc, argv);
  TApplication app(argc, argv);
  Application->Initialize();
  Experiment experiment;
  // The keeper notes the experiment it opened in a settings file of the benchmark's own.
  Application->UseSettings(std::make_unique<TSettings>(experiment.folder.PathOf("bench.conf")));
  Big = &experiment;
  RatioReporter reporter("BM_CommitPoint");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
