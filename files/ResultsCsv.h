// A run's points as a CSV file: UTF-8, one header line, one line per point, "." as the decimal
// point, empty fields for values that are empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measure/SweepRun.h"

inline constexpr std::string_view kResultsCsvHeader =
    "time_s,frequency_Hz,source_V,voltage_V,current_mA,impedance_ohm,phase_deg,resistance_ohm,"
    "reactance_ohm,meter_voltage_V,meter_current_mA";

std::string ResultsCsvText(const std::vector<ResultPoint>& points);

// Replaces `path` with the run's CSV in one step (see WriteFileAtomically). Empty when done,
// otherwise "PATH: reason"; the run is not touched either way.
std::optional<std::string> WriteResultsCsv(const std::string& path, const SweepRun& run);
