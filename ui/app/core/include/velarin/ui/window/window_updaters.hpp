// What the timers and start-up write on the main window from the program's own records: the
// alerts and the slowdown verdict, the machine-health card, the monitoring cards, per-core rows
// and load texts, the thermal cards, and the page sections with the hardware rows. Each writes
// through the window's sink; models are replaced whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velarin/ui/monitor/alerts.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/monitor/cards.hpp"
#include "velarin/ui/monitor/histories.hpp"
#include "velarin/ui/sections/bios_section.hpp"
#include "velarin/ui/sections/detail_rows.hpp"
#include "velarin/ui/window/window_enums.hpp"
#include "velarin/ui/window/window_sink.hpp"

namespace velarin::ui {

// --- Alerts and machine health (the beat) ---------------------------------------------------------

// The six texts of the report, the throttling level and alert_rows.
void show_alerts(MainWindowSink& window, const AlertsReport& report);

struct MachineHealth {
    std::int32_t level = enum_number(HealthLevel::NotEvaluable);
    std::string summary;
    std::vector<DetailRow> rows;  // battery, thermal, BIOS

    friend bool operator==(const MachineHealth&, const MachineHealth&) = default;
};

// The verdict over the battery-wear and temperature alerts, the throttling level and the BIOS
// status: any of them in alert gives 1; else all of them unjudged gives 2; else 0. The charger
// alert is not part of it. The report must hold its three alerts.
MachineHealth machine_health(const TextTable& table, const AlertsReport& report, const BiosComparison& bios);

// health_level, health_summary and health_rows.
void show_machine_health(MainWindowSink& window, const TextTable& table, const AlertsReport& report,
                         const BiosComparison& bios);

// --- What is on screen ----------------------------------------------------------------------------

// The parts of the main window that the timers rebuild every second, each drawn by a few pages
// only. The timers rebuild a part only while a page that draws it is on screen, and a page that
// comes on screen has its parts written at once (show_live_parts, timer_ticks.hpp); the histories
// behind them advance every second all the same.
struct LiveParts {
    bool usage_cards = false;          // monitor_cards: Supervision and Diagnostics pages
    bool core_rows = false;            // core_loads, logical_core_count and the load texts: Performance page
    bool power_card = false;           // power_card: Battery page
    bool thermal_cards = false;        // thermal_cards: Thermal page
    CoreRowsInView core_rows_in_view;  // the per-core rows whose curves are drawn (all by default)

    // Every part: what start-up writes, so that whichever page shows first is filled.
    static constexpr LiveParts all() { return {true, true, true, true}; }
    bool any() const { return usage_cards || core_rows || power_card || thermal_cards; }
    friend bool operator==(const LiveParts&, const LiveParts&) = default;
};

// The parts that page `page` draws; none without a page on screen (the window hidden, minimised
// or gone) and for a page that draws none of them.
LiveParts live_parts_of(std::optional<std::int32_t> page);

// --- Monitoring (the beat) -----------------------------------------------------------------------

// The mean of the newest load of every logical processor that has one, "{:.0} %"; "—" when none
// has one. (Not the total load of the processor times.)
std::string average_load_text(const MonitorHistories& histories);

// "Core 3 · 75 %" for the busiest logical processor (counted from 0); "—" when none has a load.
std::string busiest_core_text(const MonitorHistories& histories, const TextTable& table);

// The `parts` of monitor_cards, core_loads with logical_core_count, average_load_text and
// busiest_core_text, and power_card, from the one-second histories. `subtitles`: processor, memory
// and graphics.
void show_monitoring(MainWindowSink& window, const MonitorHistories& histories, std::span<const std::string> subtitles,
                     const TextTable& table, LiveParts parts);

// --- Thermal history (the beat, start-up, reset) ------------------------------------------------

// thermal_cards: the temperature, frequency and power cards of the thermal history.
void show_thermal_cards(MainWindowSink& window, const ThermalHistory& history, const TextTable& table);

// --- What start-up learnt (start-up, Thermal page) -----------------------------------------------

// source_rows: one entry per page index, its note and its rows.
void show_page_sections(MainWindowSink& window, std::span<const PageSection> sections);

// hardware_rows.
void show_hardware_rows(MainWindowSink& window, std::span<const DetailRow> rows);

}  // namespace velarin::ui
