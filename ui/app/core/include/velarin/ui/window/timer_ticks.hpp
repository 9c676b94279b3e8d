// The work of the desktop program's one-second beat, over the state it owns, the cells it shares
// and the windows' sinks. A window whose sink is null (gone, or reached from another thread) is
// skipped; the rest of the beat still runs. The cards, curves and rows that only some pages draw
// (LiveParts, window_updaters.hpp) are rebuilt only for the page on screen, and written at once
// when a page comes on screen (show_live_parts). Nothing here reads the machine: the reading
// threads do, and the beat runs when a second's readings have come (or, when none came, at its
// intake, the stuck reads then handed over by the caller).
//
//   intake:          moves each second the reading threads sent into the thermal history and the
//                    one-second histories (and records the seconds whose readings are overdue
//                    without them), keeps the newest readings for the overlay;
//   monitoring pass: the battery and, for the page on screen, the cards, per-core rows, load
//                    texts and power card;
//   status pass:     the thermal cards when something new came while they are on screen, then
//                    the processor power, the alerts of the last 15 seconds and the machine health;
//   overlay:         the six overlay readouts and the notification-area tooltip.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/hal/system_report.hpp"
#include "velarin/ui/cell.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/monitor/histories.hpp"
#include "velarin/ui/monitor/runtime.hpp"
#include "velarin/ui/sections/bios_section.hpp"
#include "velarin/ui/window/window_sink.hpp"
#include "velarin/ui/window/window_updaters.hpp"

namespace velarin::ui {

// --- The beat --------------------------------------------------------------------------------------

struct MonitorTimerState {
    MonitorHistories histories;
    std::array<std::string, 3> subtitles;  // processor, memory and graphics cards, from the report held
    // The newest second's moments of its temperature read and its power measurement, while they
    // are the figures shown.
    std::optional<MonitorTimePoint> temperature_read_at;
    std::optional<MonitorTimePoint> power_measured_at;
};

// What the status pass was given at start.
struct StatusInputs {
    bool english = false;
    const TextTable* table = nullptr;
    std::optional<hal::BatteryHealth> battery_health;  // of the report the window holds
    // Without it: the report's battery part not read within this many seconds (0: being read).
    std::optional<std::uint32_t> battery_not_read_s;
    BiosComparison bios;  // the start-up comparison
};

// Takes the seconds that came into the histories and records those overdue; true when the thermal
// history changed.
bool intake_seconds(MonitorFeed& feed, ThermalHistory& thermal, MonitorTimerState& monitor,
                    const Cell<LatestReadings>& latest, const TextTable& table);

// `on_screen`: the parts of the page on screen (LiveParts::all() for start-up's first pass).
void monitor_pass(MainWindowSink& window, const MonitorTimerState& monitor, const TextTable& table,
                  LiveParts on_screen);

// The thermal cards when `thermal_cards`, then always the processor power, the alerts and the
// machine health. Start-up runs it once before the first beat.
void status_pass(MainWindowSink& window, const StatusInputs& inputs, const ThermalHistory& history, bool thermal_cards,
                 const MonitorHistories& readings);

// The intake, then the monitoring and status passes for the page on screen.
void beat(MonitorFeed& feed, const Cell<ThermalHistory>& history, const Cell<MonitorTimerState>& state,
          const Cell<LatestReadings>& latest, const StatusInputs& inputs, MainWindowSink* window, LiveParts on_screen);

// --- A page comes on screen ------------------------------------------------------------------------

// The page was chosen, or its window shown or restored: writes its `parts` at once from the
// histories as they are, so that it never shows what the timers left while it was away.
void show_live_parts(MainWindowSink& window, LiveParts parts, const MonitorTimerState& monitor,
                     const ThermalHistory& thermal, const TextTable& table);

// --- Overlay timer ---------------------------------------------------------------------------------

// One overlay update (also the first, at start).
void overlay_tick(MonitorFeed& feed, const Cell<ThermalHistory>& history, const Cell<LatestReadings>& latest,
                  const Cell<std::string>& plan_label, const TextTable& table, OverlaySink* overlay, TraySink* tray);

}  // namespace velarin::ui
