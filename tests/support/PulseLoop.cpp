#include "PulseLoop.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// ctest names the source tree; elsewhere it is found from this file's path, which is relative to
// the build folder when ccache rewrites paths (CCACHE_BASEDIR).
std::string Script() {
  const char* tree = std::getenv("TK7BENCH_SOURCE_DIR");
  const std::filesystem::path source =
      tree != nullptr ? std::filesystem::path(tree)
                      : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  return (source / "scripts" / "pulse-loopback.sh").string();
}

// Under CI a test that needs the loop must run: failing to start it is a failure, not a skip.
bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}  // namespace

PulseLoop::PulseLoop(PulseSinks sinks) {
  std::string lines;
  if (!Start(sinks) || !RunScript("env", &lines)) return;
  // "export NAME='value'" lines, taken into this process's environment until the server goes.
  std::istringstream in(lines);
  const std::string prefix = "export ";
  for (std::string line; std::getline(in, line);) {
    const auto equals = line.find('=');
    if (line.rfind(prefix, 0) != 0 || equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
      value = value.substr(1, value.size() - 2);
    }
    environment_.emplace_back(line.substr(prefix.size(), equals - prefix.size()), value);
  }
}

PulseLoop::~PulseLoop() {
  Stop();
}

// FAIL and GTEST_SKIP return from the function they are written in, hence the lambdas; what they
// record holds for the running test.
bool PulseLoop::RequireUp() const {
  if (problem_.empty()) return true;
  if (UnderCi()) {
    [this] { FAIL() << problem_; }();
  } else {
    [this] { GTEST_SKIP() << problem_; }();
  }
  return false;
}

bool PulseLoop::Start(PulseSinks sinks) {
  std::string ignored;
  const char* option = sinks == PulseSinks::LoopAndSecond ? "second-sink" : "";
  problem_ = RunScript("start", &ignored, option)
                 ? ""
                 : "PulseAudio loopback could not be started (see the script's messages above)";
  return problem_.empty();
}

bool PulseLoop::Stop() {
  std::string ignored;
  return RunScript("stop", &ignored);
}

// The script keeps the server's process number in its folder.
bool PulseLoop::Pause(bool paused) {
  std::ifstream pidFile(folder_.Path() / "pid");
  pid_t pid = 0;
  return pidFile >> pid && pid > 0 && kill(pid, paused ? SIGSTOP : SIGCONT) == 0;
}

// Runs the script with one action (and its option) on the server's folder; its output, or
// nothing when it failed. Both paths are quoted for the shell: the script's is the source tree's
// own, the folder's is made by mkdtemp.
bool PulseLoop::RunScript(const char* action, std::string* output, const char* option) const {
  if (folder_.Path().empty()) return false;
  const std::string command =
      "bash '" + Script() + "' " + action + " '" + folder_.Path().string() + "' " + option;
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return false;
  char chunk[512];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0) output->append(chunk, got);
  return pclose(pipe.release()) == 0;
}

std::string CommandOutput(const std::string& command) {
  std::string text;
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return text;
  char chunk[256];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;) {
    text.append(chunk, got);
  }
  return text;
}

namespace {

// The name of the server's sink or source with that index (`pactl list short sinks|sources`).
std::string NameOfIndex(const std::string& devices, const std::string& index) {
  std::istringstream listing(CommandOutput("pactl list short " + devices));
  for (std::string line; std::getline(listing, line);) {
    std::istringstream fields(line);
    std::string number, name;
    if (fields >> number >> name && number == index) return name;
  }
  return {};
}

}  // namespace

// Each stream's block of `pactl list` names its "Sink:" or "Source:" before its properties.
std::string DeviceOfStream(const std::string& streams, const std::string& name) {
  const bool playing = streams == "sink-inputs";
  const std::string field = playing ? "\tSink: " : "\tSource: ";
  std::istringstream listing(CommandOutput("pactl list " + streams));
  std::string index;
  for (std::string line; std::getline(listing, line);) {
    if (line.rfind(field, 0) == 0) index = line.substr(field.size());
    if (line.find("application.name = \"" + name + "\"") != std::string::npos) {
      return NameOfIndex(playing ? "sinks" : "sources", index);
    }
  }
  return {};
}
