// What an analog instrument's picture shows beside its reading: where its pointer should stand
// and where it was last drawn, which range's face is up, and whether the picture is in use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

template <std::size_t Ranges>
struct TDialState {
  std::int32_t PointerX = 0;       // the column the reading puts the pointer at
  std::int32_t PointerShownX = 0;  // the column the pointer was last drawn at
  std::array<std::int32_t, Ranges>
      ScaleFlags{};      // 1 for the range whose face is up; [0] is range 1
  std::int32_t Off = 0;  // 1: the instrument is not shown as an analog meter; no face, no pointer
};

// The source voltmeter can also stand still: while Suspended is 1 its ranging and pointer
// routines do nothing at all.
template <std::size_t Ranges>
struct TSourceDialState : TDialState<Ranges> {
  std::int32_t Suspended = 0;
};
