#pragma once
// The sample machine (the ThinkPad X260 of testdata/machines) as the main window shows it, for the
// page tests and the page screenshots: its identity, machine health, hardware rows, the three
// alerts and the four live cards with one minute of curves, in either language, with every text
// of the chosen language table applied to the window.
//
// The records are written directly, as the program would set them a moment after start while the
// machine works hard on battery: the BIOS has an update (health "needs attention"), the battery is
// 25 % worn (OK), the processor peaked at 91.3 °C (alert), the charger check does not apply on
// battery, and the graphics curve has a gap where one reading failed.
//
// Pages added later extend fill_sample_machine (or add a fill_* of their own) with what they show.

#include "velarin/ui/alerts.hpp"
#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/components/record_model.hpp"

#include <QString>

#include <optional>
#include <vector>

namespace velarin::ui::sample {

// Every text of the language table, the identity, health, hardware rows, alerts and live cards.
void fill_sample_machine(MainWindow& window, bool english);

// The parts, for tests that want one of them alone.
void fill_identity(MainWindow& window, bool english);
AlertsReport sample_alerts(bool english);
void fill_alerts_and_health(MainWindow& window, bool english);
std::vector<rows::DetailRow> sample_hardware_rows(bool english);
std::vector<rows::StatCard> sample_monitor_cards(bool english);

// A curve in the cards' 1000 x 100 box: one value per second, oldest first (at most 60, the newest
// at x = 1000), drawn between `low` (bottom) and `high` (top); an absent value leaves a gap. Answers
// the line and the closed area under it as SVG path data.
struct CurvePaths {
    QString line;
    QString area;
};
CurvePaths curve(const std::vector<std::optional<double>>& values, double low, double high);

} // namespace velarin::ui::sample
