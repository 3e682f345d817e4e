// The whole bench as a user meets it, run headless as separate processes: the executable itself,
// and the snapshot tool driving the program through its menus, sliders and buttons on the virtual
// card in real time and on real ALSA audio looped back through a private PulseAudio server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PulseLoop.h"
#include "SnapshotTool.h"
#include "Split.h"
#include "tk7/Calibration.h"

extern char** environ;

namespace {

// The virtual card's scales: an output sample s drives s · kSourceMvPerUnit mV RMS of sine across
// the device under test, the default series RC network.
constexpr double kSourceMvPerUnit = tk7::SourceMillivolts(1);
constexpr double kDutOhms = 100;
constexpr double kDutFarads = 10e-6;

double DutCurrentMa(double sourceMv, double hertz) {
  const std::complex<double> z(kDutOhms, -1 / (2 * std::numbers::pi * hertz * kDutFarads));
  return sourceMv / std::abs(z);
}

// The program's voltmeter calibration: a line-input sine of peak p (in sample steps) has an RMS
// of p/√2 steps, read as p/√2/√2 steps since the meter averages over twice the block.
double VoltmeterMv(double peak) {
  return tk7::VoltmeterMillivolts(peak / 2);
}

double Reading(const Json& json, const char* name) {
  return json["readings"][name].number;
}

std::string Caption(const Json& json, const char* name) {
  return Named(json["components"], name)["caption"].string;
}

void ExpectCleanRun(const ToolRun& run, const Json& json) {
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(json["messages"].array.empty()) << json["messages"].array.front().string;
}

TEST(VirtualCard, StartUpShowsWhatTheDeviceUnderTestDoes) {
  const SnapshotFiles files;
  const ToolRun run = files.Run({"wait:1500"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = files.ReadJson();
  ExpectCleanRun(run, json);

  const double sourceMv = Reading(json, "GeneratorAmplitude") * kSourceMvPerUnit;
  EXPECT_EQ(Reading(json, "GeneratorAmplitude"), 32700);
  EXPECT_NEAR(Reading(json, "VoltageReading"), sourceMv, sourceMv * 0.02);
  EXPECT_NEAR(Reading(json, "CurrentReading"), DutCurrentMa(sourceMv, 100),
              DutCurrentMa(sourceMv, 100) * 0.02);
  // The source voltmeter works from the amplitude alone, with its own calibration.
  EXPECT_NEAR(Reading(json, "SourceReading"), sourceMv, sourceMv * 0.05);

  // The digital displays show the readings: the voltmeter to 10 mV, the ammeter to 0.1 mA.
  EXPECT_NEAR(std::stod(Caption(json, "Panel2")) * 1000, Reading(json, "VoltageReading"), 5.01);
  EXPECT_NEAR(std::stod(Caption(json, "Panel3")), Reading(json, "CurrentReading"), 0.0501);
  EXPECT_EQ(Caption(json, "Panel10"), "1.90 V");
  EXPECT_EQ(Caption(json, "Panel6"), "1.90 V");
  EXPECT_EQ(Caption(json, "Panel5"), "100 Hz");
  EXPECT_EQ(Caption(json, "Panel18"), "frekvence [100Hz]");
}

TEST(VirtualCard, DefaultSweepEndsAt200HzWithStartOnTheButton) {
  const SnapshotFiles files;
  const SnapshotFiles midway("-midway");
  // From 100 Hz in steps of 10 Hz a second: 200 Hz is reached after 10 s.
  const ToolRun run = files.Run(
      {"click:automat1", "click:Button203", "wait:5200", "png:" + midway.png, "wait:7000"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = files.ReadJson();
  ExpectCleanRun(run, json);

  EXPECT_EQ(Caption(json, "Button203"), "start");
  EXPECT_FALSE(Named(json["components"], "Timer1")["enabled"].boolean);
  EXPECT_EQ(Reading(json, "GeneratorFrequency"), 200);
  EXPECT_EQ(Caption(json, "Panel5"), "200 Hz");
  EXPECT_EQ(Caption(json, "Panel18"), "frekvence [200Hz]");
  // The card really plays 200 Hz: the capacitor passes more current than at 100 Hz.
  const double sourceMv = Reading(json, "GeneratorAmplitude") * kSourceMvPerUnit;
  EXPECT_NEAR(Reading(json, "CurrentReading"), DutCurrentMa(sourceMv, 200),
              DutCurrentMa(sourceMv, 200) * 0.02);
  EXPECT_EQ(ReadPngSize(midway.png).width, ReadPngSize(files.png).width);
}

// A sweep of each series network from 100 to 900 Hz by 200 Hz with the shortest delay, driven by
// the snapshot tool as a script would, in real time: the last run's CSV has every step's point
// with |Z| within 1 % and the phase within 1 degree of the network's; the logger's file a line
// for every block, through every frequency; and the results window, which opened at the sweep's
// end, is written as PNG with the run drawn in it.
TEST(VirtualCard, SweepResultsOfSeriesNetworksThroughTheSnapshotTool) {
  struct Network {
    const char* dut;
    std::complex<double> (*impedance)(double hertz);
  };
  const Network networks[] = {
      {"rc:100,10e-6",
       [](double hertz) {
         return std::complex<double>(100, -1 / (2 * std::numbers::pi * hertz * 10e-6));
       }},
      {"rl:50,0.02",
       [](double hertz) { return std::complex<double>(50, 2 * std::numbers::pi * hertz * 0.02); }},
  };
  for (const Network& network : networks) {
    SCOPED_TRACE(network.dut);
    const SnapshotFiles files(std::string("-") + std::string(network.dut).substr(0, 2));
    const std::string csv = files.Beside("run.csv"), log = files.Beside("blocks.csv"),
                      window = files.Beside("results.png");
    setenv("TK7BENCH_SIM_DUT", network.dut, 1);
    const ToolRun run =
        files.Run({"wait:1000", "log:" + log, "click:automat1", "set:Edit206=100",
                   "set:Edit216=900", "set:Edit223=200", "set:Edit222=1", "click:Button203",
                   "wait:7000", "export:" + csv, "grab:ResultsForm1=" + window});
    unsetenv("TK7BENCH_SIM_DUT");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ExpectCleanRun(run, files.ReadJson());

    const auto lines = Split(ReadFile(csv), "\r\n");
    ASSERT_EQ(lines.size(), 7u) << ReadFile(csv);  // the header, five points, the last end
    EXPECT_EQ(lines[0],
              "time_s,frequency_Hz,source_V,voltage_V,current_mA,impedance_ohm,phase_deg,"
              "resistance_ohm,reactance_ohm,meter_voltage_V,meter_current_mA,note");
    int measured = 0;  // a step whose block a loaded machine held up is a row without readings
    for (int i = 0; i < 5; ++i) {
      const auto fields = Split(lines[i + 1], ",");
      ASSERT_EQ(fields.size(), 12u) << lines[i + 1];
      const double hertz = 100 + 200 * i;
      EXPECT_EQ(std::stod(fields[1]), hertz);
      if (!fields[11].empty()) continue;
      ++measured;
      const std::complex<double> z = network.impedance(hertz);
      EXPECT_NEAR(std::stod(fields[5]), std::abs(z), 0.01 * std::abs(z)) << lines[i + 1];
      EXPECT_NEAR(std::stod(fields[6]), std::arg(z) * 180 / std::numbers::pi, 1.0) << lines[i + 1];
    }
    EXPECT_GE(measured, 4);

    const auto logged = Split(ReadFile(log), "\r\n");
    ASSERT_GT(logged.size(), 25u);  // 7 s of blocks of 0.18 s, less what a busy machine delays
    EXPECT_EQ(logged[0], "time_s,frequency_Hz,source_V,meter_voltage_V,meter_current_mA,note");
    std::vector<double> heard;
    double before = 0;
    for (std::size_t i = 1; i + 1 < logged.size(); ++i) {
      const auto fields = Split(logged[i], ",");
      ASSERT_EQ(fields.size(), 6u) << logged[i];
      EXPECT_GT(std::stod(fields[0]), before);
      before = std::stod(fields[0]);
      if (heard.empty() || heard.back() != std::stod(fields[1]))
        heard.push_back(std::stod(fields[1]));
    }
    EXPECT_EQ(heard, (std::vector<double>{100, 300, 500, 700, 900}));

    const QImage picture(QString::fromStdString(window));
    ASSERT_FALSE(picture.isNull());
    int runColoured = 0;  // the first run's colour, RGB(31, 119, 180)
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, y) == qRgb(31, 119, 180)) ++runColoured;
    EXPECT_GT(runColoured, 200);
  }
}

// What the virtual card's loss tells the user: one box for each direction, in the card's words.
void ExpectCardLossShownOnce(const Json& json) {
  const std::string lost =
      " 'virtual sound card' přestal fungovat. Zvukové zařízení se za chodu ztratilo (bylo "
      "odpojeno, nebo se zastavil zvukový server). (virtual sound card: unplugged)";
  std::vector<std::string> shown;
  for (const Json& message : json["messages"].array) shown.push_back(message.string);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Zvukový vstup" + lost, "Zvukový výstup" + lost}));
}

// The card vanishes 3 s in and stays away: the user is told, and the meters read zero rather
// than the last block.
TEST(VirtualCard, ALostCardIsShownAndTheMetersReadZero) {
  setenv("TK7BENCH_SIM_FAULTS", "device-lost", 1);
  const SnapshotFiles files;
  const ToolRun run = files.Run({"wait:4500"});
  unsetenv("TK7BENCH_SIM_FAULTS");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = files.ReadJson();
  ExpectCardLossShownOnce(json);
  EXPECT_EQ(Reading(json, "VoltageReading"), 0);
  EXPECT_EQ(Reading(json, "CurrentReading"), 0);
  EXPECT_EQ(Caption(json, "Panel2"), "0.00 V");
  EXPECT_EQ(Caption(json, "Panel3"), "0.0 mA");
}

// The card vanishes 3 s in and is back 2 s later: the program plays and measures again by itself,
// at the amplitude set while the card was gone, and the loss was told once.
TEST(VirtualCard, PlaysAndMeasuresAgainWhenTheCardComesBack) {
  setenv("TK7BENCH_SIM_FAULTS", "device-lost,device-back", 1);
  const SnapshotFiles files;
  const ToolRun run = files.Run({"wait:4500", "set:TrackBar1=17", "wait:5000"});
  unsetenv("TK7BENCH_SIM_FAULTS");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = files.ReadJson();
  ExpectCardLossShownOnce(json);
  const double sourceMv = 1700 * kSourceMvPerUnit;
  EXPECT_EQ(Reading(json, "GeneratorAmplitude"), 1700);
  EXPECT_NEAR(Reading(json, "VoltageReading"), sourceMv, sourceMv * 0.02);
  // About a dozen steps of the current channel: the meter's integer smoothing reads a few
  // percent low there.
  EXPECT_NEAR(Reading(json, "CurrentReading"), DutCurrentMa(sourceMv, 100),
              DutCurrentMa(sourceMv, 100) * 0.08);
}

// Every view command from the menus, one after the other while the program runs, with a picture
// after each. Each instrument's dial area looks different in its analog, digital and hidden form.
TEST(VirtualCard, EveryViewModeThroughTheMenusWhileRunning) {
  struct Step {
    const char* item;
    const char* area;  // the instrument's dial
    const char* form;  // how the instrument shows after the command
  };
  const Step steps[] = {
      {"rukovstdavvoltmetr1", "Image3", "digital"},
      {"NEZOBRAZITVOLTMETR1", "Image3", "hidden"},
      {"rukovstejnosmrnvoltmetr1", "Image3", "analog"},
      {"digitlnstdavamprmetr50Hz1", "Image1", "digital"},
      {"NEZOBRAZITAMPRMETR1", "Image1", "hidden"},
      {"rukovstejnosmrnamprmetr1", "Image1", "analog"},
      {"digitlnvoltmetrstejnosmrnhozdroje2", "Image2", "digital"},
      {"digitlnvoltmetrstdavhozdroje50Hz1", "Image2", "digital with frequency"},
      {"zobrazitvoltmetrstejnosmrnhozdroje4", "Image2", "hidden"},
      {"zobrazitvoltmetrstejnosmrnhozdroje3", "Image2", "analog"},
  };
  const SnapshotFiles files;
  std::vector<std::string> actions = {"wait:500"};
  for (const Step& step : steps) {
    actions.push_back(std::string("click:") + step.item);
    actions.push_back("wait:400");
    actions.push_back("png:" + files.Beside(std::string(step.item) + ".png"));
  }
  const ToolRun run = files.Run(actions);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = files.ReadJson();
  ExpectCleanRun(run, json);

  // The idle cycle went on between every two pictures and after the last.
  const std::vector<Json>& pictures = json["pictures"].array;
  ASSERT_EQ(pictures.size(), std::size(steps));
  double before = 0;
  for (const Json& picture : pictures) {
    EXPECT_GT(picture["idlePasses"].number, before) << picture["file"].string;
    before = picture["idlePasses"].number;
  }
  EXPECT_GT(json["idlePasses"].number, before);

  // Within one instrument's three commands, no two pictures of its dial area are alike.
  const QImage full(QString::fromStdString(files.png));
  ASSERT_FALSE(full.isNull());
  for (std::size_t first = 0; first < std::size(steps); first += 3) {
    std::vector<QImage> areas;
    const Json& rect = Named(json["components"], steps[first].area)["png"];
    const QRect dial(int(rect.array[0].number), int(rect.array[1].number),
                     int(rect.array[2].number), int(rect.array[3].number));
    const std::size_t last = std::min(first + 3, std::size(steps));
    for (std::size_t i = first; i < last; ++i) {
      const QImage picture(QString::fromStdString(pictures[i]["file"].string));
      ASSERT_EQ(picture.size(), full.size()) << steps[i].item;
      areas.push_back(picture.copy(dial));
    }
    for (std::size_t a = 0; a < areas.size(); ++a) {
      for (std::size_t b = a + 1; b < areas.size(); ++b) {
        EXPECT_NE(areas[a], areas[b]) << steps[first + a].area << ": " << steps[first + a].form
                                      << " looks like " << steps[first + b].form;
      }
    }
  }
  // The last command of each instrument left it analog, marked so in its menu.
  for (const char* item : {"rukovstejnosmrnvoltmetr1", "rukovstejnosmrnamprmetr1",
                           "zobrazitvoltmetrstejnosmrnhozdroje3"}) {
    EXPECT_TRUE(Named(json["menu"], item)["default"].boolean) << item;
  }
}

// The executable itself starts headless on the virtual card, keeps running, and ends on request
// as its window's close ends it: told to end while it records its output, it leaves a whole WAV
// with every frame it played, and exits with status 0.
TEST(Executable, EndsInOrderWhenToldToEnd) {
  const std::string recording = SnapshotFiles("-played").Beside("played.wav");
  setenv("TK7BENCH_SIM_OUTPUT", recording.c_str(), 1);
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(TK7_EXECUTABLE), nullptr};
  const int spawned = posix_spawn(&pid, TK7_EXECUTABLE, nullptr, nullptr, argv, environ);
  unsetenv("TK7BENCH_SIM_OUTPUT");
  ASSERT_EQ(spawned, 0);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own";
  kill(pid, SIGTERM);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  SF_INFO info{};
  SNDFILE* file = sf_open(recording.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  sf_close(file);
  EXPECT_EQ(info.samplerate, 22050);
  EXPECT_EQ(info.channels, 1);
  // Every frame in the file is counted in its header, and about 3 s of sound were played.
  const auto dataBytes = static_cast<sf_count_t>(std::filesystem::file_size(recording)) - 44;
  EXPECT_EQ(info.frames, dataBytes / 2);
  EXPECT_GT(info.frames, 2 * 22050);
  std::filesystem::remove(recording);
}

// Waits for `pid` to end, `limit` at most (then kills it); returns how long it took and its
// status, or nothing when it had to be killed.
std::optional<std::pair<double, int>> WaitForEnd(pid_t pid, std::chrono::milliseconds limit) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return std::pair(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), status);
    if (std::chrono::steady_clock::now() - start > limit) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Told to end while an error box waits for the user, the program closes the box and ends as its
// window's close ends it, with status 0 within 2 s, whichever box it is and whichever signal.
TEST(Executable, EndsWhenToldWhateverBoxIsOpen) {
  struct Case {
    const char* box;
    const char* audio;
    const char* faults;
    std::vector<const char*> options;
    int boxAfterMs;  // when the box is up
  };
  const Case cases[] = {
      {"a device that cannot open", "sim", "wave-out-open", {}, 2000},
      {"no mixer at start-up", "sim", "mixer-none", {}, 2000},
      {"a device lost", "sim", "device-lost", {}, 5000},
      {"an unknown ALSA device",
       "alsa",
       "",
       {"--input", "no-such-pcm", "--output", "no-such-pcm"},
       3000},
  };
  for (const Case& c : cases) {
    for (const int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(c.box) + ", signal " + std::to_string(signal));
      std::vector<char*> argv{const_cast<char*>(TK7_EXECUTABLE)};
      for (const char* option : c.options) argv.push_back(const_cast<char*>(option));
      argv.push_back(nullptr);
      setenv("TK7BENCH_AUDIO", c.audio, 1);
      setenv("TK7BENCH_SIM_FAULTS", c.faults, 1);
      pid_t pid = 0;
      const int spawned = posix_spawn(&pid, TK7_EXECUTABLE, nullptr, nullptr, argv.data(), environ);
      setenv("TK7BENCH_AUDIO", "sim", 1);
      unsetenv("TK7BENCH_SIM_FAULTS");
      ASSERT_EQ(spawned, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(c.boxAfterMs));
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own";
      kill(pid, signal);
      const auto ended = WaitForEnd(pid, std::chrono::seconds(10));
      ASSERT_TRUE(ended) << "still running 10 s after the signal";
      EXPECT_LE(ended->first, 2.0);
      EXPECT_TRUE(WIFEXITED(ended->second) && WEXITSTATUS(ended->second) == 0)
          << "status " << ended->second;
    }
  }
}

// TK7BENCH_AUDIO names the sound system in any case; any other value stops the program before it
// opens anything, naming the values it takes.
TEST(Settings, AudioSystemIsCheckedAtStart) {
  struct Case {
    const char* value;
    int exitCode;
  };
  for (const Case& c : {Case{"SIM", 0}, Case{"Sim", 0}, Case{"pulse", 2}, Case{"simulator", 2}}) {
    setenv("TK7BENCH_AUDIO", c.value, 1);
    const SnapshotFiles files(std::string("-") + c.value);
    const ToolRun run = files.Run({"wait:300"});
    setenv("TK7BENCH_AUDIO", "sim", 1);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.value << ": " << run.errors;
    if (c.exitCode == 0) {
      EXPECT_GT(Reading(files.ReadJson(), "VoltageReading"), 0) << "the virtual card measures";
    } else {
      EXPECT_NE(run.errors.find(std::string("TK7BENCH_AUDIO is '") + c.value +
                                "'; it takes sim (the virtual sound card) or alsa"),
                std::string::npos)
          << run.errors;
    }
  }
}

// Real audio: the output's left channel is looped into the line input's left channel, so the
// voltmeter measures the program's own generator. The right output channel is silent, so the
// ammeter reads nothing.
class AlsaLoopback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_.emplace(PulseSinks::LoopAndSecond);
    if (server_->Problem().empty()) setenv("TK7BENCH_AUDIO", "alsa", 1);
  }
  static void TearDownTestSuite() {
    setenv("TK7BENCH_AUDIO", "sim", 1);
    server_.reset();
  }
  void SetUp() override { server_->RequireUp(); }

  // One server for the suite, stopped in TearDownTestSuite, which runs whatever the tests came to.
  static inline std::optional<PulseLoop> server_;
};

TEST_F(AlsaLoopback, VoltmeterReadsTheGeneratorAndFollowsTheAmplitudeSlider) {
  const SnapshotFiles full("-full");
  const ToolRun fullRun = full.Run({"wait:2000"});
  ASSERT_EQ(fullRun.exitCode, 0) << fullRun.errors;
  const Json atFull = full.ReadJson();
  ExpectCleanRun(fullRun, atFull);

  const SnapshotFiles lower("-lower");
  const ToolRun lowerRun = lower.Run({"wait:500", "set:TrackBar1=100", "wait:1500"});
  ASSERT_EQ(lowerRun.exitCode, 0) << lowerRun.errors;
  const Json atLower = lower.ReadJson();
  ExpectCleanRun(lowerRun, atLower);

  for (const Json* json : {&atFull, &atLower}) {
    const double expected = VoltmeterMv(Reading(*json, "GeneratorAmplitude"));
    EXPECT_NEAR(Reading(*json, "VoltageReading"), expected, expected * 0.03);
    EXPECT_LT(Reading(*json, "CurrentReading"), 0.5);
  }
  EXPECT_EQ(Reading(atLower, "GeneratorAmplitude"), 10000);
  EXPECT_NEAR(Reading(atFull, "VoltageReading") / Reading(atLower, "VoltageReading"), 3.27,
              3.27 * 0.02);
}

// The sound server restarted while the program runs: each direction's failure is shown once, and
// once the server is back the program plays and measures the loop again by itself, at the
// amplitude the slider is moved to afterwards.
TEST_F(AlsaLoopback, TheProgramMeasuresTheLoopAgainAfterTheServerRestarts) {
  const SnapshotFiles files;
  ToolRun run{};
  std::thread program([&] { run = files.Run({"wait:12000", "set:TrackBar1=100", "wait:3000"}); });
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const bool stopped = server_->Stop();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const bool restarted = server_->Start(PulseSinks::LoopAndSecond);
  program.join();
  ASSERT_TRUE(stopped);
  ASSERT_TRUE(restarted) << server_->Problem();
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = files.ReadJson();

  std::vector<std::string> shown;
  for (const Json& message : json["messages"].array) {
    shown.push_back(message.string);
    std::printf("shown: %s\n", message.string.c_str());
  }
  std::sort(shown.begin(), shown.end());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].starts_with("Zvukový vstup 'default' ")) << shown[0];
  EXPECT_TRUE(shown[1].starts_with("Zvukový výstup 'default' ")) << shown[1];
  EXPECT_EQ(Reading(json, "GeneratorAmplitude"), 10000);
  const double expected = VoltmeterMv(10000);
  EXPECT_NEAR(Reading(json, "VoltageReading"), expected, expected * 0.03);
}

// The generator played on another sink comes not back into the line input: the output follows the
// command line.
TEST_F(AlsaLoopback, TheOutputChosenOnTheCommandLineIsWhereTheGeneratorPlays) {
  const SnapshotFiles elsewhere("-elsewhere");
  const ToolRun run = elsewhere.Run({"wait:2000"}, {"--output", "tk7second"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = elsewhere.ReadJson();
  ExpectCleanRun(run, json);
  EXPECT_EQ(Reading(json, "GeneratorAmplitude"), 32700);
  EXPECT_LT(Reading(json, "VoltageReading"), 1.0) << "mV: nothing comes back from the second sink";
}

}  // namespace
