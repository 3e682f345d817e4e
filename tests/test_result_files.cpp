// The files the program writes: a run's CSV, written in one step, and the block logger, which
// writes each line as it comes and stops at the first failure.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "Split.h"
#include "files/AtomicFile.h"
#include "files/BlockLog.h"
#include "files/CsvText.h"
#include "files/ResultsCsv.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk7files-XXXXXX";
    folder_ = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    return names;
  }
  fs::path folder_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

SweepRun SampleRun() {
  SweepRun run;
  run.name = "sample";
  for (int i = 0; i < 5; ++i) {
    ResultPoint p;
    p.timeS = 1.000250 * i;
    p.frequencyHz = 100 + 200 * i;
    p.sourceV = 1.9;
    p.voltageV = 1.8765432;
    p.currentMa = 12.3456789 / (i + 1);
    if (i != 2) {  // the middle point had no current to divide by
      p.impedanceOhm = 152.0 + i;
      p.phaseDeg = -57.5 + 10 * i;
      p.resistanceOhm = 100.0;
      p.reactanceOhm = -123456.7 * (i + 1);
    }
    p.meterVoltageV = 1.81;
    p.meterCurrentMa = 0.000012;
    run.points.push_back(p);
  }
  run.points.push_back(GapPoint(5.5, 1100, 1.9, PointGap::NotSteady));  // a step without a point
  return run;
}

// Runs `body` in a child process whose files may not grow past `bytes`, as on a disk that is
// full, and returns what it returned. The limit and its signal stay in the child.
std::string WithFileSizeLimit(rlim_t bytes, const std::function<std::string()>& body) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string result = body();
    [[maybe_unused]] const auto sent = ::write(pipeEnds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string result;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return result;
}

// ------------------------------------------------------------------------- CSV text

TEST(CsvText, QuotesOnlyWhatNeedsItAndDoublesQuotes) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"plain 1.5", "plain 1.5"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"Běh 1 — 100 Hz", "Běh 1 — 100 Hz"},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
  const std::string fields[] = {"x", "a,b", ""};
  EXPECT_EQ(CsvLine(fields), "x,\"a,b\",\r\n");
}

TEST(CsvText, NumbersKeepSevenDigitsAndADot) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {1.9, "1.9"},
      {-57.5, "-57.5"},
      {1234567, "1234567"},
      {12345678, "1.234568e+07"},
      {0.000123456789, "0.0001234568"},
      {1.2e-5, "1.2e-05"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(CsvNumber(value), text) << value;
  EXPECT_EQ(CsvNumber(std::optional<double>()), "");
}

// A locale whose decimal point is a comma, for the C++ streams.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return ' '; }
  std::string do_grouping() const override { return "\3"; }
};

// A Czech locale for the C library, compiled into a private folder (LOCPATH) so that nothing of
// the system changes; empty when the locale sources or localedef are missing.
std::string CompileCzechLocale(const fs::path& folder) {
  const std::string command =
      "localedef -i cs_CZ -f UTF-8 '" + (folder / "cs_CZ.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  ::setenv("LOCPATH", folder.c_str(), 1);
  return "cs_CZ.UTF-8";
}

TEST_F(Files, CsvIsTheSameUnderACommaLocale) {
  const SweepRun run = SampleRun();
  const std::string expected = ResultsCsvText(run.points);
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const std::string czech = CompileCzechLocale(folder_);
  const bool cLocaleSet = !czech.empty() && std::setlocale(LC_ALL, czech.c_str()) != nullptr;
  if (cLocaleSet) {
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the C library does use the comma now
  }
  std::ostringstream stream;
  stream << 1.5;
  EXPECT_EQ(stream.str(), "1,5");  // and so do the streams

  EXPECT_EQ(ResultsCsvText(run.points), expected);
  ASSERT_FALSE(WriteResultsCsv(PathOf("run.csv"), run));
  EXPECT_EQ(ReadFile(PathOf("run.csv")), expected);
  BlockLogger logger;
  ASSERT_FALSE(logger.Open(PathOf("log.csv")));
  ASSERT_FALSE(logger.Append({0.5, 100, 1.9, 1.25, 7.5, {}}));
  EXPECT_EQ(Split(ReadFile(PathOf("log.csv")), "\r\n")[1], "0.5,100,1.9,1.25,7.5,");

  std::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
  std::locale::global(before);
  if (!cLocaleSet) GTEST_SKIP() << "no Czech locale for the C library; the streams were checked";
}

// ------------------------------------------------------------------------- results CSV

TEST_F(Files, ResultsCsvReadsBackWithItsHeaderAndEmptyFields) {
  const SweepRun run = SampleRun();
  ASSERT_FALSE(WriteResultsCsv(PathOf("run.csv"), run));
  const std::string text = ReadFile(PathOf("run.csv"));
  const auto lines = Split(text, "\r\n");
  ASSERT_EQ(lines.size(), run.points.size() + 2);  // header, points, and the empty rest
  EXPECT_EQ(lines.front(),
            "time_s,frequency_Hz,source_V,voltage_V,current_mA,impedance_ohm,phase_deg,"
            "resistance_ohm,reactance_ohm,meter_voltage_V,meter_current_mA,note");
  EXPECT_EQ(lines.back(), "");
  for (std::size_t i = 0; i < run.points.size(); ++i) {
    SCOPED_TRACE(i);
    const ResultPoint& p = run.points[i];
    auto fields = Split(lines[i + 1], ",");
    ASSERT_EQ(fields.size(), 12u);
    EXPECT_EQ(fields.back(), p.Measured() ? "" : "signal not steady");
    fields.pop_back();
    const std::optional<double> expected[] = {p.timeS,         p.frequencyHz,   p.sourceV,
                                              p.voltageV,      p.currentMa,     p.impedanceOhm,
                                              p.phaseDeg,      p.resistanceOhm, p.reactanceOhm,
                                              p.meterVoltageV, p.meterCurrentMa};
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (!expected[f]) {
        EXPECT_EQ(fields[f], "") << f;
        continue;
      }
      const double read = std::stod(fields[f]);
      EXPECT_NEAR(read, *expected[f], 1e-6 * std::abs(*expected[f])) << f;
    }
  }
}

TEST_F(Files, AnExportReplacesTheFileWholeOrLeavesItAsItWas) {
  const std::string path = PathOf("run.csv");
  std::ofstream(path) << "the old file\n";
  ASSERT_FALSE(WriteResultsCsv(path, SampleRun()));
  EXPECT_EQ(ReadFile(path), ResultsCsvText(SampleRun().points));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"run.csv"});

  std::ofstream(path, std::ios::trunc) << "the old file\n";
  SweepRun big = SampleRun();
  big.points.resize(1000, big.points.front());
  const std::string error =
      WithFileSizeLimit(4096, [&] { return WriteResultsCsv(path, big).value_or("written"); });
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), "the old file\n");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"run.csv"});  // no temporary file left
}

TEST_F(Files, APathThatCannotBeWrittenIsNamedWithItsReason) {
  fs::create_directory(PathOf("folder"));
  const std::pair<std::string, const char*> cases[] = {
      {PathOf("missing/run.csv"), "No such file or directory"},
      {PathOf("folder"), "Is a directory"},
      {"/proc/version", ""},  // a file of the kernel's, which no one may replace
  };
  for (const auto& [path, reason] : cases) {
    const auto error = WriteResultsCsv(path, SampleRun());
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(error->rfind(path + ": ", 0), 0u) << *error;
    EXPECT_NE(error->find(reason), std::string::npos) << *error;
  }
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_empty(PathOf("folder")));
}

// ------------------------------------------------------------------------- block logger

TEST_F(Files, LoggerLinesAreInTheFileAsSoonAsTheyAreWritten) {
  BlockLogger logger;
  ASSERT_FALSE(logger.Open(PathOf("log.csv")));
  EXPECT_TRUE(logger.IsOpen());
  EXPECT_EQ(ReadFile(PathOf("log.csv")),
            "time_s,frequency_Hz,source_V,meter_voltage_V,meter_current_mA,note\r\n");
  for (int i = 1; i <= 3; ++i) {
    ASSERT_FALSE(logger.Append({0.181 * i, 100.0 * i, 1.9, 1.5, 10.25, {}}));
    const auto lines = Split(ReadFile(PathOf("log.csv")), "\r\n");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(i + 2));  // read while still open
    EXPECT_EQ(lines[i], CsvNumber(0.181 * i) + "," + CsvNumber(100.0 * i) + ",1.9,1.5,10.25,");
  }
  EXPECT_FALSE(logger.Close());
  EXPECT_FALSE(logger.IsOpen());
  EXPECT_FALSE(logger.Append({1, 1, 1, 1, 1, {}}));  // closed: nothing written, nothing to say
  EXPECT_EQ(Split(ReadFile(PathOf("log.csv")), "\r\n").size(), 5u);
}

TEST_F(Files, LoggerThatCannotStartSaysWhy) {
  const std::pair<std::string, const char*> cases[] = {
      {PathOf("missing/log.csv"), "No such file or directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const auto& [path, reason] : cases) {
    BlockLogger logger;
    const auto error = logger.Open(path);
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(*error, path + ": " + reason);
    EXPECT_FALSE(logger.IsOpen());
  }
}

// The disk fills after a few lines: one message, the file ends with whole lines, and the
// logger writes nothing more.
TEST_F(Files, LoggerStopsAtTheFirstWriteErrorWithWholeLinesKept) {
  const std::string path = PathOf("log.csv");
  const std::string report = WithFileSizeLimit(200, [&] {
    BlockLogger logger;
    if (auto error = logger.Open(path)) return "open: " + *error;
    std::string messages;
    int written = 0;
    for (int i = 0; i < 20; ++i) {
      if (auto error = logger.Append({0.181 * i, 440, 1.9, 1.234, 12.345, {}})) {
        messages += *error + "|";
      } else if (logger.IsOpen()) {
        ++written;
      }
    }
    return std::to_string(written) + "|" + messages + (logger.IsOpen() ? "open" : "closed");
  });
  const auto parts = Split(report, "|");
  ASSERT_EQ(parts.size(), 3u) << report;  // lines written, one message, state
  EXPECT_EQ(parts[1], path + ": File too large");
  EXPECT_EQ(parts[2], "closed");
  const std::string text = ReadFile(path);
  EXPECT_LE(text.size(), 200u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  const auto lines = Split(text, "\r\n");
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(std::stoi(parts[0]) + 2));
  EXPECT_GE(std::stoi(parts[0]), 3);
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(Split(lines[i], ",").size(), 6u);
}

}  // namespace
