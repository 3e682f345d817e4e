// The display state of the three analog instruments. One instance each for the whole run,
// touched by the user-interface thread only; everything is zero when the program loads.
#pragma once

#include <array>
#include <cstdint>

// Index 0 of a flag set is range 1.
extern std::int32_t AmmeterPointerX, VoltmeterPointerX, SourcePointerX;
extern std::int32_t AmmeterPointerShownX, VoltmeterPointerShownX, SourcePointerShownX;
extern std::array<std::int32_t, 7> AmmeterScaleFlags;
extern std::array<std::int32_t, 5> VoltmeterScaleFlags;
extern std::array<std::int32_t, 5> SourceScaleFlags;
extern std::int32_t AmmeterOff, VoltmeterOff, SourceMeterOff;
extern std::int32_t SourceMeterSuspended;

// Back to the values at load (all zero); tests call it between cases.
void ResetMeasureState();
