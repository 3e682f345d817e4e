#include "shell/ResultsText.h"

#include <array>
#include <cmath>

#include "vcl/Translation.h"

namespace {

// Decimals that give `digits` significant digits to a value of this size.
int DecimalsFor(double value, int digits) {
  if (value == 0 || !std::isfinite(value)) return digits - 1;
  const int exponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
  return std::max(0, digits - 1 - exponent);
}

String Significant(double value, int digits) {
  return FormatFixed(value, DecimalsFor(value, digits));
}

String Cell(const std::optional<double>& value, int decimals) {
  return value ? FormatFixed(*value, decimals) : String();
}

String SignificantCell(const std::optional<double>& value) {
  return value ? Significant(*value, 4) : String();
}

}  // namespace

std::vector<String> PointTableHeader() {
  return {"t [s]",
          "f [Hz]",
          tk7::Tr("zdroj [V]"),
          "U [V]",
          "I [mA]",
          "|Z| [Ω]",
          tk7::Tr("fáze [°]"),
          "R [Ω]",
          "X [Ω]",
          tk7::Tr("voltmetr [V]"),
          tk7::Tr("ampérmetr [mA]")};
}

std::vector<String> PointTableRow(const ResultPoint& p) {
  return {FormatFixed(p.timeS, 2),
          FormatFixed(p.frequencyHz, 1),
          FormatFixed(p.sourceV, 2),
          FormatFixed(p.voltageV, 3),
          FormatFixed(p.currentMa, 2),
          SignificantCell(p.impedanceOhm),
          Cell(p.phaseDeg, 1),
          SignificantCell(p.resistanceOhm),
          SignificantCell(p.reactanceOhm),
          FormatFixed(p.meterVoltageV, 2),
          FormatFixed(p.meterCurrentMa, 1)};
}

String TabSeparated(const std::vector<std::vector<String>>& rows) {
  String text;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += '\t';
      text += row[i];
    }
    text += '\n';
  }
  return text;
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
  const double size = std::abs(value);
  Prefix chosen = kPrefixes[4];
  if (size > 0 && std::isfinite(size)) {
    const int exponent = static_cast<int>(std::floor(std::log10(size) / 3)) * 3;
    for (const Prefix& prefix : kPrefixes)
      if (prefix.exponent <= exponent) chosen = prefix;
  }
  const double scaled = value / std::pow(10.0, chosen.exponent);
  return Significant(scaled, digits) + " " + chosen.text + unit;
}

String FitText(const std::optional<SeriesFit>& fit) {
  if (!fit) return tk7::Tr("neodpovídá sériovému R–C ani R–L");
  const String r = FormatEngineering(fit->resistanceOhm, "Ω");
  if (fit->model == SeriesModel::RC)
    return tk7::Tr("sériové R–C: R = %1, C = %2", {r, FormatEngineering(fit->capacitanceF, "F")});
  return tk7::Tr("sériové R–L: R = %1, L = %2", {r, FormatEngineering(fit->inductanceH, "H")});
}

String MarkerText(const RunSummary& summary) {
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
  if (p.impedanceOhm) text += "   |Z| " + FormatEngineering(*p.impedanceOhm, "Ω");
  if (p.phaseDeg) text += tk7::Tr("   fáze %1°", {FormatFixed(*p.phaseDeg, 1)});
  text += "   U " + FormatFixed(p.voltageV, 3) + " V   I " + FormatFixed(p.currentMa, 2) + " mA";
  return text;
}
