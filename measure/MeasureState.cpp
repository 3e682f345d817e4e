/*
 * Defines the instruments' display state as zero-initialised globals. ResetMeasureState returns
 * every one to zero, so one test case's pointer positions, range flags and off or suspended states
 * do not carry into the next.
 */
#include "measure/MeasureState.h"

std::int32_t AmmeterPointerX, VoltmeterPointerX, SourcePointerX;
std::int32_t AmmeterPointerShownX, VoltmeterPointerShownX, SourcePointerShownX;
std::array<std::int32_t, 7> AmmeterScaleFlags;
std::array<std::int32_t, 5> VoltmeterScaleFlags;
std::array<std::int32_t, 5> SourceScaleFlags;
std::int32_t AmmeterOff, VoltmeterOff, SourceMeterOff;
std::int32_t SourceMeterSuspended;

void ResetMeasureState() {
  AmmeterPointerX = VoltmeterPointerX = SourcePointerX = 0;
  AmmeterPointerShownX = VoltmeterPointerShownX = SourcePointerShownX = 0;
  AmmeterScaleFlags.fill(0);
  VoltmeterScaleFlags.fill(0);
  SourceScaleFlags.fill(0);
  AmmeterOff = VoltmeterOff = SourceMeterOff = 0;
  SourceMeterSuspended = 0;
}
