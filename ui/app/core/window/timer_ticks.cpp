#include "velarin/ui/window/timer_ticks.hpp"

#include "velarin/ui/desktop/cost_counts.hpp"
#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/window/readouts.hpp"
#include "velarin/ui/window/window_updaters.hpp"

namespace velarin::ui {

bool intake_seconds(MonitorFeed& feed, ThermalHistory& thermal, MonitorTimerState& monitor,
                    const Cell<LatestReadings>& latest, const TextTable& table) {
    bool changed = false;
    for (const SecondReadings& second : feed.take_seconds()) {
        // The slowdown verdict's processor load: the one read each second, as the cards show it
        // (the report's stands in only without it).
        ThermalSample sample = second.thermal;
        const auto& processor = second.counters.processor;
        if (processor && processor->times) {
            if (const auto load = interval_load(monitor.histories.previous_times, *processor->times))
                sample.sample.load_percent = load;
        }
        // A second already settled without readings (it came too late) has its entries already.
        if (!append_thermal_sample(thermal, sample)) continue;
        note_failures(thermal, second.notes, table);
        update_histories(monitor.histories, second.counters, second.notes, table);
        monitor.temperature_read_at = second.temperature_read_at;
        monitor.power_measured_at = second.power_measured_at;
        changed = true;
    }
    const MissingSeconds missing = record_missing_seconds(thermal, feed.present_second(), table);
    record_missing(monitor.histories, missing.count, missing.overdue_s, table);
    if (missing.count > 0) monitor.temperature_read_at = monitor.power_measured_at = std::nullopt;
    latest.set(latest_readings(monitor.histories));
    return changed || missing.count > 0;
}

void monitor_pass(MainWindowSink& window, const MonitorTimerState& monitor, const TextTable& table,
                  LiveParts on_screen) {
    show_monitoring(window, monitor.histories, monitor.subtitles, table, on_screen);
    // Without a battery reading (a rate of 0 on mains, or no battery) the power status tells.
    show_battery(window, battery_readout(monitor.histories.battery, monitor.histories.power_status));
}

void status_pass(MainWindowSink& window, const StatusInputs& inputs, const ThermalHistory& history, bool thermal_cards,
                 const MonitorHistories& readings) {
    const TextTable& table = *inputs.table;
    if (thermal_cards) show_thermal_cards(window, history, table);
    show_power_readings(window, table, history, readings);
    const AlertsReport alerts = refresh_alerts(inputs.english, inputs.battery_health, history, readings.power_status,
                                               inputs.battery_not_read_s);
    show_alerts(window, alerts);
    show_machine_health(window, table, alerts, inputs.bios);
}

void beat(MonitorFeed& feed, const Cell<ThermalHistory>& history, const Cell<MonitorTimerState>& state,
          const Cell<LatestReadings>& latest, const StatusInputs& inputs, MainWindowSink* window, LiveParts on_screen) {
    const auto thermal = history.borrow();
    const auto monitor = state.borrow();
    bool changed = false;
    {
        const CostScope cost(CostPart::Intake, CostScope::Clock::Steady);
        changed = intake_seconds(feed, *thermal, *monitor, latest, *inputs.table);
    }
    if (window == nullptr) return;
    monitor_pass(*window, *monitor, *inputs.table, on_screen);
    status_pass(*window, inputs, *thermal, changed && on_screen.thermal_cards, monitor->histories);
}

void show_live_parts(MainWindowSink& window, LiveParts parts, const MonitorTimerState& monitor,
                     const ThermalHistory& thermal, const TextTable& table) {
    show_monitoring(window, monitor.histories, monitor.subtitles, table, parts);
    if (parts.thermal_cards) show_thermal_cards(window, thermal, table);
}

void overlay_tick(MonitorFeed& feed, const Cell<ThermalHistory>& history, const Cell<LatestReadings>& latest,
                  const Cell<std::string>& plan_label, const TextTable& table, OverlaySink* overlay, TraySink* tray) {
    const auto frames = feed.latest_frame_rate();
    const auto thermal = history.borrow();
    overlay_update(frames, *thermal, latest.get(), plan_label.get(), table, overlay, tray);
}

}  // namespace velarin::ui
