// Drawing a scale face: the one routine behind every face of every meter.
#pragma once

#include <cstddef>

#include "render/Dials.h"
#include "vcl/ExtCtrls.h"

// Draws the face of the dial's range `range` (0 is range 1) on the dial's picture. The face
// repaints its band first, which wipes the face that was there, and leaves the canvas with the
// pen and font later drawing relies on.
void DrawFace(TImage& picture, const TDial& dial, std::size_t range);
