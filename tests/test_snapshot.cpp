// The snapshot tool, run as a process the way a person or a script runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Just enough of a JSON reader to check what the tool wrote; it refuses anything malformed.
struct Json {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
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

class JsonReader {
 public:
  explicit JsonReader(std::string text) : text_(std::move(text)) {}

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
      value.type = Json::Type::String;
      value.string = String();
    } else if (Word("true")) {
      value.type = Json::Type::Bool;
      value.boolean = true;
    } else if (Word("false")) {
      value.type = Json::Type::Bool;
    } else if (Word("null")) {
      value.type = Json::Type::Null;
    } else {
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

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct PngSize {
  std::uint32_t width = 0, height = 0;
};

// Width and height from the PNG header; zero when the file is not a PNG.
PngSize ReadPngSize(const std::string& path) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes.compare(12, 4, "IHDR") != 0) {
    return {};
  }
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

struct ToolRun {
  int exitCode;
  std::string errors;  // what the tool wrote to stderr
};

class SnapshotTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string base = ::testing::TempDir() + "snapshot-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    png_ = base + ".png";
    json_ = base + ".json";
    errors_ = base + ".err";
    std::remove(png_.c_str());
    std::remove(json_.c_str());
  }

  ToolRun Snapshot(const std::vector<std::string>& actions, bool withJson = true) const {
    std::string command = std::string("'") + TK7_SNAPSHOT_TOOL + "'";
    for (const std::string& action : actions) command += " --do '" + action + "'";
    command += " --png '" + png_ + "'";
    if (withJson) command += " --json '" + json_ + "'";
    command += " 2>'" + errors_ + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(errors_)};
  }

  Json ReadJson() const { return JsonReader(ReadFile(json_)).Document(); }

  static const Json& Named(const Json& list, const std::string& name) {
    for (const Json& entry : list.array) {
      if (entry["name"].string == name) return entry;
    }
    throw std::runtime_error("nothing named " + name);
  }

  std::string png_, json_, errors_;
};

TEST_F(SnapshotTool, WritesTheWindowAndWhatItShowsAfterTheActions) {
  const ToolRun run =
      Snapshot({"wait:200", "click:digitlnstdavamprmetr50Hz1", "set:TrackBar1=100"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = ReadJson();

  const Json& components = json["components"];
  const Json& form = Named(components, "Form1");
  EXPECT_EQ(form["class"].string, "TForm1");
  EXPECT_EQ(form["caption"].string,  // UTF-8 passes through
            "Nové přístroje ke zvukové kartě SB AUDIGY (REC MAX) a měřicí jednotce TK7 "
            "(200 mA, 1 V)   Varnholt");
  const PngSize png = ReadPngSize(png_);
  EXPECT_EQ(png.width, form["png"].array[2].number);
  EXPECT_EQ(png.height, form["png"].array[1].number + form["png"].array[3].number);

  const Json& panel3 = Named(components, "Panel3");
  EXPECT_EQ(panel3["class"].string, "TPanel");
  EXPECT_TRUE(panel3["visible"].boolean);
  // The idle cycle ran: the panel shows the measured current, not the designed text.
  const std::string current = panel3["caption"].string;
  ASSERT_GT(current.size(), 3u);
  EXPECT_EQ(current.substr(current.size() - 3), " mA");
  EXPECT_NEAR(std::stod(current), json["readings"]["CurrentReading"].number, 0.05);
  EXPECT_EQ(panel3["left"].number, 200);
  ASSERT_EQ(panel3["png"].array.size(), 4u);
  EXPECT_EQ(panel3["png"].array[2].number, 400);
  EXPECT_EQ(Named(components, "TrackBar1")["position"].number, 100);
  EXPECT_EQ(Named(components, "Edit206")["text"].string, "100");
  EXPECT_FALSE(Named(components, "Panel215")["visible"].boolean);

  const Json& menu = json["menu"];
  EXPECT_TRUE(Named(menu, "digitlnstdavamprmetr50Hz1")["default"].boolean);
  EXPECT_FALSE(Named(menu, "stejnosmrn3")["visible"].boolean);
  EXPECT_EQ(Named(menu, "mixnpult1")["caption"].string.size(), 60u + 15u + 1u);

  EXPECT_EQ(json["readings"]["GeneratorAmplitude"].number, 10000);
  EXPECT_EQ(json["readings"]["GeneratorFrequency"].number, 100);
  EXPECT_TRUE(json["readings"].Has("SourceReading"));
  EXPECT_TRUE(json["messages"].array.empty());
}

// An error box the program raises is recorded in the JSON, and the run still succeeds.
TEST_F(SnapshotTool, RecordsTheErrorMessagesTheProgramShows) {
  const ToolRun run = Snapshot({"click:automat1", "set:Edit223=a\"b", "click:Button203"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = ReadJson();
  ASSERT_EQ(json["messages"].array.size(), 1u);
  EXPECT_EQ(json["messages"].array[0].string, "'a\"b' is not a valid integer value");
  EXPECT_EQ(Named(json["components"], "Edit223")["text"].string, "a\"b");
  EXPECT_EQ(Named(json["components"], "Button203")["caption"].string, "start");
}

TEST_F(SnapshotTool, RefusesWhatItCannotDoWithAClearErrorAndNoPicture) {
  const struct {
    std::vector<std::string> actions;
    const char* named;  // what the error message must name
  } cases[] = {
      {{"jump:3"}, "jump:3"},
      {{"wait:soon"}, "soon"},
      {{"click:NoSuchItem"}, "NoSuchItem"},
      {{"set:Panel3=5"}, "Panel3"},
      {{"click:Button203"}, "not visible"},  // the sweep panel is closed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actions.front());
    const ToolRun run = Snapshot(c.actions);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
    EXPECT_EQ(ReadPngSize(png_).width, 0u);
  }
}

}  // namespace
