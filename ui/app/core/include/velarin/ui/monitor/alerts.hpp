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
#include "velarin/ui/monitor/alert_texts.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/row_records.hpp"
#include "velarin/ui/window/window_enums.hpp"

namespace velarin::ui {

// What the alerts are built from; the caller gathers it (see refresh_alerts in the shell).
struct AlertInputs {
    std::optional<double> battery_wear;  // percent, already clamped to 0..100
    std::vector<MonitorSample> window;   // the readings of the last 15 s, oldest first
    hal::BatteryPresence battery = hal::BatteryPresence::Unknown;
    hal::AcLineStatus ac_line = hal::AcLineStatus::Unknown;
    // The newest temperature is overdue (older than a sample stays current): the temperature is
    // not judged from the figures before it, and the alert says why it is missing, as the cards
    // do (`temperature_note`, else that it is unreadable). So it does too when the window has no
    // temperature at all.
    bool temperature_overdue = false;
    std::optional<std::string> temperature_note;
    // Without a wear: the capacities were not read within this many seconds (0: being read).
    std::optional<std::uint32_t> battery_not_read_s;
};

// One alert: name, status word, explanation and level, as the alert rows show it.
using AlertEntry = GaugeRow;

struct AlertsReport {
    std::string alerts_title;
    std::string throttling_title;
    std::string throttling_explanation;
    std::string throttling_headline;
    std::string throttling_measurements;
    std::string throttling_cause;  // empty unless the level is 1
    std::int32_t throttling_level =
        enum_number(HealthLevel::NotEvaluable);  // Good: no throttling, Attention: a slowdown
    std::vector<AlertEntry> alerts;              // always three: battery wear, temperature, charger
};

// The texts of the alerts and the verdict, named (alert_texts.hpp), and their tables in one
// language, indexed by name.
enum class AlertText : std::uint8_t {
#define VELARIN_ALERT_TEXT_NAME(name, english, french) name,
    VELARIN_ALERT_TEXTS(VELARIN_ALERT_TEXT_NAME)
#undef VELARIN_ALERT_TEXT_NAME
};
#define VELARIN_COUNT_ALERT_TEXT(name, english, french) +1
inline constexpr std::size_t kAlertTextCount = 0 VELARIN_ALERT_TEXTS(VELARIN_COUNT_ALERT_TEXT);
#undef VELARIN_COUNT_ALERT_TEXT
using AlertTexts = std::array<std::string_view, kAlertTextCount>;
extern const AlertTexts ENGLISH_ALERT_TEXTS;
extern const AlertTexts FRENCH_ALERT_TEXTS;

// The text named `text` in `texts`.
constexpr std::string_view alert_text(const AlertTexts& texts, AlertText text) {
    return texts[static_cast<std::size_t>(text)];
}

// Builds the whole report from scratch; reads only its inputs and never fails. Non-finite
// readings count as absent.
AlertsReport build_alerts(bool english, const AlertInputs& inputs);

AlertEntry push_alert_entry(std::string_view name, std::int32_t level, std::string_view status, std::string detail);

}  // namespace velarin::ui
