// Auto-ranging: each analog instrument finds the range of its reading, shows that range's face
// when the range changes and moves its pointer to the reading on that range's scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "render/DialState.h"
#include "render/Dials.h"
#include "render/Faces.h"
#include "render/Panels.h"
#include "render/Pointers.h"

std::size_t RangeOf(std::span<const TRange> ranges, double reading);

// Whether the face of the range flagged as up reaches above the face band.
bool FaceUpReachesAboveTheBand(const TDial& dial, std::span<const std::int32_t> scaleFlags);

// The column of `reading` on the range's scale, rounded half to even.
std::int32_t PointerPosition(const TRange& range, double reading);

// One ranging pass; returns the range the reading fell in. The face is drawn only when the range
// differs from the one whose face is up. While the instrument is off its picture is left alone,
// but the shown position still follows the target; the view command that brings the instrument
// back resets both to have the face and pointer drawn.
//
// Leaving a face that reaches above the face band, the frame is painted afresh before the new
// face, as a view command does, so nothing of the old face stays; the pointer, wiped with it, is
// drawn anew.
template <std::size_t Ranges>
std::size_t ShowOnDial(TImage& picture, const TDial& dial, TDialState<Ranges>& state,
                       double reading) {
  const std::size_t range = RangeOf(dial.Ranges, reading);
  const bool shown = state.Off == 0;
  if (state.ScaleFlags[range] == 0 && shown) {
    if (FaceUpReachesAboveTheBand(dial, state.ScaleFlags)) {
      StrokeMeterFrame(picture, dial.Tint);
      state.PointerShownX = 0;
    }
    DrawFace(picture, dial, range);
  }
  state.PointerX = PointerPosition(dial.Ranges[range], reading);
  for (std::size_t i = 0; i < Ranges; ++i) state.ScaleFlags[i] = i == range ? 1 : 0;
  if (shown) MovePointer(picture, dial, state.PointerX, state.PointerShownX);
  state.PointerShownX = state.PointerX;
  return range;
}
