// The columns of a sweep's point, defined once: the name in the CSV and the experiment file, the
// title of the results table, how its numbers are written, and how the point's value is read and
// set. The CSV, the table, the clipboard and the experiment file all walk this table, so a new
// column is one row here (plus its title's translation).
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

#include "measure/SweepRun.h"
#include "vcl/Translation.h"

enum class ColumnFormat {
  Fixed,        // `digits` decimals
  Significant,  // `digits` significant digits
  Gap,          // the point's gap reason, text
};

struct ResultColumn {
  const char* name;   // in the CSV's header and the experiment file's table
  const char* title;  // in the results table; words are marked for translation
  ColumnFormat format;
  int digits;
  std::optional<double> (*get)(const ResultPoint& point);  // empty for an empty cell
  void (*set)(ResultPoint& point, std::optional<double> value);
};

namespace result_columns {

template <auto Member>
std::optional<double> Get(const ResultPoint& point) {
  return point.*Member;
}

template <auto Member>
void Set(ResultPoint& point, std::optional<double> value) {
  using Field = std::remove_cvref_t<decltype(point.*Member)>;
  if constexpr (std::is_same_v<Field, double>)
    point.*Member = value.value_or(0);
  else
    point.*Member = value;
}

template <auto Member>
constexpr ResultColumn Number(const char* name, const char* title, ColumnFormat format,
                              int digits) {
  return {name, title, format, digits, &Get<Member>, &Set<Member>};
}

}  // namespace result_columns

inline constexpr std::array<ResultColumn, 12> kResultColumns{{
    result_columns::Number<&ResultPoint::timeS>("time_s", "t [s]", ColumnFormat::Fixed, 2),
    result_columns::Number<&ResultPoint::frequencyHz>("frequency_Hz", "f [Hz]", ColumnFormat::Fixed,
                                                      1),
    result_columns::Number<&ResultPoint::sourceV>("source_V", tk7::TrNoop("zdroj [V]"),
                                                  ColumnFormat::Fixed, 2),
    result_columns::Number<&ResultPoint::voltageV>("voltage_V", "U [V]", ColumnFormat::Fixed, 3),
    result_columns::Number<&ResultPoint::currentMa>("current_mA", "I [mA]", ColumnFormat::Fixed, 2),
    result_columns::Number<&ResultPoint::impedanceOhm>("impedance_ohm", "|Z| [Ω]",
                                                       ColumnFormat::Significant, 4),
    result_columns::Number<&ResultPoint::phaseDeg>("phase_deg", tk7::TrNoop("fáze [°]"),
                                                   ColumnFormat::Fixed, 1),
    result_columns::Number<&ResultPoint::resistanceOhm>("resistance_ohm", "R [Ω]",
                                                        ColumnFormat::Significant, 4),
    result_columns::Number<&ResultPoint::reactanceOhm>("reactance_ohm", "X [Ω]",
                                                       ColumnFormat::Significant, 4),
    result_columns::Number<&ResultPoint::meterVoltageV>(
        "meter_voltage_V", tk7::TrNoop("voltmetr [V]"), ColumnFormat::Fixed, 2),
    result_columns::Number<&ResultPoint::meterCurrentMa>(
        "meter_current_mA", tk7::TrNoop("ampérmetr [mA]"), ColumnFormat::Fixed, 1),
    {"note", tk7::TrNoop("poznámka"), ColumnFormat::Gap, 0, nullptr, nullptr},
}};

// The gap reasons as the CSV and the experiment file write them, and as the table shows them.
struct GapText {
  PointGap gap;
  const char* name;   // language-neutral, for files: "device lost"
  const char* title;  // for the table, translated where shown
};
inline constexpr std::array<GapText, 3> kGapTexts{{
    {PointGap::None, "", ""},
    {PointGap::DeviceLost, "device lost", tk7::TrNoop("výpadek zařízení")},
    {PointGap::NotSteady, "signal not steady", tk7::TrNoop("signál neustálený")},
}};

const GapText& GapTextOf(PointGap gap);
// The reason a file names; None for an empty or unknown name.
PointGap GapNamed(std::string_view name);
