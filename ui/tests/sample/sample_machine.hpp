#pragma once
// The sample machine (the ThinkPad X260 of testdata/machines) as the main window shows it, for the
// page tests and the page screenshots: its identity, machine health, hardware rows, the three
// alerts and the four live cards with one minute of curves, the Performance page's readings (four
// logical processors, the power draw, the Balanced plan and the processor details), in either
// language, with every text of the chosen language table applied to the window.
//
// The machine's records are written here (its firmware strings, its system report, the last
// minute of readings) and turned into the window's texts and rows by the desktop core's own
// builders (identity block, hardware rows, BIOS comparison against the compiled-in catalogue,
// alerts, live cards), as the program would show them a moment after start while the machine
// works hard on battery: the BIOS has an update (health "needs attention"), the battery is 25 %
// worn (OK), the processor peaked at 91.3 °C (alert), the charger check does not apply on battery,
// the graphics curve has a gap where one reading failed, two of its 148 devices report an error,
// and its keyboard backlight answers through the ThinkPad driver at level 1 of 2. Its four logical
// processors are at 92, 64, 33 and 7 % (the third missed a reading 24 seconds ago), the processor
// draws 14.6 W of the battery's 18.4 W, and the Balanced plan is active.
//
// The Thermal and Battery pages show the same moment: the thermal history ends with the alerts'
// last fifteen seconds, and the battery readings are those of the live cards' power curve.
//
// Pages added later extend fill_sample_machine (or add a fill_* of their own) with what they show.

#include "velarin/ui/monitor/alerts.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/sections/detail_rows.hpp"
#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/components/record_model.hpp"

#include <vector>

namespace velarin::ui::sample {

// Every text of the language table, the identity, health, hardware rows, alerts, live cards, the
// Performance, Thermal and Battery pages, devices and backlight.
void fill_sample_machine(MainWindow& window, bool english);

// The keyboard backlight after a read: no interface, or the ThinkPad driver's level 0, 1 or 2 of
// 2, in the window's properties and its Backlight global, with the texts the window shows.
enum class BacklightSample { unavailable, off, low, high };
void fill_backlight(MainWindow& window, bool english, BacklightSample state);

// The parts, for tests that want one of them alone.
void fill_identity(MainWindow& window, bool english);
AlertsReport sample_alerts(bool english);
void fill_alerts_and_health(MainWindow& window, bool english);
std::vector<rows::DetailRow> sample_hardware_rows(bool english);
std::vector<rows::StatCard> sample_monitor_cards(bool english);
// The Performance page: core_loads, logical_core_count, average_load_text, busiest_core_text, the
// processor's power reading, usage_mode and plan_status, and entry 3 of source_rows (the other
// entries are kept; the battery tile reads what fill_battery sets).
void fill_performance(MainWindow& window, bool english);
std::vector<rows::CoreLoad> sample_core_loads(bool english);
// The twelve sections of `source_rows` as start-up builds them (BIOS against the catalogue, the
// loaded X260 profile, three system errors of the week, the devices in error, the hardware details
// of the Diagnostics page, ...), in page-index order.
std::vector<rows::PageSection> sample_page_sections(bool english);
// Sections 1, 7 and 8 of source_rows as start-up builds them (BIOS, profiles, system event log).
void fill_read_only_sections(MainWindow& window, bool english);
// Section 6 of source_rows (the devices in error), and the backlight at level 1 of 2.
void fill_devices(MainWindow& window, bool english);

// The Diagnostics page a moment after it opened: the nine rows of the compatibility matrix as
// the interface detection finds them on the X260 (backlight through the ThinkPad interface, the
// temperature read, undervolt blocked, no charge thresholds, clip.exe present), the detection
// status cleared, the page's texts set at start, and the sections of `source_rows`.
std::vector<rows::GaugeRow> sample_compatibility_rows(bool english);
void fill_diagnostics(MainWindow& window, bool english);

// Writes entry `index` of the window's sections, keeping the others (the window holds twelve).
void set_section(MainWindow& window, std::size_t index, const PageSection& section);

// Thermal page: the verdict of the alerts' last fifteen seconds, six minutes of thermal history
// (a compile that heats the processor to 91.3 °C and slows it to 1780 MHz on battery) shown as
// the history cards, and the thermal section (the processor's sensor and two ACPI zones).
ThermalHistory sample_thermal_history();
std::vector<rows::StatCard> sample_thermal_cards(bool english);
void fill_thermal(MainWindow& window, bool english);

// Battery page: discharging on battery at 64 % with 96 minutes left, the power card of the last
// minute and the battery section (two batteries 25 % worn, 412 cycles).
void fill_battery(MainWindow& window, bool english);

}  // namespace velarin::ui::sample
