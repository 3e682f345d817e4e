// The command line of the program and its tools, run as separate processes without a display:
// exit statuses and what each prints, the device list, the virtual card chosen by option or by the
// settings file, and a settings file that cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ExperimentSamples.h"
#include "SnapshotTool.h"
#include "TempFolder.h"
#include "files/ResultsCsv.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Finished {
  bool exited = false;
  int status = -1;  // the exit status, or the signal that ended the process
  std::string out, err;
};

// Changes to this process's environment for one child: a value, or nullopt to leave it out.
using Environment = std::map<std::string, std::optional<std::string>>;

// Without a display and without the virtual card, as a user's shell on a server would be, with
// the settings file in a folder of the test's own.
Environment Headless(const fs::path& configHome) {
  return {{"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"QT_QPA_PLATFORM", std::nullopt},
          {"TK7BENCH_AUDIO", std::nullopt},
          {"XDG_CONFIG_HOME", configHome.string()}};
}

Finished RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                    const Environment& changes) {
  const std::string base = ::testing::TempDir() + "cmdline-" + std::to_string(getpid());
  const std::string outPath = base + ".out";
  const std::string errPath = base + ".err";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!changes.contains(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) environment.push_back(name + "=" + *value);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  Finished finished;
  if (spawned != 0) return finished;
  int status = 0;
  waitpid(pid, &status, 0);
  finished.exited = WIFEXITED(status);
  finished.status = finished.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  finished.out = ReadFile(outPath);
  finished.err = ReadFile(errPath);
  return finished;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(configHome.empty()); }

  Finished Program(const std::vector<std::string>& arguments) const {
    return RunProcess(TK7_EXECUTABLE, arguments, Headless(configHome));
  }

  const TempFolder temp{"tk7bench-cmdline"};
  const fs::path configHome = temp.Path();
};

TEST_F(CommandLine, HelpAndVersionPrintAndEndWithoutADisplay) {
  const Finished help = Program({"--help"});
  ASSERT_TRUE(help.exited);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* shown :
       {"tk7bench [options] FILE", "--help", "--version", "--list-devices", "--input <ID>",
        "--output <ID>", "--virtual-card", "--power-saving", "--export-csv <FILE>", "--run <N>"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown << " in\n" << help.out;
  }
  const Finished version = Program({"--version"});
  EXPECT_TRUE(version.exited);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tk7bench " TK7_VERSION "\n");
}

// The locale as Qt reads it (LC_ALL, LC_MESSAGES, LANG, LANGUAGE) chooses the language of a run,
// and --language overrides it; the usage is told in it. The C library needs no such locale.
Environment Locale(const Environment& given) {
  Environment locale = {{"LC_ALL", std::nullopt},
                        {"LC_MESSAGES", std::nullopt},
                        {"LANG", std::nullopt},
                        {"LANGUAGE", std::nullopt}};
  for (const auto& [name, value] : given) locale[name] = value;
  return locale;
}

TEST_F(CommandLine, TheUsageSpeaksTheLocalesLanguageOrTheOneAskedFor) {
  struct Case {
    Environment locale;
    std::vector<std::string> arguments;
    bool english;
  };
  const Case cases[] = {
      {{{"LC_ALL", "en_US.UTF-8"}}, {}, true},
      {{{"LANG", "en_GB.UTF-8"}}, {}, true},
      {{{"LC_ALL", "cs_CZ.UTF-8"}}, {}, false},
      {{{"LANG", "sk_SK.UTF-8"}}, {}, false},
      {{{"LC_ALL", "C.UTF-8"}}, {}, false},
      {{{"LC_ALL", "C"}}, {}, false},
      {{{"LC_ALL", "POSIX"}}, {}, false},
      {{}, {}, false},
      {{{"LC_ALL", "de_DE.UTF-8"}}, {}, false},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:en"}}, {}, true},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "cs"}}, {}, false},
      {{{"LANG", "cs_CZ.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, {}, true},
      {{{"LC_ALL", "cs_CZ.UTF-8"}}, {"--language", "en"}, true},
      {{{"LC_ALL", "en_US.UTF-8"}}, {"--language", "cs"}, false},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [name, value] : c.locale) trace += name + "=" + value.value_or("") + " ";
    for (const std::string& argument : c.arguments) trace += argument + " ";
    SCOPED_TRACE(trace);
    Environment environment = Headless(configHome);
    environment.merge(Locale(c.locale));
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--help");
    const Finished help = RunProcess(TK7_EXECUTABLE, arguments, environment);
    EXPECT_EQ(help.status, 0) << help.err;
    const std::string expected = c.english ? "prints this help and exits" : "vypíše tuto nápovědu";
    EXPECT_NE(help.out.find(expected), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--language <cs|en>"), std::string::npos) << help.out;
  }
  const Finished other = Program({"--language", "de"});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("--language bere cs nebo en, ne 'de'"), std::string::npos) << other.err;
}

// The window in the locale's language, or the menu's stored choice over it: its caption, its
// menus and a message (a logger that cannot start), as the snapshot tool shows them.
TEST_F(CommandLine, TheWindowSpeaksTheLocalesLanguageOrTheStoredChoice) {
  const std::string json = ::testing::TempDir() + "cmdline-language.json";
  const std::string png = ::testing::TempDir() + "cmdline-language.png";
  struct Case {
    const char* locale;
    const char* stored;  // general/language as the menu stores it; null: none
    std::vector<std::string> arguments;
    bool english;
  };
  const Case cases[] = {
      {"en_US.UTF-8", nullptr, {}, true}, {"cs_CZ.UTF-8", nullptr, {}, false},
      {"C.UTF-8", nullptr, {}, false},    {"C.UTF-8", "en", {}, true},
      {"en_US.UTF-8", "cs", {}, false},   {"en_US.UTF-8", nullptr, {"--language", "cs"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " stored " + (c.stored ? c.stored : "-"));
    fs::remove_all(configHome / "tk7bench");
    if (c.stored) {
      fs::create_directories(configHome / "tk7bench");
      std::ofstream(configHome / "tk7bench" / "tk7bench.conf")
          << "[%General]\nlanguage=" << c.stored << "\n";
    }
    Environment environment = Headless(configHome);
    environment.merge(Locale({{"LC_ALL", c.locale}}));
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--virtual-card", "--do", "log:/nonexistent/tk7/log.csv",
                                       "--png", png, "--json", json});
    const Finished run = RunProcess(TK7_SNAPSHOT_TOOL, arguments, environment);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json shown = ParseJson(ReadFile(json));
    const std::string caption = Named(shown["components"], "Form1")["caption"].string;
    const std::string tools = Named(shown["menu"], "ToolsMenu")["caption"].string;
    ASSERT_EQ(shown["messages"].array.size(), 1u);
    const std::string message = shown["messages"].array.front().string;
    if (c.english) {
      EXPECT_EQ(caption.rfind("New instruments for the SB AUDIGY sound card", 0), 0u) << caption;
      EXPECT_EQ(tools, "&Tools");
      EXPECT_EQ(message.rfind("Logging cannot start: ", 0), 0u) << message;
    } else {
      EXPECT_EQ(caption,
                "Nové přístroje ke zvukové kartě SB AUDIGY (REC MAX) a měřicí jednotce TK7 "
                "(200 mA, 1 V)   Varnholt");
      EXPECT_EQ(tools, "&Nástroje");
      EXPECT_EQ(message.rfind("Záznam měření nelze začít: ", 0), 0u) << message;
    }
  }
}

TEST_F(CommandLine, MistakesPrintTheUsageOnStderrAndEndWithStatus2) {
  const std::vector<std::string> mistakes[] = {{"--bogus"},
                                               {"--input"},
                                               {"--input", ""},
                                               {"one.tk7exp", "stray"},
                                               {"--list-devices", "--frobnicate"},
                                               {"--export-csv", "lab.tk7exp", "--run", "x"}};
  for (const auto& arguments : mistakes) {
    SCOPED_TRACE(arguments.front() + (arguments.size() > 1 ? " " + arguments[1] : ""));
    const Finished run = Program(arguments);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tk7bench: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("Usage: tk7bench"), std::string::npos) << run.err;
  }
}

// The virtual unit's device under test and the card's harmonics: a setting it would not
// understand stops the program and its tools at once, saying what the setting takes.
TEST_F(CommandLine, VirtualUnitSettingsNotUnderstoodEndWithStatus2) {
  const struct {
    const char* variable;
    const char* value;
    const char* takes;
  } cases[] = {
      {"TK7BENCH_SIM_DUT", "rlc:10,0.1", "it takes r:OHMS, rc:OHMS,FARADS"},
      {"TK7BENCH_SIM_DUT", "plc:10,0.1,1e300", "plc:OHMS,HENRIES,FARADS (R and L in series"},
      {"TK7BENCH_SIM_DISTORTION", "2:one", "it takes HARMONIC:PERCENT,... such as 2:1,3:0.3"},
  };
  for (const auto& c : cases) {
    for (const char* program : {TK7_EXECUTABLE, TK7_SNAPSHOT_TOOL}) {
      SCOPED_TRACE(std::string(program) + " " + c.variable + "=" + c.value);
      Environment environment = Headless(configHome);
      environment[c.variable] = c.value;
      const Finished run = RunProcess(program, {"--list-devices"}, environment);
      ASSERT_TRUE(run.exited);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
      EXPECT_NE(run.err.find(std::string(c.variable) + " is '" + c.value + "'; "),
                std::string::npos)
          << run.err;
      EXPECT_NE(run.err.find(c.takes), std::string::npos) << run.err;
    }
  }
}

TEST_F(CommandLine, WithoutADisplayTheWindowIsNotTriedAndOneLineSaysWhy) {
  struct Case {
    std::vector<std::string> arguments;
    Environment extra;
  };
  const Case cases[] = {
      {{}, {}},
      {{"--virtual-card", "--input", "hw:9"}, {}},
      {{}, {{"QT_QPA_PLATFORM", "xcb"}}},
      {{}, {{"QT_QPA_PLATFORM", "wayland;xcb"}}},
  };
  for (const Case& c : cases) {
    Environment environment = Headless(configHome);
    for (const auto& [name, value] : c.extra) environment[name] = value;
    const Finished run = RunProcess(TK7_EXECUTABLE, c.arguments, environment);
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status << ":\n" << run.err;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("displej"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(configHome / "tk7bench")) << "nothing was written";
}

// A run of an experiment as CSV on standard output, without a display: the last run unless --run
// names another, byte for byte what the results window's export writes; a file or a run that is
// not there ends with status 1 and the reason, and nothing on standard output.
TEST_F(CommandLine, ExportCsvWritesARunToStandardOutputWithoutADisplay) {
  const std::string lab = MakeExperimentFile((temp.Path() / "lab.tk7exp").string(), 3, 9);
  const std::string bytes = ReadFile(lab);
  const ExperimentContents contents = ContentsOf(lab);
  const struct {
    std::vector<std::string> arguments;
    std::size_t run;
  } exports[] = {{{"--export-csv", lab}, 2}, {{"--export-csv", lab, "--run", "1"}, 0}};
  for (const auto& e : exports) {
    const Finished run = Program(e.arguments);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string exported = (temp.Path() / "window.csv").string();
    ASSERT_FALSE(WriteResultsCsv(exported, contents.runs[e.run].run));  // as the window exports
    EXPECT_EQ(run.out, ReadFile(exported));
  }
  const std::string junk = (temp.Path() / "junk.tk7exp").string();
  std::ofstream(junk) << "time_s\n";
  const struct {
    std::vector<std::string> arguments;
    const char* told;
  } refusals[] = {
      {{"--export-csv", lab, "--run", "7"}, "nemá běh 7"},
      {{"--export-csv", junk}, "file is not a database"},
      {{"--export-csv", (temp.Path() / "none.tk7exp").string()}, "No such file or directory"}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.told);
    const Finished run = Program(r.arguments);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(r.told), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadFile(lab), bytes);
}

TEST_F(CommandLine, ListDevicesPrintsOneTabbedLinePerDeviceEndingWithTheVirtualCard) {
  const Finished run = Program({"--list-devices"});
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    const auto first = line.find('\t');
    const auto second = line.find('\t', first + 1);
    ASSERT_NE(second, std::string::npos) << line;
    EXPECT_GT(first, 0u) << line;
    EXPECT_EQ(line.find('\t', second + 1), std::string::npos) << line;
    const std::string direction = line.substr(first + 1, second - first - 1);
    EXPECT_TRUE(direction == "playback" || direction == "capture" || direction == "both") << line;
    EXPECT_GT(line.size(), second + 1) << "a description: " << line;
  }
  EXPECT_EQ(lines.back().rfind("sim\tboth\t", 0), 0u) << lines.back();
}

// What TK7BENCH_SIM_CARD does not understand stops the program and its tools before anything
// opens, naming the text, why, and what it takes; a model it understands runs.
TEST_F(CommandLine, AVirtualCardModelThatIsNotUnderstoodStopsWithStatus2) {
  for (const char* program : {TK7_EXECUTABLE, TK7_SNAPSHOT_TOOL, TK7_SOAK_TOOL}) {
    SCOPED_TRACE(program);
    Environment environment = Headless(configHome);
    environment["TK7BENCH_SIM_CARD"] = "skew:25,clock:fast";
    const Finished run = RunProcess(program, {"--list-devices"}, environment);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("TK7BENCH_SIM_CARD is 'skew:25,clock:fast' ('clock:fast': not a "
                           "number); it takes skew:US,highpass:HZ_V,HZ_I,lowpass:HZ,"
                           "noise:DBFS,clock:PPM"),
              std::string::npos)
        << run.err;
  }
  Environment environment = Headless(configHome);
  environment["TK7BENCH_SIM_CARD"] = "skew:25,highpass:15,22,lowpass:9000,noise:-90,clock:80";
  EXPECT_EQ(RunProcess(TK7_EXECUTABLE, {"--list-devices"}, environment).status, 0);
}

// The tools take the program's device options; a run that finds no sound card and no sound
// server opens no mixer and shows the designed error box, so a clean run shows the virtual card
// was chosen.
TEST_F(CommandLine, ToolsTakeTheDeviceOptionsAndTheSettingsFile) {
  const std::string png = ::testing::TempDir() + "cmdline-tool.png";
  const std::string json = ::testing::TempDir() + "cmdline-tool.json";
  auto snapshot = [&](std::vector<std::string> arguments) {
    for (const std::string& file : {png, json}) std::remove(file.c_str());
    arguments.insert(arguments.end(), {"--do", "wait:300", "--png", png, "--json", json});
    return RunProcess(TK7_SNAPSHOT_TOOL, arguments, Headless(configHome));
  };
  auto errorBoxes = [&] { return ParseJson(ReadFile(json))["messages"].array.size(); };

  for (const auto& arguments :
       {std::vector<std::string>{"--virtual-card"}, std::vector<std::string>{"--output", "sim"}}) {
    const Finished run = snapshot(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(errorBoxes(), 0u) << arguments.front();
  }

  fs::create_directories(configHome / "tk7bench");
  std::ofstream(configHome / "tk7bench" / "tk7bench.conf") << "[devices]\ninput=sim\n";
  const Finished fromFile = snapshot({});
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(errorBoxes(), 0u) << "devices/input=sim puts both directions on the virtual card";

  // What the settings file has to say is shown in the window, not on the terminal.
  std::ofstream(configHome / "tk7bench" / "tk7bench.conf") << "[devices\n";
  const Finished corrupt = snapshot({"--virtual-card"});
  ASSERT_EQ(corrupt.status, 0) << corrupt.err;
  EXPECT_EQ(corrupt.err.find("tk7bench.conf.bad"), std::string::npos) << corrupt.err;
  const Json shown = ParseJson(ReadFile(json));
  EXPECT_TRUE(Named(shown["components"], "SettingsNotice")["visible"].boolean);
  EXPECT_NE(
      Named(shown["components"], "SettingsNoticeText")["caption"].string.find("tk7bench.conf.bad"),
      std::string::npos);
  EXPECT_TRUE(fs::exists(configHome / "tk7bench" / "tk7bench.conf.bad"));

  for (const std::string& tool : {std::string(TK7_SNAPSHOT_TOOL), std::string(TK7_SOAK_TOOL)}) {
    SCOPED_TRACE(tool);
    const Finished help = RunProcess(tool, {"--help"}, Headless(configHome));
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--virtual-card"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--power-saving"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("--list-devices"), std::string::npos) << "the program's own";
    EXPECT_EQ(RunProcess(tool, {"--list-devices"}, Headless(configHome)).status, 2);
  }
  const Finished badSeconds = RunProcess(TK7_SOAK_TOOL, {"soon"}, Headless(configHome));
  EXPECT_EQ(badSeconds.status, 2);
  EXPECT_NE(badSeconds.err.find("'soon' is not a number of seconds"), std::string::npos)
      << badSeconds.err;
  EXPECT_EQ(RunProcess(TK7_SOAK_TOOL, {"1", "2"}, Headless(configHome)).status, 2);
}

// --power-saving turns power saving on for the run, as the menu's check mark shows, and stores
// nothing: the idle cycle then runs a pass only when something can have changed. The snapshot
// tool runs the program in real time on the virtual card, which delivers about eleven buffers a
// second; run back to back the cycle makes thousands of passes in that second.
TEST_F(CommandLine, PowerSavingFromTheCommandLineIsForThisRunOnly) {
  const std::string png = ::testing::TempDir() + "cmdline-power.png";
  const std::string json = ::testing::TempDir() + "cmdline-power.json";
  struct Seen {
    double passes;
    bool checked;
  };
  auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(),
                     {"--virtual-card", "--do", "wait:1000", "--png", png, "--json", json});
    const Finished finished = RunProcess(TK7_SNAPSHOT_TOOL, arguments, Headless(configHome));
    EXPECT_EQ(finished.status, 0) << finished.err;
    const Json shown = ParseJson(ReadFile(json));
    return Seen{shown["idlePasses"].number,
                Named(shown["menu"], "PowerSavingItem")["checked"].boolean};
  };
  const Seen saving = run({"--power-saving"});
  EXPECT_TRUE(saving.checked);
  EXPECT_GE(saving.passes, 5) << "the instruments were measured as blocks came";
  EXPECT_LT(saving.passes, 150);
  EXPECT_FALSE(fs::exists(configHome / "tk7bench" / "tk7bench.conf")) << "nothing stored";

  const Seen designed = run({});
  EXPECT_FALSE(designed.checked);
  EXPECT_GT(designed.passes, saving.passes);
}

}  // namespace
