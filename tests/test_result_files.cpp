// The files the program writes: a run's CSV, written in one step, and the block logger, which
// writes each line as it comes and stops at the first failure.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

#include "ChildProcess.h"
#include "Split.h"
#include "files/AtomicFile.h"
#include "files/BlockLog.h"
#include "files/CsvText.h"
#include "files/FileClaims.h"
#include "files/ResultsCsv.h"
#include "measure/ResultColumns.h"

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
  run.points[4].uncorrected = true;  // beyond the band a response calibration covered
  return run;
}

// Runs `body` in a child process whose files may not grow past `bytes`, as on a disk that is
// full, and returns what it returned. The limit and its signal stay in the child.
std::string WithFileSizeLimit(rlim_t bytes, const std::function<std::string()>& body) {
  return InChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return body();
  });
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
    EXPECT_EQ(fields.back(), !p.Measured()   ? "signal not steady"
                             : p.uncorrected ? "response not corrected"
                                             : "");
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

// A point's note as a file writes it brings back the same point: a gap and its reason, or a
// measured point with or without the card's response removed.
TEST(ResultNotes, EachNoteReadsBackAsTheSamePoint) {
  ResultPoint uncorrected;
  uncorrected.uncorrected = true;
  const ResultPoint points[] = {ResultPoint{}, uncorrected,
                                GapPoint(1, 100, 1.9, PointGap::DeviceLost),
                                GapPoint(1, 100, 1.9, PointGap::NotSteady)};
  for (const ResultPoint& point : points) {
    const NoteText* note = NoteOf(point);
    const std::string name = note ? note->name : "";
    SCOPED_TRACE(name);
    ResultPoint read;
    read.uncorrected = true;  // whatever it held before
    SetNote(read, name);
    EXPECT_EQ(read.gap, point.gap);
    EXPECT_EQ(read.uncorrected, point.uncorrected);
  }
  EXPECT_EQ(NoteOf(ResultPoint{}), nullptr);
}

// ------------------------------------------------------------------------- export targets

// The test's effective user, for the time it lives, is a normal one, and `folder` is given to
// it first: root may write any file, a user only what the permissions allow. A test run as a
// normal user stays as it is.
class AsNormalUser {
 public:
  static constexpr uid_t kNobody = 65534;
  explicit AsNormalUser(const fs::path& folder) : root_(::geteuid() == 0) {
    if (!root_) return;
    EXPECT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(::seteuid(kNobody), 0);
  }
  ~AsNormalUser() {
    if (root_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  AsNormalUser(const AsNormalUser&) = delete;
  AsNormalUser& operator=(const AsNormalUser&) = delete;

 private:
  bool root_;
};

// Every kind of target an export may be pointed at: what is there before, what a user meant,
// and what must be there after. Nothing but regular files is ever written, a file behind a link
// or of several names is written where it is, and every refusal is told with its reason.
TEST_F(Files, AnExportWritesOnlyRegularFilesAndTellsEveryRefusal) {
  const std::string contents = "time_s\r\n1\r\n";
  const std::string old = "the old file\n";
  struct Case {
    const char* what;
    std::string target;                              // where the export is pointed
    std::function<void(const std::string&)> before;  // makes what is there
    const char* refusal;                             // nullptr: written
    std::string written;                             // the regular file that must hold the contents
  };
  BlockLogger logger;
  const std::string longName(250, 'n');
  const Case cases[] = {
      {"a new file", PathOf("new.csv"), [](const std::string&) {}, nullptr, PathOf("new.csv")},
      {"a FIFO", PathOf("fifo"), [](const std::string& p) { ::mkfifo(p.c_str(), 0666); },
       "not a regular file", ""},
      {"a device node", "/dev/null", [](const std::string&) {}, "not a regular file", ""},
      {"a link to a device", PathOf("to-null"),
       [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "not a regular file", ""},
      {"a link to a file", PathOf("link.csv"),
       [&](const std::string& p) {
         std::ofstream(PathOf("linked.csv")) << old;
         fs::create_symlink("linked.csv", p);
       },
       nullptr, PathOf("linked.csv")},
      {"a link to no file yet", PathOf("dangling.csv"),
       [&](const std::string& p) { fs::create_symlink(PathOf("made.csv"), p); }, nullptr,
       PathOf("made.csv")},
      {"a file of two names", PathOf("one.csv"),
       [&](const std::string& p) {
         std::ofstream(p) << old;
         fs::create_hard_link(p, PathOf("two.csv"));
       },
       nullptr, PathOf("two.csv")},
      {"a read-only file", PathOf("readonly.csv"),
       [&](const std::string& p) {
         std::ofstream(p) << old;
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "Permission denied", ""},
      {"a name of 250 characters", PathOf(longName), [](const std::string&) {}, nullptr,
       PathOf(longName)},
      {"the block log's file", PathOf("log.csv"),
       [&](const std::string& p) { ASSERT_FALSE(logger.Open(p)); }, "in use as the block log", ""},
      {"a folder", PathOf("folder"), [](const std::string& p) { fs::create_directory(p); },
       "Is a directory", ""},
  };
  const AsNormalUser user(folder_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before(c.target);
    const bool existed = fs::exists(fs::symlink_status(c.target));
    const auto kind = fs::symlink_status(c.target).type();
    const std::string was = fs::is_regular_file(c.target) ? ReadFile(c.target) : "";
    const auto error = WriteFileAtomically(c.target, contents);
    if (c.refusal) {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->rfind(c.target + ": ", 0), 0u) << *error;
      EXPECT_NE(error->find(c.refusal), std::string::npos) << *error;
      ASSERT_EQ(fs::exists(fs::symlink_status(c.target)), existed);
      EXPECT_EQ(fs::symlink_status(c.target).type(), kind);  // a FIFO stays a FIFO...
      if (fs::is_regular_file(c.target)) {
        EXPECT_EQ(ReadFile(c.target), was);
      }
    } else {
      ASSERT_FALSE(error) << *error;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.written)));
      EXPECT_EQ(ReadFile(c.written), contents);
      EXPECT_EQ(fs::symlink_status(c.target).type(), existed ? kind : fs::file_type::regular);
    }
  }
  EXPECT_TRUE(fs::equivalent(PathOf("one.csv"), PathOf("two.csv")));  // still one file
  EXPECT_TRUE(logger.IsOpen());
  for (const std::string& name : FolderEntries())
    EXPECT_EQ(name.find(".tk7bench-"), std::string::npos) << name;  // no temporary file left
}

// Replacing a file keeps its permissions; a temporary file a killed run left in the folder goes
// with the next export there, and one of a run still going stays.
TEST_F(Files, AnExportKeepsPermissionsAndClearsWhatAKilledRunLeft) {
  const std::string path = PathOf("private.csv");
  std::ofstream(path) << "old";
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string left = ".tk7bench-" + std::to_string(gone) + "-0.tmp";
  const std::string ours = ".tk7bench-" + std::to_string(::getpid()) + "-7.tmp";
  for (const std::string& name : {left, ours, std::string(".tk7bench-x.tmp")})
    std::ofstream(PathOf(name)) << "half";
  ASSERT_FALSE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(PathOf(left)));
  EXPECT_TRUE(fs::exists(PathOf(ours)));
  EXPECT_TRUE(fs::exists(PathOf(".tk7bench-x.tmp")));
}

// The logger refuses a file another part of the program keeps, whatever name it is given by.
TEST_F(Files, TheLoggerRefusesAFileAnotherPartKeeps) {
  const std::string path = PathOf("experiment.tk7");
  std::ofstream(path) << "kept";
  ASSERT_TRUE(ClaimFile(path, "the experiment"));
  fs::create_symlink(path, PathOf("other-name"));
  BlockLogger logger;
  const auto error = logger.Open(PathOf("other-name"));
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("in use as the experiment"), std::string::npos) << *error;
  EXPECT_EQ(ReadFile(path), "kept");
  ReleaseFile(path, "the experiment");
  EXPECT_FALSE(logger.Open(PathOf("other-name")));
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
