/*
 * Converts between 32-bit integers, decimals and text, and formats printf-style messages into a
 * String. StrToInt parses by hand, adding digits into a 64-bit magnitude and checking the range
 * after each one. Any stray character or any value out of range throws EConvertError through
 * NotAnInteger.
 */
#include "vcl/SysUtils.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// Letters give 10 to 15, which the base check rejects in base 10: 'A' in base 10 gives -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

[[noreturn]] void NotAnInteger(const String& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}

}  // namespace

std::int32_t StrToInt(const String& text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int base = 10;
  // The prefix follows the sign, so "-$10" reads as -16.
  if (at < text.size() && (text[at] == '$' || text[at] == 'x' || text[at] == 'X')) {
    base = 16;
    ++at;
  }
  // Empty text, blanks only, a lone sign or a lone prefix has no digits and is rejected.
  if (at == text.size()) NotAnInteger(text);

  // The magnitude may reach 2^31 only for a negative value; anything beyond is out of range,
  // hexadecimal included, so "$FFFFFFFF" is rejected rather than wrapped to -1.
  const std::int64_t limit =
      std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
  std::int64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at], base);
    if (digit < 0) NotAnInteger(text);
    magnitude = magnitude * base + digit;
    // Checking after each digit keeps the 64-bit magnitude far from overflow: "2147483648" fails,
    // while "-2147483648" just fits.
    if (magnitude > limit) NotAnInteger(text);
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

String IntToStr(std::int64_t value) {
  return std::to_string(value);
}

String FormatFixed(double value, int decimals) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                    decimals < 0 ? 0 : decimals);
  if (result.ec != std::errc{}) return {};
  return String(buffer, result.ptr);
}

String Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  // The measuring pass uses up its va_list, so it gets a copy and the original is kept for the
  // write.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  String text;
  // A length of 0, or a negative one for a formatting error, leaves the text empty.
  if (length > 0) {
    // One byte more for the terminator vsnprintf writes.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    text.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(args);
  return text;
}
