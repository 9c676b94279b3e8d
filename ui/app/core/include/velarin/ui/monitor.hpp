// Monitoring records: what the reading threads send once a second and how the beat
// keeps it. The reading threads, the channel and the history's behaviour live in velarin/ui/monitor/;
// these are the shared records that the alerts, the thermal history and the overlay read.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "velarin/ui/monitor/bounded_queue.hpp"

namespace velarin::ui {

// One set of readings, taken once a second. Every field is absent when no source gave a usable
// value.
struct MonitorSample {
    std::optional<double> temperature_c;             // °C: driver, else the report's hottest sensor
    std::optional<double> frequency_mhz;             // MHz: per-core mean, else the report's mean
    std::optional<double> load_percent;              // %: the processor counters, else the report
    std::optional<double> performance_percent;       // % of the nominal frequency
    std::optional<double> package_power_w;           // W: package power, never negative
    std::optional<std::uint32_t> discharge_rate_mw;  // mW: the report's battery status
    std::optional<bool> discharging;                 // the report's battery status
    // The temperature and the frequency filled in from the system report (its thermal zones, its
    // processors' mean clock) rather than read, and that report's age in whole seconds.
    bool temperature_from_report = false;
    bool frequency_from_report = false;
    std::uint32_t report_age_s = 0;

    friend bool operator==(const MonitorSample&, const MonitorSample&) = default;
};

// A sample as the reading thread sends it and the thermal history keeps it: the readings and the whole
// seconds elapsed since the history's start instant when the reading thread took them. The time is the
// reading thread's, so samples that wait in the channel while the interface thread is busy keep their
// own seconds.
struct ThermalSample {
    MonitorSample sample;
    std::uint64_t elapsed_s = 0;
    // A second whose sample never came in time, recorded without readings: no reading at all.
    bool overdue = false;

    friend bool operator==(const ThermalSample&, const ThermalSample&) = default;
};

// A reading is current while it is at most this many seconds old: a sample while its second is at
// most this far behind the history's present; older, its figures are overdue.
inline constexpr std::uint64_t kCurrentSampleSeconds = 2;

// Eight hours at one sample a second.
inline constexpr std::size_t kThermalHistoryCapacity = 28800;

// The eight-hour history, one per program, owned by the user-interface thread. Appending and
// resetting go through append_thermal_sample and reset_thermal_samples (monitor/thermal.hpp).
struct ThermalHistory {
    // Oldest first; when full, the oldest is dropped before a new sample is appended.
    BoundedQueue<ThermalSample> samples{kThermalHistoryCapacity};
    // Why the newest readings lack a figure: the latest read failure's text, or "no reading for N
    // s" (note_failures, monitor/thermal.hpp).
    std::optional<std::string> temperature_failure;
    std::optional<std::string> power_failure;
    // Why the newest sample has no frequency when its source is late (nothing otherwise).
    std::optional<std::string> frequency_failure;
    // The newest second's temperature is late (overdue, or slow): not a failure of its own.
    bool temperature_late = false;
    // A power measurement could have come by now: until then a missing power is no failure, and
    // its figure a plain "—".
    bool power_due = false;
    // The monotonic instant every sample's elapsed_s counts from; kept across resets.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Elapsed seconds of the last reset (0 before any): the charts' time span starts here.
    std::uint64_t span_start_s = 0;
    // The seconds before this one are settled: those whose sample never came in time were
    // recorded without readings, and a sample for them that arrives later is dropped.
    std::uint64_t settled_s = 0;
    // The second of the newest sample that came in time (none before the first).
    std::optional<std::uint64_t> received_s;
};

}  // namespace velarin::ui
