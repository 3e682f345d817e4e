/*
 * Turns results into the bench's texts: the point table's header and rows from kResultColumns,
 * tab-separated clipboard text, run names, and summaries of a fit, its markers and one point.
 * Numbers go through one chain. RoundSignificant finds the value as it will be shown, and
 * DecimalsFor turns that into a count of decimals. Significant and FormatEngineering hand that
 * count to FormatFixed, so a value whose rounding crosses a power of ten gets one decimal fewer
 * and, in FormatEngineering, the next prefix.
 */
#include "shell/ResultsText.h"

#include <array>
#include <cmath>

#include "measure/ResultColumns.h"
#include "vcl/Translation.h"

namespace {

// The value rounded to `digits` significant digits.
double RoundSignificant(double value, int digits) {
  if (value == 0 || !std::isfinite(value)) return value;
  // The exponent of the leading digit: 0.0125 gives -2, so with three digits the unit is 10^-4 and
  // the value stays 0.0125.
  const int exponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
  const double unit = std::pow(10.0, exponent - digits + 1);
  return std::round(value / unit) * unit;
}

// Decimals that give `digits` significant digits to a value of this size, once rounded: 9.9996
// to four digits is 10.00, not 10.000.
int DecimalsFor(double value, int digits) {
  const double rounded = RoundSignificant(value, digits);
  // Zero, infinity and NaN get digits-1 decimals, so zero to three digits shows two decimals.
  if (rounded == 0 || !std::isfinite(rounded)) return digits - 1;
  const int exponent = static_cast<int>(std::floor(std::log10(std::abs(rounded))));
  // A value with more whole digits than `digits` gets no decimals and is not cut: 1250 to three
  // digits shows as 1250.
  return std::max(0, digits - 1 - exponent);
}

String CellText(const ResultColumn& column, const ResultPoint& point) {
  switch (column.format) {
    case ColumnFormat::Note:
      // The note column shows the translated title of the point's note, or nothing.
      if (const NoteText* note = NoteOf(point)) return tk7::Tr(note->title);
      return {};
    case ColumnFormat::Significant:
      // A column whose getter gives no value for this point leaves its cell empty.
      if (const auto value = column.get(point)) return Significant(*value, column.digits);
      return {};
    case ColumnFormat::Fixed:
      if (const auto value = column.get(point)) return FormatFixed(*value, column.digits);
      return {};
  }
  return {};
}

}  // namespace

String Significant(double value, int digits) {
  return FormatFixed(value, DecimalsFor(value, digits));
}

std::vector<String> PointTableHeader() {
  std::vector<String> titles;
  for (const ResultColumn& column : kResultColumns) titles.push_back(tk7::Tr(column.title));
  return titles;
}

std::vector<String> PointTableRow(const ResultPoint& point) {
  std::vector<String> cells;
  for (const ResultColumn& column : kResultColumns) cells.push_back(CellText(column, point));
  return cells;
}

String TabSeparated(const std::vector<std::vector<String>>& rows) {
  String text;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += '\t';
      text += row[i];
    }
    // Every row, the last one too, ends with a newline.
    text += '\n';
  }
  return text;
}

String RunDisplayName(const RunStore::Entry& entry) {
  String name = entry.run.name;
  if (name.empty())
    name = tk7::Tr("Běh %1", {IntToStr(entry.reference ? entry.originId : entry.id)});
  if (!entry.reference) return name;
  const auto slash = entry.origin.rfind('/');
  // Takes the text after the last '/' of the origin and cuts its extension: "data/lab 3.csv" gives
  // "lab 3". A name whose only dot comes first keeps it.
  String experiment = entry.origin.substr(slash == String::npos ? 0 : slash + 1);
  if (const auto dot = experiment.rfind('.'); dot != String::npos && dot > 0)
    experiment.resize(dot);
  return name + " (" + experiment + ")";
}

String FormatHertz(double hertz) {
  String text = FormatFixed(hertz, 1);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

String FormatEngineering(double value, const String& unit, int digits) {
  struct Prefix {
    int exponent;
    const char* text;
  };
  static constexpr std::array<Prefix, 7> kPrefixes{
      {{-12, "p"}, {-9, "n"}, {-6, "µ"}, {-3, "m"}, {0, ""}, {3, "k"}, {6, "M"}}};
  // The prefix follows the value as it will be shown: 999.96 to three digits is 1.00 k.
  const double size = std::abs(RoundSignificant(value, digits));
  Prefix chosen = kPrefixes[4];
  if (size > 0 && std::isfinite(size)) {
    // The prefix step: 1600 gives log10 3.2, so 3 and k; 1e-5 gives -1.67, floored to -2, so -6
    // and µ.
    const int exponent = static_cast<int>(std::floor(std::log10(size) / 3)) * 3;
    // The last prefix not above that step wins. So 2e9 stays in M as 2000 M, and below 10^-12 no
    // prefix qualifies and the value is shown unscaled.
    for (const Prefix& prefix : kPrefixes)
      if (prefix.exponent <= exponent) chosen = prefix;
  }
  const double scaled = value / std::pow(10.0, chosen.exponent);
  return Significant(scaled, digits) + " " + chosen.text + unit;
}

String FitText(const std::optional<SeriesFit>& fit) {
  if (!fit) return tk7::Tr("neodpovídá sériovému R–C ani R–L");
  const String r = FormatEngineering(fit->resistanceOhm, "Ω");
  // Any model other than RC is shown as R–L.
  if (fit->model == SeriesModel::RC)
    return tk7::Tr("sériové R–C: R = %1, C = %2", {r, FormatEngineering(fit->capacitanceF, "F")});
  return tk7::Tr("sériové R–L: R = %1, L = %2", {r, FormatEngineering(fit->inductanceH, "H")});
}

String ResponseText(const RunSetup& setup) {
  return setup.responseCorrected ? tk7::Tr("odezva karty opravena")
                                 : tk7::Tr("odezva karty neopravena");
}

String MarkerText(const RunSummary& summary) {
  // A resonance takes the place of the extremes; without one, both the least and the greatest |Z|
  // are needed.
  if (summary.resonance)
    return tk7::Tr("rezonance %1 Hz, |Z| %2",
                   {FormatHertz(summary.resonance->frequencyHz),
                    FormatEngineering(summary.resonance->impedanceOhm, "Ω")});
  if (!summary.minimum || !summary.maximum) return tk7::Tr("žádný bod s impedancí");
  return tk7::Tr("|Z| min %1 při %2 Hz, max %3 při %4 Hz",
                 {FormatEngineering(summary.minimum->impedanceOhm, "Ω"),
                  FormatHertz(summary.minimum->frequencyHz),
                  FormatEngineering(summary.maximum->impedanceOhm, "Ω"),
                  FormatHertz(summary.maximum->frequencyHz)});
}

String ReadoutText(const String& runName, const ResultPoint& p) {
  String text = runName + ": " + FormatHertz(p.frequencyHz) + " Hz";
  // Each reading the point has is added after three spaces; a missing one is left out, not shown
  // empty.
  if (p.impedanceOhm) text += "   |Z| " + FormatEngineering(*p.impedanceOhm, "Ω");
  if (p.phaseDeg) text += tk7::Tr("   fáze %1°", {FormatFixed(*p.phaseDeg, 1)});
  if (p.voltageV) text += "   U " + FormatFixed(*p.voltageV, 3) + " V";
  if (p.currentMa) text += "   I " + FormatFixed(*p.currentMa, 2) + " mA";
  if (const NoteText* note = NoteOf(p)) text += "   " + tk7::Tr(note->title);
  return text;
}
