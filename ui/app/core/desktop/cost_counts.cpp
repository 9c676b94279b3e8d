#include "velarin/ui/desktop/cost_counts.hpp"

#include <atomic>

#include "velarin/hal/read_costs.hpp"

namespace velarin::ui {
namespace {

struct Count {
    std::atomic<std::int64_t> ns{0};
    std::atomic<std::int64_t> times{0};

    void add(std::int64_t stretch) {
        ns.fetch_add(stretch, std::memory_order_relaxed);
        times.fetch_add(1, std::memory_order_relaxed);
    }
};

constexpr std::string_view kPartNames[] = {
#define VELARIN_COST_PART_NAME(part, name) name,
    VELARIN_COST_PARTS(VELARIN_COST_PART_NAME)
#undef VELARIN_COST_PART_NAME
};
constexpr std::size_t kParts = std::size(kPartNames);

constexpr std::string_view kSourceNames[kReadingSources] = {"energy",   "temperature", "processor",   "memory",
                                                            "graphics", "battery",     "power_status"};

std::atomic<bool> counting{false};
std::array<Count, kParts> parts;
std::array<Count, kReadingSources> reads;
std::array<Count, kReadingSources> file_reads;

void append(std::string& line, std::string_view name, std::string_view detail, const Count& count) {
    line += ' ';
    line += name;
    line += detail;
    line += '=';
    line += std::to_string(count.ns.load(std::memory_order_relaxed));
    line += '/';
    line += std::to_string(count.times.load(std::memory_order_relaxed));
}

}  // namespace

void CostCounts::start() {
    counting.store(true, std::memory_order_relaxed);
    hal::count_file_reads();
}

bool CostCounts::on() { return counting.load(std::memory_order_relaxed); }

void CostCounts::add(CostPart part, std::int64_t ns) { parts[static_cast<std::size_t>(part)].add(ns); }

void CostCounts::add_read(ReadingSource source, std::int64_t whole_ns, std::int64_t files_ns) {
    reads[source_index(source)].add(whole_ns);
    file_reads[source_index(source)].add(files_ns);
}

std::int64_t CostCounts::total(CostPart part) {
    return parts[static_cast<std::size_t>(part)].ns.load(std::memory_order_relaxed);
}

std::string CostCounts::line() {
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    std::string line = "coûts : " + std::to_string(now.count());
    for (std::size_t i = 0; i < kParts; ++i) append(line, kPartNames[i], "", parts[i]);
    for (std::size_t i = 0; i < kReadingSources; ++i) {
        append(line, "read.", kSourceNames[i], reads[i]);
        append(line, "files.", kSourceNames[i], file_reads[i]);
    }
    return line;
}

namespace {

std::int64_t read_clock(CostScope::Clock clock) {
    if (clock == CostScope::Clock::Processor) return hal::thread_processor_ns();
    return std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

CostScope::CostScope(CostPart part, Clock clock)
    : part_(part), clock_(clock), began_(CostCounts::on() ? read_clock(clock) : -1) {}

CostScope::~CostScope() {
    if (began_ >= 0) CostCounts::add(part_, read_clock(clock_) - began_);
}

}  // namespace velarin::ui
