// The three health alerts and the slowdown verdict over the last 15 seconds of readings, written
// out in the user's language for the Supervision and Thermal pages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velarin/hal/probe.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/row_records.hpp"

namespace velarin::ui {

// What the alerts are built from; the caller gathers it (see refresh_alerts in the shell).
struct AlertInputs {
    std::optional<double> battery_wear;  // percent, already clamped to 0..100
    std::vector<MonitorSample> window;   // the readings of the last 15 s, oldest first
    hal::BatteryPresence battery = hal::BatteryPresence::Unknown;
    hal::AcLineStatus ac_line = hal::AcLineStatus::Unknown;
};

// One alert: name, status word, explanation and level, as the alert rows show it.
using AlertEntry = GaugeRow;

struct AlertsReport {
    std::string alerts_title;
    std::string throttling_title;
    std::string throttling_explanation;
    std::string throttling_headline;
    std::string throttling_measurements;
    std::string throttling_cause;       // empty unless the level is 1
    std::int32_t throttling_level = 2;  // 0 no throttling, 1 sustained slowdown, 2 not evaluable
    std::vector<AlertEntry> alerts;     // always three: battery wear, temperature, charger
};

// The texts of the alerts and the verdict, in one language. "{:.0}", "{:.1}" and "{}" are
// markers that build_alerts fills. Entry 42 is the battery reason of an undetermined slowdown
// while the battery discharges off the mains (or with the mains state unreadable).
inline constexpr std::size_t kAlertTextCount = 43;
using AlertTexts = std::array<std::string_view, kAlertTextCount>;
extern const AlertTexts ENGLISH_ALERT_TEXTS;
extern const AlertTexts FRENCH_ALERT_TEXTS;

// Builds the whole report from scratch; reads only its inputs and never fails. Non-finite
// readings count as absent.
AlertsReport build_alerts(bool english, const AlertInputs& inputs);

AlertEntry push_alert_entry(std::string_view name, std::int32_t level, std::string_view status, std::string detail);

}  // namespace velarin::ui
