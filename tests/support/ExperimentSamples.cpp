/*
 * Builds sample sweep runs and experiment files for tests and checks what a file holds: SampleRun
 * fills runs from SamplePoint, MakeExperimentFile writes them, and ContentsOf reads a file back
 * for ExpectFileHolds, which compares run by run and point by point with exact equality.
 */
#include "ExperimentSamples.h"

#include <gtest/gtest.h>

#include <tuple>

#include "files/Sqlite.h"
#include "measure/ResultColumns.h"

ResultPoint SamplePoint(int step) {
  // Step 6 gives a gap at 3 s and 160 Hz, and steps 13, 20 and so on follow; steps 4, 9, 14 and so
  // on leave the phase unset.
  if (step % 7 == 6) return GapPoint(0.5 * step, 100 + 10 * step, 1.9, PointGap::DeviceLost);
  ResultPoint p;
  p.timeS = 0.5 * step + 0.0123;
  p.frequencyHz = 100 + 10 * step;
  p.sourceV = 1.9;
  // Dividing by step + 1 keeps step 0 finite; the long mantissas make an exact comparison fail on
  // any value rounded on its way through the file.
  p.voltageV = 1.8765432109876 / (step + 1);
  p.currentMa = 12.3456789 * step;
  p.impedanceOhm = 1e3 / (step + 1);
  if (step % 5 != 4) p.phaseDeg = -89.5 + step;
  p.resistanceOhm = 100;
  p.reactanceOhm = -1.23456789e5 / (step + 1);
  p.meterVoltageV = 1.81;
  p.meterCurrentMa = 0.000012 * step;
  p.uncorrected = step % 4 == 3;  // outside a response calibration's band
  return p;
}

SweepRun SampleRun(const std::string& name, int points) {
  SweepRun run;
  run.name = name;
  // A quote and non-ASCII letters in the note check that text is stored unchanged.
  run.note = "RC network 3, student \"A\"; ÚŽ";
  run.startedMs = 1'700'000'000'123;
  run.endedMs = run.startedMs + 61'000;
  run.setup = {"sim:in", "sim:out", 1.0123, 0.987, 1.5, 32700, 20, 999, 7, 250, true};
  for (int i = 0; i < points; ++i) run.points.push_back(SamplePoint(i));
  return run;
}

void ExpectSamePoint(const ResultPoint& a, const ResultPoint& b) {
  for (const ResultColumn& column : kResultColumns) {
    // The note column is compared through NoteOf instead of its get function.
    if (column.format == ColumnFormat::Note)
      EXPECT_EQ(NoteOf(a), NoteOf(b));
    else
      EXPECT_EQ(column.get(a), column.get(b)) << column.name;
  }
}

void ExpectSameRun(const SweepRun& a, const SweepRun& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.note, b.note);
  EXPECT_EQ(a.startedMs, b.startedMs);
  EXPECT_EQ(a.endedMs, b.endedMs);
  const RunSetup &x = a.setup, &y = b.setup;
  EXPECT_EQ(x.inputDevice, y.inputDevice);
  EXPECT_EQ(x.outputDevice, y.outputDevice);
  EXPECT_EQ(x.voltmeterFactor, y.voltmeterFactor);
  EXPECT_EQ(x.ammeterFactor, y.ammeterFactor);
  EXPECT_EQ(x.sourceFactor, y.sourceFactor);
  EXPECT_EQ(x.amplitude, y.amplitude);
  EXPECT_EQ(std::tie(x.fromHz, x.toHz, x.stepHz, x.delayMs, x.responseCorrected),
            std::tie(y.fromHz, y.toHz, y.stepHz, y.delayMs, y.responseCorrected));
  // ASSERT stops the test before the loop would index past the shorter list; SCOPED_TRACE names
  // the point index in each failure.
  ASSERT_EQ(a.points.size(), b.points.size());
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSamePoint(a.points[i], b.points[i]);
  }
}

ExperimentContents ContentsOf(const std::string& path) {
  const auto opened = ExperimentFile::Open(path, false);
  ExperimentContents contents;
  // A file that does not open records a failure and yields empty contents to the caller.
  if (!opened.file) {
    ADD_FAILURE() << path << ": " << opened.error->detail;
    return contents;
  }
  if (const auto error = opened.file->Read(contents)) ADD_FAILURE() << error->detail;
  return contents;
}

// The file holds the store's own runs, their ids, points, names and notes, and its notes.
void ExpectFileHolds(const std::string& path, const RunStore& runs) {
  const ExperimentContents contents = ContentsOf(path);
  EXPECT_EQ(contents.header.notes, runs.Notes());
  // Reference entries are left out, and the file's runs must come in the order of the store's own
  // entries.
  std::vector<const RunStore::Entry*> own;
  for (const RunStore::Entry& entry : runs.Entries())
    if (!entry.reference) own.push_back(&entry);
  ASSERT_EQ(contents.runs.size(), own.size());
  for (std::size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(contents.runs[i].id, own[i]->id);
    ExpectSameRun(contents.runs[i].run, own[i]->run);
  }
}

std::string IntegrityOf(const std::string& path) {
  SqliteDatabase db(path, SqliteDatabase::Mode::ReadOnly);
  SqliteStatement check = db.Prepare("PRAGMA integrity_check");
  // The first row of the check's result, or empty when it returns none.
  return check.Step() ? check.Text(0) : "";
}

std::string MakeExperimentFile(const std::string& path, int runs, int points) {
  auto created = ExperimentFile::Create(path, {"", "", 1'700'000'000'000, "0.1.0"});
  if (!created.file) {
    ADD_FAILURE() << created.error->detail;
    return path;
  }
  // The test fails when Write returns a value that tests true; each run's points are added after
  // its header.
  EXPECT_FALSE(created.file->Write([&](ExperimentFile::Changes& changes) {
    for (int id = 1; id <= runs; ++id) {
      const SweepRun run = SampleRun("run " + std::to_string(id), points);
      changes.PutRun(id, run);
      for (const ResultPoint& point : run.points) changes.AddPoint(id, point);
    }
  }));
  return path;
}
