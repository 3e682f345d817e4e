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
  Note,         // what the point's note says, text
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
    {"note", tk7::TrNoop("poznámka"), ColumnFormat::Note, 0, nullptr, nullptr},
}};

// What a point's note says: why a step has no readings, or that a measured point keeps the
// card's own response (its frequency lies outside the band a response calibration covered). The
// name is what the CSV and the experiment file write, the title what the table shows.
struct NoteText {
  const char* name;   // language-neutral, for files: "device lost"
  const char* title;  // for the table, translated where shown
};
inline constexpr NoteText kDeviceLostNote{"device lost", tk7::TrNoop("výpadek zařízení")};
inline constexpr NoteText kNotSteadyNote{"signal not steady", tk7::TrNoop("signál neustálený")};
inline constexpr NoteText kUncorrectedNote{"response not corrected",
                                           tk7::TrNoop("odezva karty neopravena")};

// The point's note; nullptr when it has nothing to say.
const NoteText* NoteOf(const ResultPoint& point);
// Sets what a file's note names on the point: its gap, or that it is uncorrected; an empty or
// unknown name leaves it a plain measured point.
void SetNote(ResultPoint& point, std::string_view name);
