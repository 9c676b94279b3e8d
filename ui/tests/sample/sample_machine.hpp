#pragma once
// The sample machine (the ThinkPad X260 of testdata/machines) as the main window shows it, for the
// page tests and the page screenshots: its identity, machine health, hardware rows, the three
// alerts and the four live cards with one minute of curves, in either language, with every text
// of the chosen language table applied to the window.
//
// The machine's records are written here (its firmware strings, its system report, the last
// minute of readings) and turned into the window's texts and rows by the desktop core's own
// builders (identity block, hardware rows, BIOS comparison against the compiled-in catalogue,
// alerts, live cards), as the program would show them a moment after start while the machine
// works hard on battery: the BIOS has an update (health "needs attention"), the battery is 25 %
// worn (OK), the processor peaked at 91.3 °C (alert), the charger check does not apply on battery,
// the graphics curve has a gap where one reading failed, two of its 148 devices report an error,
// and its keyboard backlight answers through the ThinkPad driver at level 1 of 2.
//
// Pages added later extend fill_sample_machine (or add a fill_* of their own) with what they show.

#include "velarin/ui/alerts.hpp"
#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/components/record_model.hpp"

#include <vector>

namespace velarin::ui::sample {

// Every text of the language table, the identity, health, hardware rows, alerts, live cards,
// devices and backlight.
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
// Section 6 (the devices in error) of source_rows, and the backlight at level 1 of 2.
void fill_devices(MainWindow& window, bool english);

} // namespace velarin::ui::sample
