#include "velarin/ui/monitor/histories.hpp"

#include <cmath>
#include <compare>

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

void update_histories(MonitorHistories& histories, hal::SystemProbe& probe, std::optional<ProcessorCounters> counters) {
    if (!counters) {
        counters.emplace();
        counters->times = probe.cpu_times();
        counters->cores = probe.per_core_counters();
    }
    if (const auto& times = counters->times) {
        push_reading(histories.cpu_load, interval_load(histories.previous_times, *times));
        histories.previous_times = *times;  // a counter that went backwards becomes the baseline
    } else {
        push_reading(histories.cpu_load, std::nullopt);
    }

    update_cores(histories, counters->cores);

    if (const auto memory = probe.memory_status()) {
        std::optional<double> used;
        if (memory->total_bytes != 0) {
            const std::uint64_t in_use =
                memory->total_bytes > memory->available_bytes ? memory->total_bytes - memory->available_bytes : 0;
            used = static_cast<double>(in_use) * 100.0 / static_cast<double>(memory->total_bytes);
        }
        push_reading(histories.memory_used, used);
        histories.memory = *memory;
    } else {
        push_reading(histories.memory_used, std::nullopt);
        histories.memory.reset();
    }

    if (const auto gpu = probe.gpu_utilisation()) {
        push_reading(histories.gpu_load, finite(*gpu));
    } else {
        push_reading(histories.gpu_load, std::nullopt);
    }

    if (auto battery = probe.battery_state()) {
        push_reading(histories.battery_watts, finite(battery->watts));
        histories.battery = std::move(*battery);
    } else {
        push_reading(histories.battery_watts, std::nullopt);
        histories.battery.reset();
    }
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
