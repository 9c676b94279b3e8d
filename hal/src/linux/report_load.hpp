// Processor load for the Linux stand-in of the system report: the share of time each logical
// processor was busy, from the "cpuN" lines of /proc/stat between two readings, in place of the
// percent-processor-time counter that Windows gives for each logical processor.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/hal/system_report.hpp"

namespace velarin::hal {

// Clock ticks of one logical processor since start: all of them, and those spent idle or waiting
// for input and output (steal and guest time left out, as the rest of the stand-ins do).
struct ProcessorTicks {
    std::uint64_t total = 0;
    std::uint64_t idle = 0;
    friend bool operator==(const ProcessorTicks&, const ProcessorTicks&) = default;
};

// By processor number ("3" for the line "cpu3"). Empty when the text has no such line; a line with
// fewer than four counters is left out.
using ProcessorTimes = std::map<std::string, ProcessorTicks>;
ProcessorTimes parse_processor_times(std::string_view proc_stat);

// <root>/proc/stat read now; empty when it cannot be read.
ProcessorTimes read_processor_times(const std::filesystem::path& root);

// Busy time from `earlier` to `later` in whole percent (0 to 100); absent when no tick passed or
// a counter went back (a processor taken offline and back starts again from zero).
std::optional<double> busy_percent(const ProcessorTicks& earlier, const ProcessorTicks& later);

// The desktop program runs the report every five seconds: the load it gives is over the time since
// the previous run on the same folder when that run is less than kLoadReadingKept old, so that it
// spans seconds rather than the few milliseconds of one run. Safe to use from several threads.
inline constexpr std::chrono::seconds kLoadReadingKept{60};

class ProcessorTimesMemory {
public:
    explicit ProcessorTimesMemory(std::chrono::steady_clock::duration keep = kLoadReadingKept) : keep_(keep) {}

    // The reading kept for `root` when it was taken less than `keep` before `now` (else absent),
    // keeping `reading` from `now` on in its place.
    std::optional<ProcessorTimes> exchange(const std::filesystem::path& root, std::chrono::steady_clock::time_point now,
                                           ProcessorTimes reading);

private:
    struct Entry {
        std::filesystem::path root;
        std::chrono::steady_clock::time_point taken_at;
        ProcessorTimes times;
    };
    std::chrono::steady_clock::duration keep_;
    std::mutex mutex_;
    std::optional<Entry> entry_;
};

// Fills the utilization of the report's logical processors ("0,N" for processor N): /proc/stat is
// read again now and compared with the older of the reading of the previous run kept in `memory`
// (see above) and `at_start`, read when this run began. A processor without two usable readings
// keeps its utilization absent.
void add_processor_load(const std::filesystem::path& root, const ProcessorTimes& at_start, ProcessorTimesMemory& memory,
                        std::chrono::steady_clock::time_point now, SystemReport& report);

// The same with the library's own memory and the steady clock.
void add_processor_load(const std::filesystem::path& root, const ProcessorTimes& at_start, SystemReport& report);

}  // namespace velarin::hal
