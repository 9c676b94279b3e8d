// The DETAILS list of the Performance page and the HEALTH list of the Battery page. Every row is
// always present; a value that could not be read shows the unavailable text.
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

// One row per processor temperature the firmware reports, or one unavailable row.
std::vector<DetailRow> processor_temperature_rows(
    const TextTable& table, const std::optional<std::vector<hal::ProcessorTemperature>>& temperatures);
// One row per graphics adapter, or one unavailable row.
std::vector<DetailRow> performance_gpu_rows(const TextTable& table,
                                            const std::optional<std::vector<hal::GpuInfo>>& gpus);

// Mains, battery presence and charge from the power status read at start (absent when it could
// not be read), then design and full-charge capacities, wear and cycles from the report's battery
// part (absent when the report has none); empty note.
PageSection battery_section(const TextTable& table, const std::optional<hal::PowerStatus>& power,
                            const std::optional<hal::BatteryHealth>& battery);

}  // namespace velarin::ui
