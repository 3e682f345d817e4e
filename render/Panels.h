// Panel backgrounds: the shaded frames under the meters, the strips and the spare picture.
#pragma once

#include "render/Tint.h"
#include "vcl/ExtCtrls.h"

// A meter picture's frame in the meter's tint, from the top down: the grey top strip, the face
// band, a grey line, the pointer track and a second grey line; each band pair meets itself at the
// centre column x = 400. Wipes any face and pointer.
void StrokeMeterFrame(TImage& picture, TTint tint);

// The strip under the source dial: the frame's grey top strip.
void StrokeSourceStrip(TImage& strip);

// The spare picture's frame, painted on every idle pass.
void StrokeSpareFrame(TImage& picture);

// The grey strip along the bottom of the window.
void StrokeBottomStrip(TImage& strip);
