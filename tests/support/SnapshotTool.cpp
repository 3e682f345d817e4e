/*
 * Reads back what the snapshot tool leaves behind, and runs the tool itself. SnapshotFiles names a
 * picture, a JSON and a stderr file after the running test. Run starts the tool through the shell
 * with those paths. ReadJson hands the JSON file to ParseJson, whose JsonReader walks the text
 * once with a single position. Named picks an entry out of a parsed array, and ReadPngSize checks
 * a written picture's header.
 */
#include "SnapshotTool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

// Just enough of a JSON reader to check what the tool wrote; it refuses anything malformed.
class JsonReader {
 public:
  explicit JsonReader(std::string text) : text_(std::move(text)) {}

  // A document is one value with only blanks after it, so a second value in a row fails here.
  Json Document() {
    Json value = Value();
    SkipBlanks();
    if (pos_ != text_.size()) Fail("text after the document");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(what + " at " + std::to_string(pos_));
  }
  void SkipBlanks() {
    while (pos_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[pos_]) != std::string::npos) {
      ++pos_;
    }
  }
  // Every token read comes through here, so blanks between tokens are skipped and reaching the end
  // of the text is an error.
  char Peek() {
    SkipBlanks();
    if (pos_ == text_.size()) Fail("unexpected end");
    return text_[pos_];
  }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected ") + c);
    ++pos_;
  }
  bool Word(const char* word) {
    const std::string_view w(word);
    if (text_.compare(pos_, w.size(), w) != 0) return false;
    pos_ += w.size();
    return true;
  }

  Json Value() {
    Json value;
    const char c = Peek();
    if (c == '{') {
      value.type = Json::Type::Object;
      ++pos_;
      // A comma is demanded before each member but the first, so {} passes. After a trailing
      // comma, String expects a quote and finds the closing brace instead.
      while (Peek() != '}') {
        if (!value.object.empty()) Expect(',');
        std::string key = String();
        Expect(':');
        value.object.emplace_back(std::move(key), Value());
      }
      ++pos_;
    } else if (c == '[') {
      value.type = Json::Type::Array;
      ++pos_;
      while (Peek() != ']') {
        if (!value.array.empty()) Expect(',');
        value.array.push_back(Value());
      }
      ++pos_;
    } else if (c == '"') {
      value.type = Json::Type::Text;
      value.string = String();
    } else if (Word("true")) {
      value.type = Json::Type::Bool;
      value.boolean = true;
    } else if (Word("false")) {
      value.type = Json::Type::Bool;
    } else if (Word("null")) {
      value.type = Json::Type::Null;
    } else {
      // stod reads what it can of the next 40 characters: in -12.5e3, it uses 7 and leaves the
      // comma for the caller.
      value.type = Json::Type::Number;
      std::size_t used = 0;
      try {
        value.number = std::stod(text_.substr(pos_, 40), &used);
      } catch (const std::exception&) {
        Fail("bad value");
      }
      pos_ += used;
    }
    return value;
  }

  std::string String() {
    Expect('"');
    std::string out;
    while (true) {
      if (pos_ >= text_.size()) Fail("unterminated string");
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) Fail("raw control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      const char e = text_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          const unsigned code = std::stoul(text_.substr(pos_, 4), nullptr, 16);
          pos_ += 4;
          if (code >= 0x80) Fail("only ASCII escapes are expected");
          out += static_cast<char>(code);
          break;
        }
        default:
          Fail("bad escape");
      }
    }
  }

  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace

Json ParseJson(std::string text) {
  return JsonReader(std::move(text)).Document();
}

// Reads the whole file in binary; a file that cannot be opened gives empty text.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

PngSize ReadPngSize(const std::string& path) {
  const std::string bytes = ReadFile(path);
  // The first 24 bytes hold the signature, a chunk length and the IHDR type, then the width at 16
  // and the height at 20.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes.compare(12, 4, "IHDR") != 0) {
    return {};
  }
  // Big-endian: bytes 00 00 01 40 give 320.
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

SnapshotFiles::SnapshotFiles(const std::string& tag)
    : base(::testing::TempDir() + "snapshot-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + tag),
      png(base + ".png"),
      json(base + ".json"),
      errors(base + ".err") {
  // Old outputs are removed so that a run which writes nothing is not judged by an earlier run's
  // files. The errors file needs no removal because each run's redirect truncates it.
  std::remove(png.c_str());
  std::remove(json.c_str());
}

ToolRun SnapshotFiles::Run(const std::vector<std::string>& actions,
                           const std::vector<std::string>& options) const {
  std::string command = std::string("'") + TK7_SNAPSHOT_TOOL + "'";
  for (const std::string& action : actions) command += " --do '" + action + "'";
  for (const std::string& option : options) command += " '" + option + "'";
  // Actions come first, then options, then the output paths, each single-quoted for the shell;
  // stderr goes to the errors file.
  command += " --png '" + png + "' --json '" + json + "' 2>'" + errors + "'";
  const int status = std::system(command.c_str());
  // A run ended by a signal has no exit status and reports -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(errors)};
}

const Json& Named(const Json& list, const std::string& name) {
  for (const Json& entry : list.array) {
    if (entry["name"].string == name) return entry;
  }
  throw std::runtime_error("nothing named " + name);
}
