// The one-second histories of the monitoring: processor, memory, graphics and battery power, and
// the load of every logical processor, each the last 60 seconds. The reading threads read the
// machine; each second they send is added here on the user-interface thread, which reads nothing
// itself; no lock is involved.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <string>
#include <optional>
#include <vector>

#include "velarin/hal/probe.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/monitor/curves.hpp"
#include "velarin/ui/monitor/second_readings.hpp"
#include "velarin/ui/texts/language.hpp"

namespace velarin::ui {

// One logical processor: its previous times, its load history and its last current clock.
struct CoreHistory {
    std::optional<hal::CpuTimes> previous;  // absent before its first reading
    ReadingHistory load;                    // percent
    std::optional<std::uint32_t> mhz;       // the last per-core reading's current frequency
};

struct MonitorHistories {
    std::optional<hal::CpuTimes> previous_times;   // of the last successful cpu_times
    std::optional<hal::MemoryStatus> memory;       // of the last memory_status, absent when it failed
    ReadingHistory cpu_load;                       // percent
    ReadingHistory memory_used;                    // percent
    ReadingHistory gpu_load;                       // percent
    ReadingHistory battery_watts;                  // W
    std::vector<CoreHistory> cores;                // in the order of per_core_counters
    std::optional<hal::BatteryPower> battery;      // the last battery_state, absent when it failed
    std::optional<hal::PowerStatus> power_status;  // the last power_status, absent when it failed
    // Why the newest second of a source has no reading when the source is late ("no reading for
    // N s", "slow reading (N ms)"), by ReadingSource; nothing while it answers.
    std::array<std::optional<std::string>, kReadingSources> late_notes;

    const std::optional<std::string>& late_note(ReadingSource source) const { return late_notes[source_index(source)]; }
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

// Appends exactly one entry (present or absent) to every history from one second's readings: the
// processor's times and per-core counters, the memory, the graphics load and the battery, and keeps
// the power status. A failed reading leaves its entry absent; a source that gave nothing this
// second too, with why (its lateness in the table's language).
void update_histories(MonitorHistories& histories, const CounterReadings& readings, const ReadingNotes& notes,
                      const TextTable& table);

// One reading of each counter source in turn, as a reading step takes them, all on the calling
// thread (a benchmark, a tool, a test of the histories).
CounterReadings read_counters(hal::SystemProbe& probe);

// `count` seconds whose readings never came (a history's worth at most): an absent entry each, and
// every source overdue for `overdue_s` seconds.
void record_missing(MonitorHistories& histories, std::uint64_t count, std::uint64_t overdue_s, const TextTable& table);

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
