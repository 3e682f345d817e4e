// Strings, exceptions and conversions of the framework.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

// Text is UTF-8 throughout; the window system sees the same characters the program wrote.
using String = std::string;

// The base of every error the program raises on purpose. Entries from the window system into
// program code catch it and hand it to Application->HandleException.
class Exception : public std::exception {
 public:
  explicit Exception(String message) : message_(std::move(message)) {}
  const String& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  String message_;
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Reads a signed 32-bit integer: leading blanks and one sign allowed, "$" or "x"/"X" (after the
// sign) introduces hexadecimal digits. Anything else, trailing blanks included, or a value
// outside 32 bits raises EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(const String& text);

String IntToStr(std::int64_t value);

// Fixed notation with exactly `decimals` digits after a "." whatever the process locale.
String FormatFixed(double value, int decimals);

// printf-style formatting for messages (integers and strings; not locale-sensitive for those).
String Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
