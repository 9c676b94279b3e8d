// The DETAILS list of the Performance page and the HEALTH list of the Battery page. Every row is
// always present; a value that the report does not hold says why (report_state.hpp).
#pragma once

#include <optional>
#include <vector>

#include "velarin/hal/probe.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/sections/detail_rows.hpp"

namespace velarin::ui {

// Processor, cores / threads, maximum frequency, power plan, then the processor temperature rows
// and the graphics rows; the note says what Windows reports and what is not guessed.
PageSection performance_details_section(const TextTable& table, const hal::SystemReport& report);

// One row per processor temperature the firmware reports, or one row saying why there is none.
std::vector<DetailRow> processor_temperature_rows(const TextTable& table, const hal::SystemReport& report);
// One row per graphics adapter, or one row saying why there is none.
std::vector<DetailRow> performance_gpu_rows(const TextTable& table, const hal::SystemReport& report);

// Mains, battery presence and charge from the power status read at start (absent when it could
// not be read), then design and full-charge capacities, wear and cycles from the report's battery
// part (when the report has none, each says why: not on this machine, or not read); empty note.
PageSection battery_section(const TextTable& table, const std::optional<hal::PowerStatus>& power,
                            const hal::SystemReport& report);

}  // namespace velarin::ui
