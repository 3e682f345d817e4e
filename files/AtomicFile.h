// Writing a whole file that the user named, as every export does, so that nothing but a regular
// file is ever written and a failure leaves what was there as it was:
// - a symbolic link is followed, and the file it names is written;
// - an existing target that is not a regular file (a folder, a FIFO, a device) is refused, and so
//   is one the user may not write, or one the program keeps open for writing (files/FileClaims.h);
// - a file of one name is written to a temporary file beside it, made sure of on the disk and
//   renamed over it, so a reader sees the old file or the new one, never half of it; it keeps its
//   permissions. A file of several names (hard links) is written in place, so that each of them
//   sees the new contents;
// - the temporary file's name is short whatever the target's, and one that a killed run left
//   behind is removed by the next write into its folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Empty when done; otherwise "PATH: reason", and neither the target nor any temporary file has
// changed.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view contents);

// What makes a file's new contents in the temporary file at `temporary` (which exists, empty, with
// the permissions the file will have): empty when done, otherwise the reason it failed, which the
// caller is told after the file's name: "PATH: reason".
using FileMaker = std::function<std::optional<std::string>(const std::string& temporary)>;
// As WriteFileAtomically, with the contents made by `make` (a database's backup, say).
std::optional<std::string> ReplaceFileWith(const std::string& path, const FileMaker& make);
// A new file at `path`, made whole by `make` beside it and given its name only if no file has
// taken that name meanwhile: nothing is ever replaced. "PATH: File exists" when one is there.
std::optional<std::string> CreateFileWith(const std::string& path, const FileMaker& make);

// Removes from `folder` the temporary files of runs of the program that are no longer running.
void RemoveStaleTemporaries(const std::string& folder);
