// The live readouts that the timers write once a second: the battery properties of the main
// window, the overlay's six values and the notification-area tooltip, the processor power
// readings, and the inputs of the alerts. Pure functions over the readings and the cells; the
// timers call them and write the results through the windows' sinks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velarin/hal/error.hpp"
#include "velarin/hal/probe.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/monitor/alerts.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/monitor/histories.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/monitor/cards.hpp"
#include "velarin/ui/window/window_sink.hpp"

namespace velarin::ui {

// "{:.0} %", "{:.1} °C", "{:.1} W" of a reading; "—" when it is absent or not finite.
std::string percent_text(std::optional<double> percent);
std::string celsius_text(std::optional<double> celsius);
std::string watts_text(std::optional<double> watts);

// --- Battery properties of the main window -------------------------------------------------------

struct BatteryReadout {
    bool present = false;
    bool charging = false;
    double percent = 0.0;
    std::string power_text{kAbsentReading};
    std::string percent_text{kAbsentReading};
    std::string time_text{kAbsentReading};

    friend bool operator==(const BatteryReadout&, const BatteryReadout&) = default;
};

// From the last battery reading. Without one (the battery's rate reads 0, as it does on mains
// with a full or held battery, or the battery cannot be read), the power status says whether a
// battery is there and its charge, and the battery counts as charging while the mains are
// online; its power and time stay unknown. Without either, no battery.
BatteryReadout battery_readout(const std::optional<hal::BatteryPower>& reading,
                               const std::optional<hal::PowerStatus>& power_status);

// battery_present, battery_power_text, battery_percent_text, battery_time_text,
// battery_percent, battery_charging.
void show_battery(MainWindowSink& window, const BatteryReadout& readout);

// --- Overlay and notification-area tooltip -------------------------------------------------------

struct OverlayReadouts {
    std::string fps;  // the count alone
    std::string cpu;
    std::string memory;
    std::string gpu;
    std::string temperature;
    std::string power;
    std::string tooltip_fps;  // "{count} Images/s" / "{count} Frames/s"

    friend bool operator==(const OverlayReadouts&, const OverlayReadouts&) = default;
};

// The temperature of the newest thermal sample; the power of its processor package, else the
// battery's; the three loads of the latest readings; the frame rate received this second.
OverlayReadouts overlay_readouts(std::optional<std::uint32_t> frames_per_second, const ThermalHistory& history,
                                 const LatestReadings& latest, const TextTable& table);

// "Velarin · {plan}\nCPU {cpu} · Memory {memory}\nGPU {gpu} · {temperature} · {power} · {fps}".
std::string tray_tooltip(const TextTable& table, std::string_view plan_label, const OverlayReadouts& readouts);

// One overlay update: the tooltip when the icon is there, the six values when the overlay is
// there (whether shown or hidden).
void overlay_update(std::optional<std::uint32_t> frames_per_second, const ThermalHistory& history,
                    const LatestReadings& latest, std::string_view plan_label, const TextTable& table,
                    OverlaySink* overlay, TraySink* tray);

// --- Processor power and alerts -------------------------------------------------------------------

// cpu_power_text and cpu_power_source from the newest thermal sample (or why the power reading
// failed), battery_power_note from the newest power status (unreadable when there is none, or
// why it is late).
void show_power_readings(MainWindowSink& window, const TextTable& table, const ThermalHistory& history,
                         const MonitorHistories& readings);

// The samples of the alerts' 15-second window, oldest first: every sample that came whose
// elapsed second is at least the newest one's minus 15 (not below 0). Seconds recorded as
// overdue are no readings: during a stall the alerts keep what the last readings said.
std::vector<MonitorSample> alert_window(const ThermalHistory& history);

// Whether the history's temperature is no longer current: its newest second was recorded as
// overdue (no sample came in time), or has no temperature because its source is late (its read
// stalled, or the thermal zones standing in are overdue), or its newest temperature is more than
// kCurrentSampleSeconds older than its newest sample.
bool temperature_overdue(const ThermalHistory& history);

// The alerts of the last 15 seconds, the battery health of the report the window holds and the
// newest power status (line and battery unknown without one); without a battery health,
// `battery_not_read_s` tells that the report's battery part was not read within that many seconds
// (0: being read). While the temperature is overdue, its alert does not judge the figures before
// it and says why it is missing, with the cards' note.
AlertsReport refresh_alerts(bool english, const std::optional<hal::BatteryHealth>& battery_health,
                            const ThermalHistory& history, const std::optional<hal::PowerStatus>& power_status,
                            std::optional<std::uint32_t> battery_not_read_s = std::nullopt);

}  // namespace velarin::ui
