// The work of the desktop program's one-second timers, over the state each timer owns, the cells
// it shares with the others and the windows' sinks. A window whose sink is null (gone, or reached
// from another thread) is skipped; the rest of the tick still runs. The cards, curves and rows
// that only some pages draw (LiveParts, window_updaters.hpp) are rebuilt only for the page on
// screen, and written at once when a page comes on screen (show_live_parts).
//
//   monitoring timer: reads the counters through the probe, advances the one-second histories,
//                     keeps the newest readings for the overlay, then shows the battery and, for
//                     the page on screen, the cards, per-core rows, load texts and power card;
//   status timer:     moves what the reading threads measured into the thermal history (and
//                     records the seconds whose sample is overdue without readings), rebuilds
//                     the thermal cards when something new came while they are on screen, then
//                     shows the processor power, the alerts of the last 15 seconds and the
//                     machine health;
//   overlay timer:    the six overlay readouts and the notification-area tooltip.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/hal/probe.hpp"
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

// --- Monitoring timer ------------------------------------------------------------------------------

struct MonitorTimerState {
    MonitorHistories histories;
    std::array<std::string, 3> subtitles;  // processor, memory and graphics cards, computed at start
};

// `on_screen`: the parts of the page on screen (LiveParts::all() for start-up's first pass).
// `counters`: the processor counters the reading thread read in this second's step, when it did (the
// probe is asked for them otherwise).
void monitor_tick(const Cell<MonitorTimerState>& state, hal::SystemProbe& probe, const Cell<LatestReadings>& latest,
                  const TextTable& table, MainWindowSink* window, LiveParts on_screen,
                  std::optional<ProcessorCounters> counters = std::nullopt);

// --- Status timer ----------------------------------------------------------------------------------

// What the status timer was given at start.
struct StatusInputs {
    bool english = false;
    const TextTable* table = nullptr;
    std::optional<hal::BatteryHealth> battery_health;  // of the start-up report
    BiosComparison bios;                               // the start-up comparison
};

// The window part of the status timer: the thermal cards when `thermal_cards`, then always the
// processor power, the alerts and the machine health. Start-up runs it once before the timer.
void status_pass(MainWindowSink& window, const StatusInputs& inputs, const ThermalHistory& history, bool thermal_cards,
                 hal::SystemProbe& probe);

// The thermal cards are rebuilt when something new came and `on_screen` has them.
void status_tick(MonitorFeed& feed, const Cell<ThermalHistory>& history, const StatusInputs& inputs,
                 hal::SystemProbe& probe, MainWindowSink* window, LiveParts on_screen);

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
