// Writing a whole file so that a reader sees either the old file or the new one, never half of
// it, and a failure leaves the old one as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Writes `contents` to a new file beside `path`, makes sure it is on the disk, and then renames
// it over `path`. Empty when done; otherwise "PATH: reason", and neither `path` nor any
// temporary file has changed.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view contents);
