// The scope window's pictures, drawn from a trace of the latest block (measure/ScopeTrace.h) and
// its readings: the waveforms against time with two cursors, the voltage against the current, the
// phasors of both, and the impedance triangle. Each picture is drawn whole over its canvas, at
// the canvas's resolution. Words drawn come translated; numbers come as the caller writes them.
#pragma once

#include <optional>

#include "measure/ScopeTrace.h"
#include "vcl/Graphics.h"

// The voltage and the current in every picture, and the two cursors.
inline constexpr TColor kVoltageColor = RGB(0, 84, 200);
inline constexpr TColor kCurrentColor = RGB(204, 40, 24);
inline constexpr TColor kFirstCursorColor = RGB(0, 140, 60);
inline constexpr TColor kSecondCursorColor = RGB(150, 60, 170);

// The voltage's and the current's scales: each symmetric about zero, the smallest of 1, 2 and 5
// times a power of ten that holds the trace (at least a tenth of a unit below it).
struct ScopeScales {
  double volts = 1, milliamps = 1;
};
ScopeScales ScalesOf(const ScopeTrace& trace);

// Where the two cursors stand, in ms from the trigger.
struct ScopeCursors {
  double firstMs = 0, secondMs = 0;
};

// U(t) and I(t) over the trace's span: a grid, the time in ms along the bottom, the voltage's
// scale left and the current's right in their colours, the curves and the cursors. A trace that
// found no trigger says so; an empty one leaves the grid alone.
void DrawWaveforms(TCanvas& canvas, const ScopeTrace& trace, const ScopeScales& scales,
                   const ScopeCursors& cursors);

// The current across and the voltage up, on the waveforms' scales, over the trace: a resistor's
// line, a capacitor's or a coil's ellipse.
void DrawVoltageAgainstCurrent(TCanvas& canvas, const ScopeTrace& trace, const ScopeScales& scales);

// The phasors: the current along the axis and the voltage turned by the phase (counterclockwise
// where the voltage leads), each as long as the picture allows, and the angle between them
// marked with `angleText`. Nothing but the title without a phase.
void DrawPhasors(TCanvas& canvas, std::optional<double> phaseDeg, const String& angleText);

// The impedance triangle to scale: R along, X up (inductive) or down (capacitive) from its end,
// |Z| from the start to the corner, each side named by its text.
struct ImpedanceSides {
  double resistanceOhm = 0, reactanceOhm = 0;
  String resistanceText, reactanceText, impedanceText;
};
void DrawImpedanceTriangle(TCanvas& canvas, const std::optional<ImpedanceSides>& sides);
