#include "velarin/ui/window/readouts.hpp"

#include <cmath>

#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/texts/number_format.hpp"

namespace velarin::ui {
namespace {

constexpr std::uint64_t kAlertWindowSeconds = 15;

std::optional<double> finite(std::optional<double> value) {
    if (value && std::isfinite(*value)) return value;
    return std::nullopt;
}

const ThermalSample* newest(const ThermalHistory& history) {
    return history.samples.empty() ? nullptr : &history.samples.back();
}

}  // namespace

std::string percent_text(std::optional<double> percent) { return reading_text(percent, 0, "%"); }
std::string celsius_text(std::optional<double> celsius) { return reading_text(celsius, 1, "°C"); }
std::string watts_text(std::optional<double> watts) { return reading_text(watts, 1, "W"); }

BatteryReadout battery_readout(const std::optional<hal::BatteryPower>& reading,
                               const std::optional<hal::PowerStatus>& power_status) {
    BatteryReadout readout;
    if (reading) {
        readout.present = true;
        readout.charging = reading->charging;
        readout.power_text = watts_text(reading->watts);
        if (reading->percent) {
            readout.percent_text = std::to_string(*reading->percent) + " %";
            readout.percent = *reading->percent;
        }
        if (reading->minutes) readout.time_text = std::to_string(*reading->minutes) + " min";
        return readout;
    }
    if (!power_status || power_status->battery != hal::BatteryPresence::Present) return readout;
    readout.present = true;
    readout.charging = power_status->ac_line == hal::AcLineStatus::Online;
    if (power_status->percent) {
        readout.percent_text = std::to_string(*power_status->percent) + " %";
        readout.percent = *power_status->percent;
    }
    return readout;
}

void show_battery(MainWindowSink& window, const BatteryReadout& readout) {
    window.set(main_window::battery_present, readout.present);
    window.set(main_window::battery_power_text, readout.power_text);
    window.set(main_window::battery_percent_text, readout.percent_text);
    window.set(main_window::battery_time_text, readout.time_text);
    window.set(main_window::battery_percent, readout.percent);
    window.set(main_window::battery_charging, readout.charging);
}

OverlayReadouts overlay_readouts(std::optional<std::uint32_t> frames_per_second, const ThermalHistory& history,
                                 const LatestReadings& latest, const TextTable& table) {
    OverlayReadouts readouts;
    const ThermalSample* sample = newest(history);
    readouts.temperature = celsius_text(sample ? sample->sample.temperature_c : std::nullopt);
    const auto package = finite(sample ? sample->sample.package_power_w : std::nullopt);
    readouts.power = watts_text(package ? package : latest.battery_watts);
    readouts.cpu = percent_text(latest.cpu_percent);
    readouts.memory = percent_text(latest.memory_percent);
    readouts.gpu = percent_text(latest.gpu_percent);
    if (frames_per_second) {
        readouts.fps = std::to_string(*frames_per_second);
        readouts.tooltip_fps = readouts.fps + " " + std::string(table[TextEntry::OverlayFpsLabel]);
    } else {
        readouts.fps = readouts.tooltip_fps = std::string(kAbsentReading);
    }
    return readouts;
}

std::string tray_tooltip(const TextTable& table, std::string_view plan_label, const OverlayReadouts& readouts) {
    std::string text(table[TextEntry::ProductName]);
    text += " · ";
    text += plan_label;
    text += '\n';
    text += table[TextEntry::OverlayCpuLabel];
    text += ' ' + readouts.cpu + " · ";
    text += table[TextEntry::OverlayMemoryLabel];
    text += ' ' + readouts.memory + '\n';
    text += table[TextEntry::OverlayGpuLabel];
    text += ' ' + readouts.gpu + " · " + readouts.temperature + " · " + readouts.power + " · " + readouts.tooltip_fps;
    return text;
}

void overlay_update(std::optional<std::uint32_t> frames_per_second, const ThermalHistory& history,
                    const LatestReadings& latest, std::string_view plan_label, const TextTable& table,
                    OverlaySink* overlay, TraySink* tray) {
    const OverlayReadouts readouts = overlay_readouts(frames_per_second, history, latest, table);
    if (tray != nullptr) tray->set(tray_icon::tray_text, tray_tooltip(table, plan_label, readouts));
    if (overlay != nullptr) {
        overlay->set(overlay_window::cpu_text, readouts.cpu);
        overlay->set(overlay_window::memory_text, readouts.memory);
        overlay->set(overlay_window::gpu_text, readouts.gpu);
        overlay->set(overlay_window::temperature_text, readouts.temperature);
        overlay->set(overlay_window::power_text, readouts.power);
        overlay->set(overlay_window::fps_text, readouts.fps);
    }
}

void show_power_readings(MainWindowSink& window, const TextTable& table, const ThermalHistory& history,
                         const MonitorHistories& readings) {
    const ThermalSample* sample = newest(history);
    const auto package = finite(sample ? sample->sample.package_power_w : std::nullopt);
    if (package) {
        window.set(main_window::cpu_power_text, watts_text(package));
        window.set(main_window::cpu_power_source, table[TextEntry::PowerFromEnergyCounters]);
    } else {
        window.set(main_window::cpu_power_text, kAbsentReading);
        window.set(main_window::cpu_power_source, power_note(history, table));
    }
    const auto& power_status = readings.power_status;
    const bool no_battery = power_status && power_status->battery == hal::BatteryPresence::Absent;
    if (const auto& late = readings.late_note(ReadingSource::PowerStatus)) {
        window.set(main_window::battery_power_note, *late);
    } else {
        window.set(main_window::battery_power_note,
                   table[no_battery ? TextEntry::NoBatteryDetected : TextEntry::BatteryUnreadable]);
    }
}

std::vector<MonitorSample> alert_window(const ThermalHistory& history) {
    std::vector<MonitorSample> window;
    // The readings that came: a second recorded as overdue holds none, so the alerts keep what
    // the last 15 s of readings said rather than judge seconds without any.
    const ThermalSample* newest_reading = nullptr;
    for (std::size_t i = history.samples.size(); i-- > 0 && newest_reading == nullptr;) {
        if (!history.samples[i].overdue) newest_reading = &history.samples[i];
    }
    if (newest_reading == nullptr) return window;
    const std::uint64_t last = newest_reading->elapsed_s;
    const std::uint64_t cutoff = last > kAlertWindowSeconds ? last - kAlertWindowSeconds : 0;
    for (const ThermalSample& entry : history.samples) {
        if (entry.elapsed_s >= cutoff && !entry.overdue) window.push_back(entry.sample);
    }
    return window;
}

bool temperature_overdue(const ThermalHistory& history) {
    if (history.samples.empty()) return false;
    if (history.samples.back().overdue) return true;  // no sample came in time: the cards show none
    // The newest second has none, its source late (stalled, or its stand-in overdue).
    if (history.temperature_late && !finite(history.samples.back().sample.temperature_c)) return true;
    const std::uint64_t newest = history.samples.back().elapsed_s;
    for (std::size_t i = history.samples.size(); i-- > 0;) {
        const ThermalSample& sample = history.samples[i];
        if (finite(sample.sample.temperature_c)) return newest - sample.elapsed_s > kCurrentSampleSeconds;
    }
    return false;  // never a temperature: unreadable, not overdue
}

AlertsReport refresh_alerts(bool english, const std::optional<hal::BatteryHealth>& battery_health,
                            const ThermalHistory& history, const std::optional<hal::PowerStatus>& power_status,
                            std::optional<std::uint32_t> battery_not_read_s) {
    AlertInputs inputs;
    inputs.window = alert_window(history);
    inputs.temperature_overdue = temperature_overdue(history);
    inputs.temperature_note = history.temperature_failure;
    if (power_status) {
        inputs.battery = power_status->battery;
        inputs.ac_line = power_status->ac_line;
    }
    if (battery_health) inputs.battery_wear = hal::battery_wear_percent(*battery_health);
    inputs.battery_not_read_s = battery_not_read_s;
    return build_alerts(english, inputs);
}

}  // namespace velarin::ui
