/*
 * Builds JSON text into one string as calls arrive, keeping a stack of open containers to decide
 * where commas, line breaks and indents go. Every value passes through BeforeValue, which adds
 * nothing right after a key, puts a comma before all but a container's first item and, in a
 * multi-line container, starts a new line indented two spaces per open level. Close pops the
 * container before breaking the line, so the bracket sits at its parent's depth; closing the
 * outermost one ends the text with a newline.
 */
#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

void JsonWriter::NewLine() {
  out_ += '\n';
  out_.append(2 * open_.size(), ' ');
}

void JsonWriter::BeforeValue() {
  // A value right after Key stays on the key's line; clearing the flag lets the next value be
  // separated normally.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (open_.empty()) return;
  Container& container = open_.back();
  if (!container.empty) out_ += container.oneLine ? ", " : ",";
  if (!container.oneLine) NewLine();
  container.empty = false;
}

void JsonWriter::Open(char bracket, bool oneLine) {
  BeforeValue();
  out_ += bracket;
  open_.push_back({true, oneLine});
}

void JsonWriter::Close(char bracket) {
  const Container closed = open_.back();
  open_.pop_back();
  // An empty container closes on the same line as {} or [], and a one-line array closes right
  // after its last item, as in [1, 2, 3].
  if (!closed.empty && !closed.oneLine) NewLine();
  out_ += bracket;
  if (open_.empty()) out_ += '\n';
}

void JsonWriter::BeginObject() {
  Open('{', false);
}
void JsonWriter::EndObject() {
  Close('}');
}
void JsonWriter::BeginArray(bool oneLine) {
  Open('[', oneLine);
}
void JsonWriter::EndArray() {
  Close(']');
}

void JsonWriter::Key(std::string_view key) {
  Str(key);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::Str(std::string_view text) {
  BeforeValue();
  out_ += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          out_ += escaped;
        } else {
          out_ += c;  // UTF-8 sequences pass through byte by byte
        }
    }
  }
  out_ += '"';
}

void JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
}

void JsonWriter::Num(double value) {
  // NaN and the infinities have no JSON form.
  if (!std::isfinite(value)) {
    Null();
    return;
  }
  BeforeValue();
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out_.append(text, result.ptr);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}
