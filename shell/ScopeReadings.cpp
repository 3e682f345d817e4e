/*
 * Builds the scope's reading texts from the kRows table. Each row names a reading, picks it from
 * LiveReadings and formats it. ScopeReadingTexts walks the rows in order, translating the names
 * and showing a dash when the block or the reading is missing. The one row with null members
 * stands for the series element, whose name and unit depend on whether a capacitance or an
 * inductance was read. kScopeReadingNames gives the value labels' control names in the same order.
 */
#include "shell/ScopeReadings.h"

#include "shell/ResultsText.h"
#include "vcl/Translation.h"

namespace {

constexpr const char* kNone = "—";

String Or(const std::optional<double>& value, String (*format)(double)) {
  return value ? format(*value) : String(kNone);
}

String Hertz(double hertz) {
  // Six significant digits: 1000 Hz shows as 1000.00 Hz.
  return Significant(hertz, 6) + " Hz";
}
String Volts(double volts) {
  return FormatEngineering(volts, "V", 4);
}
String Milliamps(double milliamps) {
  // Milliamps become amps so the prefix comes out as m: 12.5 mA gives 0.0125 A, shown as 12.50 mA.
  return FormatEngineering(milliamps / 1000, "A", 4);
}
String Ohms(double ohms) {
  return FormatEngineering(ohms, "Ω", 4);
}
String Degrees(double degrees) {
  return FormatFixed(degrees, 2) + "°";
}
String Factor(double factor) {
  return Significant(factor, 3);
}
String Percent(double percent) {
  return FormatFixed(percent, 3) + " %";
}

// One reading: its name (marked for translation) and where the readings keep it.
struct ReadingRow {
  const char* name;
  std::optional<double> (*value)(const LiveReadings& r);
  String (*format)(double);
};

// The array's size ties these rows to kScopeReadings, kScopeReadingNames and the form's labels,
// and their orders must match.
constexpr std::array<ReadingRow, kScopeReadings> kRows{{
    {tk7::TrNoop("kmitočet f"), [](const LiveReadings& r) { return r.frequencyHz; }, Hertz},
    {tk7::TrNoop("napětí U"),
     [](const LiveReadings& r) { return std::optional<double>(r.voltage.rms); }, Volts},
    {tk7::TrNoop("proud I"),
     [](const LiveReadings& r) { return std::optional<double>(r.current.rms); }, Milliamps},
    {tk7::TrNoop("impedance |Z|"), [](const LiveReadings& r) { return r.impedanceOhm; }, Ohms},
    {tk7::TrNoop("fáze φ"), [](const LiveReadings& r) { return r.phaseDeg; }, Degrees},
    {tk7::TrNoop("odpor R"), [](const LiveReadings& r) { return r.resistanceOhm; }, Ohms},
    {tk7::TrNoop("reaktance X"), [](const LiveReadings& r) { return r.reactanceOhm; }, Ohms},
    {nullptr, nullptr, nullptr},  // the series C or L, by the reactance's sign
    {tk7::TrNoop("činitel jakosti Q"), [](const LiveReadings& r) { return r.qualityFactor; },
     Factor},
    {tk7::TrNoop("ztrátový činitel D"), [](const LiveReadings& r) { return r.dissipationFactor; },
     Factor},
    {tk7::TrNoop("zkreslení U (THD)"),
     [](const LiveReadings& r) { return r.voltage.distortionPercent; }, Percent},
    {tk7::TrNoop("zkreslení I (THD)"),
     [](const LiveReadings& r) { return r.current.distortionPercent; }, Percent},
}};

ScopeReadingText SeriesElement(const std::optional<LiveReadings>& readings) {
  // The capacitance is checked first; with neither, a combined name and a dash are shown.
  if (readings && readings->seriesCapacitanceF) {
    return {tk7::Tr("kapacita C (sériová)"),
            FormatEngineering(*readings->seriesCapacitanceF, "F", 4)};
  }
  if (readings && readings->seriesInductanceH) {
    return {tk7::Tr("indukčnost L (sériová)"),
            FormatEngineering(*readings->seriesInductanceH, "H", 4)};
  }
  return {tk7::Tr("kapacita C / indukčnost L"), kNone};
}

}  // namespace

// The form derives each name label's control name by replacing the trailing "Value", so every
// entry needs that ending.
const std::array<const char*, kScopeReadings> kScopeReadingNames{
    "FrequencyValue", "VoltageValue",     "CurrentValue",    "ImpedanceValue",
    "PhaseValue",     "ResistanceValue",  "ReactanceValue",  "SeriesElementValue",
    "QualityValue",   "DissipationValue", "VoltageThdValue", "CurrentThdValue"};

std::array<ScopeReadingText, kScopeReadings> ScopeReadingTexts(
    const std::optional<LiveReadings>& readings) {
  std::array<ScopeReadingText, kScopeReadings> texts;
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const ReadingRow& row = kRows[i];
    // The series element's row has no getter, so its whole text comes from SeriesElement.
    if (row.name == nullptr) {
      texts[i] = SeriesElement(readings);
      continue;
    }
    texts[i] = {tk7::Tr(row.name), readings ? Or(row.value(*readings), row.format) : String(kNone)};
  }
  return texts;
}

String CursorText(double deltaMs, double phaseDeg) {
  //: The time between the scope's two cursors and the phase of the tone it spans.
  return tk7::Tr("Δt = %1 ms, fáze %2°", {FormatFixed(deltaMs, 3), FormatFixed(phaseDeg, 1)});
}

String PhaseText(double phaseDeg) {
  return "φ = " + Degrees(phaseDeg);
}

std::optional<ImpedanceSides> ImpedanceSidesOf(const std::optional<LiveReadings>& readings) {
  // There is no triangle without readings or without a phase.
  if (!readings || !readings->phaseDeg) return std::nullopt;
  const double r = *readings->resistanceOhm, x = *readings->reactanceOhm;
  return ImpedanceSides{r, x, "R = " + Ohms(r), "X = " + Ohms(x),
                        "|Z| = " + Ohms(*readings->impedanceOhm)};
}
