/*
 * Cuts text at each separator and keeps empty parts: "a,,b" gives "a", "" and "b", and "" gives
 * one empty part.
 */
#include "Split.h"

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + separator.size();
  }
}
