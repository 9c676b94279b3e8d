#include "velarin/ui/alerts.hpp"

#include <cmath>
#include <utility>

#include "velarin/ui/number_format.hpp"
#include "velarin/ui/text_fill.hpp"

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

// Text numbers, named after what they say.
enum : std::size_t {
    kNameWear = 0,
    kNameTemperature = 1,
    kNameCharger = 2,
    kStatusOk = 3,
    kStatusAlert = 4,
    kStatusNotEvaluable = 5,
    kStatusNotApplicable = 6,
    kWearHigh = 7,
    kWearFine = 8,
    kWearNoBattery = 9,
    kWearUnreadable = 10,
    kTemperatureHigh = 11,
    kTemperatureFine = 12,
    kTemperatureUnreadable = 13,
    kChargerWeakWithRate = 14,
    kChargerWeak = 15,
    kChargerFine = 16,
    kChargerOnBattery = 17,
    kChargerNoBattery = 18,
    kChargerStateUnreadable = 19,
    kChargerAcUnreadable = 20,
    kHeadlineNone = 21,
    kHeadlineSlowdown = 22,
    kHeadlineNotEvaluable = 23,
    kMeasurements = 24,
    kCauseThermal = 25,
    kCauseCharger = 26,
    kCauseUndetermined = 27,
    kReasonPowerLimit = 28,
    kReasonTemperatureUnreadable = 29,
    kReasonTemperatureBelow = 30,
    kReasonNoBattery = 31,
    kReasonNotDischarging = 32,
    kReasonStateUnreadable = 33,
    kTooFewReadings = 34,
    kNoLoad = 35,
    kNoPerformance = 36,
    kLowLoad = 37,
    kNotAvailable = 38,
    kAlertsTitle = 39,
    kThrottlingTitle = 40,
    kExplanation = 41,
    kReasonDischargingOffAc = 42,
};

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

    std::string_view text(std::size_t n) const { return texts_[n]; }
    std::string text_string(std::size_t n) const { return std::string(texts_[n]); }
    std::string with_tenth(std::size_t n, double value) const {
        return fill_first(texts_[n], "{:.1}", format_fixed(value, 1));
    }
    std::string temperature_text(const WindowStats& stats) const {
        if (!stats.max_temperature) return text_string(kNotAvailable);
        return format_fixed(*stats.max_temperature, 1) + " °C";
    }
    std::string measurement_line(const WindowStats& stats) const {
        std::string line = fill_first(texts_[kMeasurements], "{:.0}", format_fixed(*stats.mean_load, 0));
        line = fill_first(line, "{:.0}", format_fixed(*stats.mean_performance, 0));
        return fill_first(line, "{}", temperature_text(stats));
    }
    AlertEntry entry(std::size_t name, std::int32_t level, std::size_t status, std::string detail) const {
        return push_alert_entry(texts_[name], level, texts_[status], std::move(detail));
    }

private:
    const AlertTexts& texts_;
};

void judge_slowdown(const Writer& w, const AlertInputs& inputs, const WindowStats& stats, AlertsReport& report) {
    auto not_evaluable = [&](std::string measurements) {
        report.throttling_headline = w.text_string(kHeadlineNotEvaluable);
        report.throttling_measurements = std::move(measurements);
        report.throttling_level = 2;
    };
    if (stats.count < kMinimumReadings)
        return not_evaluable(fill_first(w.text(kTooFewReadings), "{}", std::to_string(stats.count)));
    if (!stats.mean_load) return not_evaluable(w.text_string(kNoLoad));
    if (!stats.mean_performance) return not_evaluable(w.text_string(kNoPerformance));
    if (*stats.mean_load < kLoadThreshold)
        return not_evaluable(fill_first(w.text(kLowLoad), "{:.0}", format_fixed(*stats.mean_load, 0)));

    report.throttling_measurements = w.measurement_line(stats);
    if (*stats.mean_performance >= kPerformanceThreshold) {
        report.throttling_headline = w.text_string(kHeadlineNone);
        report.throttling_level = 0;
        return;
    }
    report.throttling_headline = w.text_string(kHeadlineSlowdown);
    report.throttling_level = 1;
    if (stats.max_temperature && *stats.max_temperature >= kTemperatureThreshold) {
        report.throttling_cause = w.with_tenth(kCauseThermal, *stats.max_temperature);
        return;
    }
    if (inputs.ac_line == AcLineStatus::Online && stats.discharging == true) {
        report.throttling_cause = w.text_string(kCauseCharger);
        return;
    }
    std::string reasons = stats.max_temperature ? w.with_tenth(kReasonTemperatureBelow, *stats.max_temperature)
                                                : w.text_string(kReasonTemperatureUnreadable);
    reasons += kJoin;
    reasons += w.text(kReasonPowerLimit);
    reasons += kJoin;
    if (inputs.battery == BatteryPresence::Absent)
        reasons += w.text(kReasonNoBattery);
    else if (!stats.discharging)
        reasons += w.text(kReasonStateUnreadable);
    else if (!*stats.discharging)
        reasons += w.text(kReasonNotDischarging);
    else
        reasons += w.text(kReasonDischargingOffAc);
    report.throttling_cause = fill_first(w.text(kCauseUndetermined), "{}", reasons);
}

AlertEntry wear_alert(const Writer& w, const AlertInputs& inputs) {
    const auto wear = finite(inputs.battery_wear);
    if (wear && *wear >= kWearThreshold) return w.entry(kNameWear, 1, kStatusAlert, w.with_tenth(kWearHigh, *wear));
    if (wear) return w.entry(kNameWear, 0, kStatusOk, w.with_tenth(kWearFine, *wear));
    if (inputs.battery == BatteryPresence::Absent)
        return w.entry(kNameWear, 2, kStatusNotApplicable, w.text_string(kWearNoBattery));
    return w.entry(kNameWear, 2, kStatusNotEvaluable, w.text_string(kWearUnreadable));
}

AlertEntry temperature_alert(const Writer& w, const WindowStats& stats) {
    if (!stats.max_temperature)
        return w.entry(kNameTemperature, 2, kStatusNotEvaluable, w.text_string(kTemperatureUnreadable));
    if (*stats.max_temperature >= kTemperatureThreshold)
        return w.entry(kNameTemperature, 1, kStatusAlert, w.with_tenth(kTemperatureHigh, *stats.max_temperature));
    return w.entry(kNameTemperature, 0, kStatusOk, w.with_tenth(kTemperatureFine, *stats.max_temperature));
}

AlertEntry charger_alert(const Writer& w, const AlertInputs& inputs, const WindowStats& stats) {
    if (inputs.battery == BatteryPresence::Absent)
        return w.entry(kNameCharger, 2, kStatusNotApplicable, w.text_string(kChargerNoBattery));
    if (inputs.ac_line == AcLineStatus::Offline)
        return w.entry(kNameCharger, 2, kStatusNotApplicable, w.text_string(kChargerOnBattery));
    if (inputs.ac_line != AcLineStatus::Online)
        return w.entry(kNameCharger, 2, kStatusNotEvaluable, w.text_string(kChargerAcUnreadable));
    if (!stats.discharging)
        return w.entry(kNameCharger, 2, kStatusNotEvaluable, w.text_string(kChargerStateUnreadable));
    if (!*stats.discharging) return w.entry(kNameCharger, 0, kStatusOk, w.text_string(kChargerFine));
    if (stats.discharge_rate_w)
        return w.entry(kNameCharger, 1, kStatusAlert, w.with_tenth(kChargerWeakWithRate, *stats.discharge_rate_w));
    return w.entry(kNameCharger, 1, kStatusAlert, w.text_string(kChargerWeak));
}

}  // namespace

AlertEntry push_alert_entry(std::string_view name, std::int32_t level, std::string_view status, std::string detail) {
    return AlertEntry{std::string(name), std::string(status), std::move(detail), level};
}

AlertsReport build_alerts(bool english, const AlertInputs& inputs) {
    const Writer w(english ? ENGLISH_ALERT_TEXTS : FRENCH_ALERT_TEXTS);
    const WindowStats stats = window_stats(inputs.window);

    AlertsReport report;
    report.alerts_title = w.text_string(kAlertsTitle);
    report.throttling_title = w.text_string(kThrottlingTitle);
    report.throttling_explanation = w.text_string(kExplanation);
    judge_slowdown(w, inputs, stats, report);
    report.alerts.reserve(3);
    report.alerts.push_back(wear_alert(w, inputs));
    report.alerts.push_back(temperature_alert(w, stats));
    report.alerts.push_back(charger_alert(w, inputs, stats));
    return report;
}

}  // namespace velarin::ui
