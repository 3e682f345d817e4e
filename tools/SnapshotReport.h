// What the snapshot tool writes as JSON: every component of the window as a person would see it,
// the menu, the readings and the error messages that were shown.
#pragma once

#include <string>
#include <vector>

class TForm1;

std::string SnapshotJson(const TForm1& form, const std::vector<std::string>& messages);
