// The pieces of a CSV line: fields quoted as RFC 4180 asks, numbers with "." as the decimal
// point whatever the locale, lines ended by CR LF.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::string_view kCsvLineEnd = "\r\n";

// The text as it stands, or in double quotes with each quote doubled when it holds a comma, a
// quote, a CR or a LF.
std::string CsvField(std::string_view text);

// Seven significant digits, fixed notation unless the exponent is below -4 or above 6; the
// C++ library's own conversion, which never consults the locale.
std::string CsvNumber(double value);
// An empty field for an empty value.
std::string CsvNumber(const std::optional<double>& value);

// The fields joined by commas, each as CsvField makes it, and the line's end.
std::string CsvLine(std::span<const std::string> fields);
