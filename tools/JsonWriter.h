// A small writer of indented JSON text. Strings are taken as UTF-8 and pass through unchanged;
// quotes, backslashes and control characters are escaped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  // A flat array can be kept on one line: [1, 2, 3].
  void BeginArray(bool oneLine = false);
  void EndArray();
  // Inside an object every value is preceded by its key.
  void Key(std::string_view key);

  void Str(std::string_view text);
  void Int(std::int64_t value);
  void Num(double value);  // shortest text that reads back the same; null when not finite
  void Bool(bool value);
  void Null();

  // Key followed by a value, the common case inside objects.
  template <class T>
  void Field(std::string_view key, const T& value) {
    Key(key);
    Write(value);
  }

  const std::string& Text() const { return out_; }

 private:
  void Write(std::string_view text) { Str(text); }
  void Write(const std::string& text) { Str(text); }
  void Write(const char* text) { Str(text); }
  void Write(bool value) { Bool(value); }
  void Write(int value) { Int(value); }
  void Write(std::int64_t value) { Int(value); }
  void Write(double value) { Num(value); }

  void BeforeValue();
  void Open(char bracket, bool oneLine);
  void Close(char bracket);
  void NewLine();

  std::string out_;
  struct Container {
    bool empty = true;  // nothing written into it yet
    bool oneLine = false;
  };
  std::vector<Container> open_;
  bool afterKey_ = false;
};
