// The edgewise pointers: a shaded red triangle in a dial's pointer track.
#pragma once

#include <cstdint>

#include "render/Dials.h"
#include "vcl/ExtCtrls.h"

// Moves the dial's pointer from column `shown` to column `target`: the track is repainted where
// it stood and the pointer drawn anew, and `shown` becomes `target`. Nothing is drawn when the
// two are equal.
void MovePointer(TImage& picture, const TDial& dial, std::int32_t target, std::int32_t& shown);
