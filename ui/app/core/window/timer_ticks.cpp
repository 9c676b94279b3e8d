#include "velarin/ui/window/timer_ticks.hpp"

#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/window/readouts.hpp"
#include "velarin/ui/window/window_updaters.hpp"

namespace velarin::ui {

void monitor_tick(const Cell<MonitorTimerState>& state, hal::SystemProbe& probe, const Cell<LatestReadings>& latest,
                  const TextTable& table, MainWindowSink* window, LiveParts on_screen,
                  std::optional<ProcessorCounters> counters) {
    const auto timer = state.borrow();
    update_histories(timer->histories, probe, std::move(counters));
    latest.set(latest_readings(timer->histories));
    if (window == nullptr) return;
    show_monitoring(*window, timer->histories, timer->subtitles, table, on_screen);
    // Without a battery reading (a rate of 0 on mains, or no battery) the power status tells.
    show_battery(*window, read_battery_readout(timer->histories.battery, probe));
}

void status_pass(MainWindowSink& window, const StatusInputs& inputs, const ThermalHistory& history, bool thermal_cards,
                 hal::SystemProbe& probe) {
    const TextTable& table = *inputs.table;
    if (thermal_cards) show_thermal_cards(window, history, table);
    const auto power_status = probe.power_status();
    show_power_readings(window, table, history, power_status);
    const AlertsReport alerts = refresh_alerts(inputs.english, inputs.battery_health, history, power_status);
    show_alerts(window, alerts);
    show_machine_health(window, table, alerts, inputs.bios);
}

void status_tick(MonitorFeed& feed, const Cell<ThermalHistory>& history, const StatusInputs& inputs,
                 hal::SystemProbe& probe, MainWindowSink* window, LiveParts on_screen) {
    const auto thermal = history.borrow();
    feed.check_stuck_reads();
    const bool arrived = feed.drain_samples(*thermal);
    const bool missing = record_missing_seconds(*thermal, feed.present_second(), *inputs.table);
    const bool moved = feed.take_failures(*thermal, *inputs.table);
    if (window == nullptr) return;
    status_pass(*window, inputs, *thermal, (arrived || missing || moved) && on_screen.thermal_cards, probe);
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
