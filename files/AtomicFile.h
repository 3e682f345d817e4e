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

#include <optional>
#include <string>
#include <string_view>

// Empty when done; otherwise "PATH: reason", and neither the target nor any temporary file has
// changed.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view contents);

// Removes from `folder` the temporary files of runs of the program that are no longer running.
void RemoveStaleTemporaries(const std::string& folder);
