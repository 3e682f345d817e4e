// The files the program keeps open for writing (the block log, the experiment), by the file
// itself rather than its name, so that a second name (a link, a path spelt another way) is
// caught too: an export must not replace a file that is being written, and the logger must not
// write into one that another part keeps.
#pragma once

#include <optional>
#include <string>

// Claims the file at `path` for `owner` (a word for messages: "the block log"). The file must
// exist. Returns false when it cannot be looked at.
bool ClaimFile(const std::string& path, const std::string& owner);
// Gives up what `owner` claimed at `path` (nothing when it claimed nothing there).
void ReleaseFile(const std::string& path, const std::string& owner);
// The owner that claims the file `path` names, if any (nothing for a file that does not exist).
std::optional<std::string> FileClaimedBy(const std::string& path);
