#include "velarin/ui/monitor/histories.hpp"

#include <cmath>
#include <algorithm>
#include <compare>

#include "velarin/ui/monitor/thermal.hpp"

namespace velarin::ui {
namespace {

// A reading that is not a number never enters a history.
std::optional<double> finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

void update_cores(MonitorHistories& histories, const hal::HalResult<std::vector<hal::CoreCounters>>& counters) {
    if (!counters) {
        for (CoreHistory& core : histories.cores) {
            push_reading(core.load, std::nullopt);
            core.mhz.reset();
        }
        return;
    }
    if (counters->size() != histories.cores.size()) histories.cores.assign(counters->size(), CoreHistory{});
    for (std::size_t i = 0; i < counters->size(); ++i) {
        const hal::CoreCounters& reading = (*counters)[i];
        CoreHistory& core = histories.cores[i];
        const hal::CpuTimes times{reading.idle, reading.kernel, reading.user};
        push_reading(core.load, interval_load(core.previous, times));
        core.previous = times;
        core.mhz = reading.mhz;
    }
}

}  // namespace

MonitorHistories make_monitor_histories(const hal::SystemReport& startup_report) {
    MonitorHistories histories;
    if (startup_report.cpu && startup_report.cpu->threads <= kMaxReportedThreads)
        histories.cores.resize(startup_report.cpu->threads);
    return histories;
}

std::optional<double> interval_load(const std::optional<hal::CpuTimes>& previous, const hal::CpuTimes& now) {
    if (!previous) return std::nullopt;
    if (now.idle < previous->idle || now.kernel < previous->kernel || now.user < previous->user) return std::nullopt;
    const std::uint64_t kernel = now.kernel - previous->kernel;
    const std::uint64_t user = now.user - previous->user;
    // Both deltas are below 2^64 but their sum may not be: add them as doubles.
    const double total = static_cast<double>(kernel) + static_cast<double>(user);
    if (total == 0.0) return std::nullopt;
    const double idle = static_cast<double>(now.idle - previous->idle);
    const double busy = idle > total ? 0.0 : total - idle;
    return busy * 100.0 / total;
}

void push_reading(ReadingHistory& history, std::optional<double> value) {
    while (history.size() >= kReadingHistoryLength) history.pop_front();
    history.push_back(value);
}

void update_histories(MonitorHistories& histories, const CounterReadings& readings, const ReadingNotes& notes,
                      const TextTable& table) {
    for (std::size_t i = 0; i < kReadingSources; ++i) {
        const Lateness& late = notes.late[i];
        histories.late_notes[i] = late.late() ? std::optional(lateness_text(late, table)) : std::nullopt;
    }

    const auto& processor = readings.processor;
    if (processor && processor->times) {
        push_reading(histories.cpu_load, interval_load(histories.previous_times, *processor->times));
        histories.previous_times = *processor->times;  // a counter that went backwards becomes the baseline
    } else {
        push_reading(histories.cpu_load, std::nullopt);
    }
    update_cores(histories, processor ? processor->cores
                                      : hal::HalResult<std::vector<hal::CoreCounters>>(std::unexpected(
                                            hal::HalError::unavailable("compteurs du processeur en retard"))));

    const auto& memory = readings.memory;
    if (memory && *memory) {
        std::optional<double> used;
        if ((*memory)->total_bytes != 0) {
            const hal::MemoryStatus& m = **memory;
            const std::uint64_t in_use = m.total_bytes > m.available_bytes ? m.total_bytes - m.available_bytes : 0;
            used = static_cast<double>(in_use) * 100.0 / static_cast<double>(m.total_bytes);
        }
        push_reading(histories.memory_used, used);
        histories.memory = **memory;
    } else {
        push_reading(histories.memory_used, std::nullopt);
        histories.memory.reset();
    }

    const auto& graphics = readings.graphics;
    push_reading(histories.gpu_load, graphics && *graphics ? finite(**graphics) : std::nullopt);

    const auto& battery = readings.battery;
    if (battery && *battery) {
        push_reading(histories.battery_watts, finite((*battery)->watts));
        histories.battery = **battery;
    } else {
        push_reading(histories.battery_watts, std::nullopt);
        histories.battery.reset();
    }

    const auto& status = readings.power_status;
    histories.power_status = status && *status ? std::optional(**status) : std::nullopt;
}

CounterReadings read_counters(hal::SystemProbe& probe) {
    CounterReadings readings;
    readings.processor = ProcessorCounters{probe.cpu_times(), probe.per_core_counters()};
    readings.memory = probe.memory_status();
    readings.graphics = probe.gpu_utilisation();
    readings.battery = probe.battery_state();
    readings.power_status = probe.power_status();
    return readings;
}

void record_missing(MonitorHistories& histories, std::uint64_t count, std::uint64_t overdue_s, const TextTable& table) {
    if (count == 0) return;
    ReadingNotes notes;
    for (Lateness& late : notes.late) late.overdue_s = overdue_s;
    const std::uint64_t entries = std::min<std::uint64_t>(count, kReadingHistoryLength);
    for (std::uint64_t i = 0; i < entries; ++i) update_histories(histories, CounterReadings{}, notes, table);
}

std::optional<double> newest(const ReadingHistory& history) {
    if (history.empty()) return std::nullopt;
    return history.back();
}

LatestReadings latest_readings(const MonitorHistories& histories) {
    return {newest(histories.cpu_load), newest(histories.memory_used), newest(histories.gpu_load),
            newest(histories.battery_watts)};
}

std::optional<BusiestCore> busiest_core(const MonitorHistories& histories) {
    std::optional<BusiestCore> busiest;
    for (std::size_t i = 0; i < histories.cores.size(); ++i) {
        const auto load = newest(histories.cores[i].load);
        if (!load) continue;
        // The total order of doubles, as for sorting; the later of equal loads wins.
        if (!busiest || std::strong_order(*load, busiest->load) >= 0) busiest = BusiestCore{i, *load};
    }
    return busiest;
}

}  // namespace velarin::ui
