#include "linux/report_load.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "linux/sysfs.hpp"

namespace velarin::hal {

ProcessorTimes parse_processor_times(std::string_view proc_stat) {
    ProcessorTimes times;
    while (!proc_stat.empty()) {
        const auto newline = proc_stat.find('\n');
        std::string_view line = proc_stat.substr(0, newline);
        proc_stat.remove_prefix(newline == std::string_view::npos ? proc_stat.size() : newline + 1);
        // "cpuN user nice system idle iowait irq softirq steal guest guest_nice"; "cpu" is the sum.
        if (line.size() < 4 || !line.starts_with("cpu") || line[3] < '0' || line[3] > '9') continue;
        const auto name_end = std::min(line.find_first_of(" \t"), line.size());
        const std::string_view number = line.substr(3, name_end - 3);
        line.remove_prefix(name_end);
        std::uint64_t v[7] = {};
        int read = 0;
        while (read < 7) {
            const auto begin = line.find_first_not_of(" \t");
            if (begin == std::string_view::npos) break;
            line.remove_prefix(begin);
            const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), v[read]);
            if (error != std::errc() || (end != line.data() + line.size() && *end != ' ' && *end != '\t')) break;
            line.remove_prefix(static_cast<std::size_t>(end - line.data()));
            ++read;
        }
        if (read < 4) continue;
        const std::uint64_t idle = v[3] + v[4];
        times[std::string(number)] = ProcessorTicks{v[0] + v[1] + v[2] + v[5] + v[6] + idle, idle};
    }
    return times;
}

ProcessorTimes read_processor_times(const std::filesystem::path& root) {
    const auto text = read_file_text(under_root(root, "/proc/stat"));
    if (!text) return {};
    return parse_processor_times(*text);
}

std::optional<double> busy_percent(const ProcessorTicks& earlier, const ProcessorTicks& later) {
    if (later.total <= earlier.total || later.idle < earlier.idle) return std::nullopt;
    const std::uint64_t total = later.total - earlier.total;
    const std::uint64_t idle = later.idle - earlier.idle;
    if (idle > total) return std::nullopt;
    return std::round(100.0 * static_cast<double>(total - idle) / static_cast<double>(total));
}

std::optional<ProcessorTimes> ProcessorTimesMemory::exchange(const std::filesystem::path& root,
                                                             std::chrono::steady_clock::time_point now,
                                                             ProcessorTimes reading) {
    std::lock_guard lock(mutex_);
    std::optional<ProcessorTimes> kept;
    if (entry_ && entry_->root == root && now >= entry_->taken_at && now - entry_->taken_at < keep_) {
        kept = std::move(entry_->times);
    }
    entry_ = Entry{root, now, std::move(reading)};
    return kept;
}

void add_processor_load(const std::filesystem::path& root, const ProcessorTimes& at_start, ProcessorTimesMemory& memory,
                        std::chrono::steady_clock::time_point now, SystemReport& report) {
    ProcessorTimes at_end = read_processor_times(root);
    if (at_end.empty()) return;
    const ProcessorTimes current = at_end;
    const std::optional<ProcessorTimes> previous = memory.exchange(root, now, std::move(at_end));
    if (!report.logical_processors) return;
    for (auto& processor : *report.logical_processors) {
        if (processor.name.rfind("0,", 0) != 0) continue;
        const std::string number = processor.name.substr(2);
        const auto later = current.find(number);
        if (later == current.end()) continue;
        // The older of the two readings that can stand for the start (runs may overlap, so the kept
        // one is not always the older), as long as its counters have not gone past the later ones.
        const ProcessorTicks* earlier = nullptr;
        for (const ProcessorTimes* candidates : {previous ? &*previous : nullptr, &at_start}) {
            if (!candidates) continue;
            const auto it = candidates->find(number);
            if (it == candidates->end() || it->second.total > later->second.total ||
                it->second.idle > later->second.idle)
                continue;
            if (!earlier || it->second.total < earlier->total) earlier = &it->second;
        }
        if (earlier) processor.utilization_percent = busy_percent(*earlier, later->second);
    }
}

void add_processor_load(const std::filesystem::path& root, const ProcessorTimes& at_start, SystemReport& report) {
    // Never destroyed: a report still running on a worker thread while the program exits must
    // not find it gone.
    static auto* const memory = new ProcessorTimesMemory();
    add_processor_load(root, at_start, *memory, std::chrono::steady_clock::now(), report);
}

}  // namespace velarin::hal
