#include "velarin/ui/monitor/alerts.hpp"

#include <cmath>
#include <utility>

#include "velarin/ui/texts/number_format.hpp"
#include "velarin/ui/texts/text_fill.hpp"

namespace velarin::ui {
namespace {

using hal::AcLineStatus;
using hal::BatteryPresence;

constexpr double kWearThreshold = 30.0;
constexpr double kTemperatureThreshold = 90.0;
constexpr double kLoadThreshold = 50.0;
constexpr double kPerformanceThreshold = 80.0;
constexpr std::size_t kMinimumReadings = 3;
constexpr std::string_view kJoin = " ; ";

// A reading that is not a finite number is no reading at all.
std::optional<double> finite(const std::optional<double>& value) {
    if (value && std::isfinite(*value)) return value;
    return std::nullopt;
}

struct WindowStats {
    std::size_t count = 0;
    std::optional<double> mean_load;
    std::optional<double> mean_performance;
    std::optional<double> max_temperature;
    std::optional<bool> discharging;         // the newest known state
    std::optional<double> discharge_rate_w;  // the newest rate, whatever its state
};

class Mean {
public:
    void add(const std::optional<double>& value) {
        if (const auto v = finite(value)) {
            sum_ += *v;
            ++count_;
        }
    }
    std::optional<double> value() const {
        if (count_ == 0) return std::nullopt;
        const double mean = sum_ / static_cast<double>(count_);
        return std::isfinite(mean) ? std::optional(mean) : std::nullopt;
    }

private:
    double sum_ = 0.0;
    std::size_t count_ = 0;
};

WindowStats window_stats(const std::vector<MonitorSample>& window) {
    WindowStats stats;
    stats.count = window.size();
    Mean load;
    Mean performance;
    for (const MonitorSample& sample : window) {
        load.add(sample.load_percent);
        performance.add(sample.performance_percent);
        if (const auto t = finite(sample.temperature_c)) {
            if (!stats.max_temperature || *t > *stats.max_temperature) stats.max_temperature = t;
        }
        if (sample.discharging) stats.discharging = sample.discharging;
        if (sample.discharge_rate_mw) stats.discharge_rate_w = *sample.discharge_rate_mw / 1000.0;
    }
    stats.mean_load = load.value();
    stats.mean_performance = performance.value();
    return stats;
}

class Writer {
public:
    explicit Writer(const AlertTexts& texts) : texts_(texts) {}

    std::string_view text(AlertText n) const { return alert_text(texts_, n); }
    std::string text_string(AlertText n) const { return std::string(alert_text(texts_, n)); }
    std::string with_tenth(AlertText n, double value) const {
        return fill_first(alert_text(texts_, n), "{:.1}", format_fixed(value, 1));
    }
    std::string temperature_text(const WindowStats& stats) const {
        if (!stats.max_temperature) return text_string(AlertText::NotAvailable);
        return format_fixed(*stats.max_temperature, 1) + " °C";
    }
    std::string measurement_line(const WindowStats& stats) const {
        std::string line =
            fill_first(alert_text(texts_, AlertText::Measurements), "{:.0}", format_fixed(*stats.mean_load, 0));
        line = fill_first(line, "{:.0}", format_fixed(*stats.mean_performance, 0));
        return fill_first(line, "{}", temperature_text(stats));
    }
    AlertEntry entry(AlertText name, HealthLevel level, AlertText status, std::string detail) const {
        return push_alert_entry(alert_text(texts_, name), enum_number(level), alert_text(texts_, status),
                                std::move(detail));
    }

private:
    const AlertTexts& texts_;
};

void judge_slowdown(const Writer& w, const AlertInputs& inputs, const WindowStats& stats, AlertsReport& report) {
    auto not_evaluable = [&](std::string measurements) {
        report.throttling_headline = w.text_string(AlertText::HeadlineNotEvaluable);
        report.throttling_measurements = std::move(measurements);
        report.throttling_level = enum_number(HealthLevel::NotEvaluable);
    };
    if (stats.count < kMinimumReadings)
        return not_evaluable(fill_first(w.text(AlertText::TooFewReadings), "{}", std::to_string(stats.count)));
    if (!stats.mean_load) return not_evaluable(w.text_string(AlertText::NoLoad));
    if (!stats.mean_performance) return not_evaluable(w.text_string(AlertText::NoPerformance));
    if (*stats.mean_load < kLoadThreshold)
        return not_evaluable(fill_first(w.text(AlertText::LowLoad), "{:.0}", format_fixed(*stats.mean_load, 0)));

    report.throttling_measurements = w.measurement_line(stats);
    if (*stats.mean_performance >= kPerformanceThreshold) {
        report.throttling_headline = w.text_string(AlertText::HeadlineNone);
        report.throttling_level = enum_number(HealthLevel::Good);
        return;
    }
    report.throttling_headline = w.text_string(AlertText::HeadlineSlowdown);
    report.throttling_level = enum_number(HealthLevel::Attention);
    if (stats.max_temperature && *stats.max_temperature >= kTemperatureThreshold) {
        report.throttling_cause = w.with_tenth(AlertText::CauseThermal, *stats.max_temperature);
        return;
    }
    if (inputs.ac_line == AcLineStatus::Online && stats.discharging == true) {
        report.throttling_cause = w.text_string(AlertText::CauseCharger);
        return;
    }
    std::string reasons = stats.max_temperature
                              ? w.with_tenth(AlertText::ReasonTemperatureBelow, *stats.max_temperature)
                              : w.text_string(AlertText::ReasonTemperatureUnreadable);
    reasons += kJoin;
    reasons += w.text(AlertText::ReasonPowerLimit);
    reasons += kJoin;
    if (inputs.battery == BatteryPresence::Absent)
        reasons += w.text(AlertText::ReasonNoBattery);
    else if (!stats.discharging)
        reasons += w.text(AlertText::ReasonStateUnreadable);
    else if (!*stats.discharging)
        reasons += w.text(AlertText::ReasonNotDischarging);
    else
        reasons += w.text(AlertText::ReasonDischargingOffAc);
    report.throttling_cause = fill_first(w.text(AlertText::CauseUndetermined), "{}", reasons);
}

AlertEntry wear_alert(const Writer& w, const AlertInputs& inputs) {
    const auto wear = finite(inputs.battery_wear);
    if (wear && *wear >= kWearThreshold)
        return w.entry(AlertText::NameWear, HealthLevel::Attention, AlertText::StatusAlert,
                       w.with_tenth(AlertText::WearHigh, *wear));
    if (wear)
        return w.entry(AlertText::NameWear, HealthLevel::Good, AlertText::StatusOk,
                       w.with_tenth(AlertText::WearFine, *wear));
    if (inputs.battery == BatteryPresence::Absent)
        return w.entry(AlertText::NameWear, HealthLevel::NotEvaluable, AlertText::StatusNotApplicable,
                       w.text_string(AlertText::WearNoBattery));
    if (inputs.battery_not_read_s == 0u)
        return w.entry(AlertText::NameWear, HealthLevel::NotEvaluable, AlertText::StatusNotEvaluable,
                       w.text_string(AlertText::WearBeingRead));
    if (inputs.battery_not_read_s)
        return w.entry(AlertText::NameWear, HealthLevel::NotEvaluable, AlertText::StatusNotEvaluable,
                       fill_first(w.text(AlertText::WearNotRead), "{}", std::to_string(*inputs.battery_not_read_s)));
    return w.entry(AlertText::NameWear, HealthLevel::NotEvaluable, AlertText::StatusNotEvaluable,
                   w.text_string(AlertText::WearUnreadable));
}

AlertEntry temperature_alert(const Writer& w, const AlertInputs& inputs, const WindowStats& stats) {
    if (inputs.temperature_overdue)
        return w.entry(AlertText::NameTemperature, HealthLevel::NotEvaluable, AlertText::StatusNotEvaluable,
                       inputs.temperature_note.value_or(w.text_string(AlertText::TemperatureUnreadable)));
    // None in the window (after a reset, say): the cards' reason, when they have one.
    if (!stats.max_temperature)
        return w.entry(AlertText::NameTemperature, HealthLevel::NotEvaluable, AlertText::StatusNotEvaluable,
                       inputs.temperature_note.value_or(w.text_string(AlertText::TemperatureUnreadable)));
    if (*stats.max_temperature >= kTemperatureThreshold)
        return w.entry(AlertText::NameTemperature, HealthLevel::Attention, AlertText::StatusAlert,
                       w.with_tenth(AlertText::TemperatureHigh, *stats.max_temperature));
    return w.entry(AlertText::NameTemperature, HealthLevel::Good, AlertText::StatusOk,
                   w.with_tenth(AlertText::TemperatureFine, *stats.max_temperature));
}

AlertEntry charger_alert(const Writer& w, const AlertInputs& inputs, const WindowStats& stats) {
    if (inputs.battery == BatteryPresence::Absent)
        return w.entry(AlertText::NameCharger, HealthLevel::NotEvaluable, AlertText::StatusNotApplicable,
                       w.text_string(AlertText::ChargerNoBattery));
    if (inputs.ac_line == AcLineStatus::Offline)
        return w.entry(AlertText::NameCharger, HealthLevel::NotEvaluable, AlertText::StatusNotApplicable,
                       w.text_string(AlertText::ChargerOnBattery));
    if (inputs.ac_line != AcLineStatus::Online)
        return w.entry(AlertText::NameCharger, HealthLevel::NotEvaluable, AlertText::StatusNotEvaluable,
                       w.text_string(AlertText::ChargerAcUnreadable));
    if (!stats.discharging)
        return w.entry(AlertText::NameCharger, HealthLevel::NotEvaluable, AlertText::StatusNotEvaluable,
                       w.text_string(AlertText::ChargerStateUnreadable));
    if (!*stats.discharging)
        return w.entry(AlertText::NameCharger, HealthLevel::Good, AlertText::StatusOk,
                       w.text_string(AlertText::ChargerFine));
    if (stats.discharge_rate_w)
        return w.entry(AlertText::NameCharger, HealthLevel::Attention, AlertText::StatusAlert,
                       w.with_tenth(AlertText::ChargerWeakWithRate, *stats.discharge_rate_w));
    return w.entry(AlertText::NameCharger, HealthLevel::Attention, AlertText::StatusAlert,
                   w.text_string(AlertText::ChargerWeak));
}

}  // namespace

AlertEntry push_alert_entry(std::string_view name, std::int32_t level, std::string_view status, std::string detail) {
    return AlertEntry{std::string(name), std::string(status), std::move(detail), level};
}

AlertsReport build_alerts(bool english, const AlertInputs& inputs) {
    const Writer w(english ? ENGLISH_ALERT_TEXTS : FRENCH_ALERT_TEXTS);
    const WindowStats stats = window_stats(inputs.window);

    AlertsReport report;
    report.alerts_title = w.text_string(AlertText::AlertsTitle);
    report.throttling_title = w.text_string(AlertText::ThrottlingTitle);
    report.throttling_explanation = w.text_string(AlertText::Explanation);
    judge_slowdown(w, inputs, stats, report);
    report.alerts.reserve(3);
    report.alerts.push_back(wear_alert(w, inputs));
    report.alerts.push_back(temperature_alert(w, inputs, stats));
    report.alerts.push_back(charger_alert(w, inputs, stats));
    return report;
}

}  // namespace velarin::ui
