// The texts of the scope window: the live readings of the latest block (measure/LiveReadings.h)
// as names and values in large type, the time and phase between the cursors, and the sides of
// the impedance triangle. Numbers with "." as the decimal point, as everywhere in the bench; a
// reading the block does not give shows a dash.
#pragma once

#include <array>
#include <optional>

#include "measure/LiveReadings.h"
#include "render/ScopePictures.h"
#include "vcl/SysUtils.h"

// In the order shown, four to a row: frequency, voltage, current, |Z|; phase, R, X, the series C
// or L; Q, D and the two channels' distortion.
inline constexpr int kScopeReadings = 12;

struct ScopeReadingText {
  String name, value;
};
std::array<ScopeReadingText, kScopeReadings> ScopeReadingTexts(
    const std::optional<LiveReadings>& readings);

// The control names of the readings' values, in the same order.
extern const std::array<const char*, kScopeReadings> kScopeReadingNames;

// "Δt = 2.500 ms, 90.0°": the time between the cursors and the phase it marks on the tone.
String CursorText(double deltaMs, double phaseDeg);

// The phase between the phasors, "φ = −32.14°".
String PhaseText(double phaseDeg);

// R, X and |Z| with their values, where the readings have a phase.
std::optional<ImpedanceSides> ImpedanceSidesOf(const std::optional<LiveReadings>& readings);
