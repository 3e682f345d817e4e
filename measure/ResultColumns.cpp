#include "measure/ResultColumns.h"

#include <algorithm>

const GapText& GapTextOf(PointGap gap) {
  const auto found = std::find_if(kGapTexts.begin(), kGapTexts.end(),
                                  [gap](const GapText& text) { return text.gap == gap; });
  return found == kGapTexts.end() ? kGapTexts.front() : *found;
}

PointGap GapNamed(std::string_view name) {
  for (const GapText& text : kGapTexts)
    if (!name.empty() && name == text.name) return text.gap;
  return PointGap::None;
}
