// Monitoring records: what the sampler thread sends once a second and how the status timer
// keeps it. The sampler, the channel and the history's behaviour live with the monitoring code;
// these are the shared records that the alerts, the thermal history and the overlay read.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace velarin::ui {

// One set of readings, sent by value once a second. Every field is absent when no source gave a
// usable value; the sample carries no time (the receiver stamps it).
struct MonitorSample {
    std::optional<double> temperature_c;          // °C: driver, else the report's hottest sensor
    std::optional<double> frequency_mhz;          // MHz: per-core mean, else the report's mean
    std::optional<double> load_percent;           // %: the report's mean utilisation
    std::optional<double> performance_percent;    // % of the nominal frequency
    std::optional<double> package_power_w;        // W: package power, never negative
    std::optional<std::uint32_t> discharge_rate_mw;  // mW: the report's battery status
    std::optional<bool> discharging;                 // the report's battery status

    friend bool operator==(const MonitorSample&, const MonitorSample&) = default;
};

// A sample as the thermal history keeps it: the readings and the whole seconds elapsed since the
// history's start instant when the status timer took it off the channel.
struct ThermalSample {
    MonitorSample sample;
    std::uint64_t elapsed_s = 0;

    friend bool operator==(const ThermalSample&, const ThermalSample&) = default;
};

// Eight hours at one sample a second.
inline constexpr std::size_t kThermalHistoryCapacity = 28800;

// The eight-hour history, one per program, owned by the user-interface thread.
struct ThermalHistory {
    std::deque<ThermalSample> samples;  // oldest first, at most kThermalHistoryCapacity
    std::optional<std::string> temperature_failure;  // latest temperature read failure text
    std::optional<std::string> power_failure;        // latest power read failure text
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

}  // namespace velarin::ui
