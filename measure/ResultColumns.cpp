/*
 * Maps a point's gap and uncorrected flag to one of three notes, and maps a note's file name back
 * onto those fields.
 */
#include "measure/ResultColumns.h"

const NoteText* NoteOf(const ResultPoint& point) {
  switch (point.gap) {
    case PointGap::DeviceLost:
      return &kDeviceLostNote;
    case PointGap::NotSteady:
      return &kNotSteadyNote;
    case PointGap::None:
      break;
  }
  // A gap's note takes precedence, so the uncorrected note shows only on a point without a gap.
  return point.uncorrected ? &kUncorrectedNote : nullptr;
}

void SetNote(ResultPoint& point, std::string_view name) {
  // Both fields are cleared first, so an unknown or empty name leaves a plain measured point.
  point.gap = PointGap::None;
  point.uncorrected = false;
  if (name == kDeviceLostNote.name) point.gap = PointGap::DeviceLost;
  if (name == kNotSteadyNote.name) point.gap = PointGap::NotSteady;
  if (name == kUncorrectedNote.name) point.uncorrected = true;
}
