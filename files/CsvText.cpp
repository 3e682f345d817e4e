/*
 * Builds CSV text: CsvLine joins fields with commas and quotes each through CsvField, and
 * CsvNumber turns readings into fields, with an empty optional giving an empty field.
 */
#include "files/CsvText.h"

#include <array>
#include <charconv>

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    // Each quote is doubled, so a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string CsvNumber(double value) {
  // Thirty-two characters hold any seven-digit general form, sign and exponent included, such as
  // -1.234567e-308.
  std::array<char, 32> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                 std::chars_format::general, 7)
                       .ptr;
  return std::string(digits.data(), end);
}

std::string CsvNumber(const std::optional<double>& value) {
  return value ? CsvNumber(*value) : std::string();
}

std::string CsvLine(std::span<const std::string> fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(fields[i]);
  }
  line += kCsvLineEnd;
  return line;
}
