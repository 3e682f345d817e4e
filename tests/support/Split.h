// Text cut into parts, for the tests that read files back.
#pragma once

#include <string>
#include <vector>

// The parts of `text` between occurrences of `separator`: "a,b," gives "a", "b" and "".
std::vector<std::string> Split(const std::string& text, const std::string& separator);
