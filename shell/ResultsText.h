// The texts of the results window: the table of a run's points, the summary of a run, the
// read-out of one point. Numbers with "." as the decimal point, as everywhere in the bench.
#pragma once

#include <vector>

#include "measure/RunStore.h"
#include "measure/SweepRun.h"
#include "vcl/SysUtils.h"

// The table's column titles and one point's cells, in the CSV's column order; an empty value
// is an empty cell.
std::vector<String> PointTableHeader();
std::vector<String> PointTableRow(const ResultPoint& point);
// Header and rows as lines of tab-separated cells, for the clipboard.
String TabSeparated(const std::vector<std::vector<String>>& rows);

// A run's name as the bench shows it: its own, or "Běh N" after its number; a reference run's
// with its experiment's name after it: "Běh 2 (lab 3)".
String RunDisplayName(const RunStore::Entry& entry);

// A frequency to 0.1 Hz, without the ".0" of a whole number: "100", "503.3".
String FormatHertz(double hertz);

// `value` with `digits` significant digits: "0.625", "12.0", "1250".
String Significant(double value, int digits);

// `value` with `digits` significant digits and an SI prefix before `unit`: "10.0 µF", "1.60 kΩ".
String FormatEngineering(double value, const String& unit, int digits = 3);

// "sériové R–C: R = 100 Ω, C = 10.0 µF", or that neither network fits.
String FitText(const std::optional<SeriesFit>& fit);
// Whether the run's points were divided by the card's response: "odezva karty opravena".
String ResponseText(const RunSetup& setup);
// The resonance, or else where |Z| is least and greatest; or that no point has an impedance.
String MarkerText(const RunSummary& summary);
// One point as the mouse reads it out.
String ReadoutText(const String& runName, const ResultPoint& point);
