// What the end-to-end tests read back from the snapshot tool: its JSON and its PNGs, and the tool
// itself run as a process the way a person or a script runs it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A JSON value as the tests read it.
struct Json {
  enum class Type { Null, Bool, Number, Text, Array, Object } type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Json> array;
  std::vector<std::pair<std::string, Json>> object;

  const Json& operator[](const std::string& key) const {
    for (const auto& [name, value] : object) {
      if (name == key) return value;
    }
    throw std::runtime_error("no key " + key);
  }
  bool Has(const std::string& key) const {
    for (const auto& entry : object) {
      if (entry.first == key) return true;
    }
    return false;
  }
};

// Reads a whole JSON document; throws std::runtime_error on anything malformed.
Json ParseJson(std::string text);

std::string ReadFile(const std::string& path);

struct PngSize {
  std::uint32_t width = 0, height = 0;
};

// Width and height from the PNG header; zero when the file is not a PNG.
PngSize ReadPngSize(const std::string& path);

struct ToolRun {
  int exitCode;
  std::string errors;  // what the tool wrote to stderr
};

// The files of tool runs, named after the running test and a tag so no two runs share them; the
// picture and JSON of an earlier run are removed first.
struct SnapshotFiles {
  explicit SnapshotFiles(const std::string& tag = "");

  // Runs tk7bench-snapshot with `--do ACTION` for each action and the options given (such as
  // `--output ID`), in this process's environment.
  ToolRun Run(const std::vector<std::string>& actions,
              const std::vector<std::string>& options = {}) const;
  Json ReadJson() const { return ParseJson(ReadFile(json)); }
  // A file beside the others, for png: actions.
  std::string Beside(const std::string& name) const { return base + "-" + name; }

  std::string base, png, json, errors;
};

// The entry of a JSON array of objects whose "name" is name; throws when there is none.
const Json& Named(const Json& list, const std::string& name);
