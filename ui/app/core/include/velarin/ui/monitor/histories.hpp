// The one-second histories of the monitoring timer: processor, memory, graphics and battery
// power, and the load of every logical processor, each the last 60 seconds. Read once a second
// through SystemProbe on the user-interface thread; no lock is involved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "velarin/hal/probe.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/monitor/curves.hpp"

namespace velarin::ui {

// One logical processor: its previous times, its load history and its last current clock.
struct CoreHistory {
    std::optional<hal::CpuTimes> previous;  // absent before its first reading
    ReadingHistory load;                    // percent
    std::optional<std::uint32_t> mhz;       // the last per-core reading's current frequency
};

struct MonitorHistories {
    std::optional<hal::CpuTimes> previous_times;  // of the last successful cpu_times
    std::optional<hal::MemoryStatus> memory;      // of the last memory_status, absent when it failed
    ReadingHistory cpu_load;                      // percent
    ReadingHistory memory_used;                   // percent
    ReadingHistory gpu_load;                      // percent
    ReadingHistory battery_watts;                 // W
    std::vector<CoreHistory> cores;               // in the order of per_core_counters
    std::optional<hal::BatteryPower> battery;     // the last battery_state, absent when it failed
};

// A report's processor count above this is taken as absurd and ignored.
inline constexpr std::uint32_t kMaxReportedThreads = 1024;

// Empty histories with one core entry per logical processor that the start-up report counts
// (none without a processor section, or when it counts more than kMaxReportedThreads). The first
// per-core reading corrects the count either way.
MonitorHistories make_monitor_histories(const hal::SystemReport& startup_report);

// The load between two readings of (idle, kernel, user) times, kernel including idle: absent
// without previous times, when a counter went backwards or when no time passed; else
// busy × 100 / total, within 0..100.
std::optional<double> interval_load(const std::optional<hal::CpuTimes>& previous, const hal::CpuTimes& now);

// Appends `value` and drops the oldest entry beyond 60.
void push_reading(ReadingHistory& history, std::optional<double> value);

// The processor counters of one moment: the machine's times and each logical processor's, read
// one after the other (the reading thread reads them in its step and hands them to the
// monitoring pass of the same second, which then reads neither again).
struct ProcessorCounters {
    hal::HalResult<hal::CpuTimes> times;
    hal::HalResult<std::vector<hal::CoreCounters>> cores;
};

// Reads cpu_times, per_core_counters, memory_status, gpu_utilisation and battery_state, in this
// order, and appends exactly one entry (present or absent) to every history. Given `counters`,
// the processor times and per-core counters are taken from them instead of read. Failures are
// silent: the second's entry is absent.
void update_histories(MonitorHistories& histories, hal::SystemProbe& probe,
                      std::optional<ProcessorCounters> counters = std::nullopt);

// The newest processor, memory, graphics and battery readings (what the overlay and the
// notification-area tooltip show).
struct LatestReadings {
    std::optional<double> cpu_percent;
    std::optional<double> memory_percent;
    std::optional<double> gpu_percent;
    std::optional<double> battery_watts;

    friend bool operator==(const LatestReadings&, const LatestReadings&) = default;
};

// The newest entry of each of the four histories; absent when empty or when the newest is.
LatestReadings latest_readings(const MonitorHistories& histories);

struct BusiestCore {
    std::size_t index = 0;  // position in the per-core list, from 0
    double load = 0;

    friend bool operator==(const BusiestCore&, const BusiestCore&) = default;
};

// The core with the greatest newest load (the last one among equals); absent when no core has
// a newest load.
std::optional<BusiestCore> busiest_core(const MonitorHistories& histories);

// The newest entry of a history, absent when it is empty or its newest entry is.
std::optional<double> newest(const ReadingHistory& history);

}  // namespace velarin::ui
