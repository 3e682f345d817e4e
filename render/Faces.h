// Drawing one scale face from the table of faces.
#pragma once

#include <cstdint>

#include "render/FaceTable.h"

void DrawFace(TForm1& form, const TFace& face);

// How many faces have been drawn since the program started; lets a check see which passes drew one.
std::uint64_t FacesDrawn();
