// The live monitoring's recurring work: one monitoring tick on the sample ThinkPad and on a
// generated 256-processor machine (read the counters, advance the histories, build the cards,
// the per-core rows with the curves of those in view and the power card), the reading thread's
// readings of one second, the thermal chart and the CSV of a full eight-hour history, and one
// run of the Linux stand-in of the periodic system report. How often the whole program wakes,
// every thread counted, is bench/wake-ups.sh's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/hal/platform_probe.hpp"
#include "velarin/hal/system_report_runner.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/monitor/cards.hpp"
#include "velarin/ui/monitor/histories.hpp"
#include "velarin/ui/monitor/reading_threads.hpp"
#include "velarin/ui/monitor/thermal.hpp"

using namespace velarin;
using namespace velarin::ui;

namespace {

const std::filesystem::path kSample = std::filesystem::path(VELARIN_TESTDATA) / "machines" / "thinkpad-x260";
const std::vector<std::string> kSubtitles = {"Intel Core i5-6300U", "16 Go DDR4", "Intel HD Graphics 520"};

// The sample machine's counters, moving a little at every read so that loads are computed and
// the curves are not flat. With `read_files` every read goes to the sample tree as the real
// probe goes to the system; without, the sample's first readings are given again from memory,
// which leaves the monitoring's own work.
class MovingSample final : public hal::SystemProbe {
public:
    explicit MovingSample(bool read_files, const std::filesystem::path& root = kSample)
        : read_files_(read_files), inner_(root) {}

    hal::HalResult<hal::MemoryStatus> memory_status() override {
        return read_files_ ? inner_.memory_status() : memory_;
    }
    hal::HalResult<hal::CpuTimes> cpu_times() override {
        ++tick_;
        if (read_files_) (void)inner_.cpu_times();
        return hal::CpuTimes{tick_ * 3, tick_ * 7 + tick_ % 5, tick_ * 4};
    }
    hal::HalResult<std::vector<hal::CoreCounters>> per_core_counters() override {
        auto cores = read_files_ ? inner_.per_core_counters() : cores_;
        if (!cores) return cores;
        for (std::size_t i = 0; i < cores->size(); ++i) {
            auto& c = (*cores)[i];
            c.idle = tick_ * (2 + i);
            c.kernel = tick_ * (6 + i) + (tick_ + i) % 7;
            c.user = tick_ * 3;
        }
        return cores;
    }
    hal::HalResult<double> gpu_utilisation() override { return read_files_ ? inner_.gpu_utilisation() : gpu_; }
    hal::HalResult<hal::BatteryPower> battery_state() override {
        return read_files_ ? inner_.battery_state() : battery_;
    }
    hal::HalResult<hal::PowerStatus> power_status() override { return inner_.power_status(); }
    hal::HalResult<hal::SystemReport> run_system_report() override { return inner_.run_system_report(); }
    hal::HalResult<hal::KeyboardState> keyboard_read() override { return inner_.keyboard_read(); }
    hal::HalResult<hal::KeyboardState> keyboard_write(std::uint8_t level) override {
        return inner_.keyboard_write(level);
    }

private:
    bool read_files_;
    hal::LinuxProbe inner_;
    hal::HalResult<hal::MemoryStatus> memory_ = inner_.memory_status();
    hal::HalResult<std::vector<hal::CoreCounters>> cores_ = inner_.per_core_counters();
    hal::HalResult<double> gpu_ = inner_.gpu_utilisation();
    hal::HalResult<hal::BatteryPower> battery_ = inner_.battery_state();
    std::uint64_t tick_ = 1000;
};

// The sample machine with 256 logical processors: /proc/stat with 256 processor lines and an
// interrupt line as long as such a machine's, and a current clock for each processor. Made
// once, in a temporary folder removed at exit.
class ManyProcessors {
public:
    static constexpr int kProcessors = 256;

    ManyProcessors() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velarin-bench-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        std::filesystem::copy(kSample, root_, std::filesystem::copy_options::recursive);
        std::ofstream stat(root_ / "proc" / "stat", std::ios::trunc);
        stat << "cpu  471939072 567808 156422912 6635095040 10299136 0 3295488 0 0 0\n";
        for (int i = 0; i < kProcessors; ++i) {
            stat << "cpu" << i << " " << 1843512 + i * 17 << " 2218 611027 " << 25918340 + i * 31
                 << " 40231 0 12873 0 0 0\n";
            const auto folder = root_ / "sys" / "devices" / "system" / "cpu" / ("cpu" + std::to_string(i)) / "cpufreq";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "scaling_cur_freq") << 800000 + i * 9000 << "\n";
        }
        stat << "intr 98735221";
        for (int i = 0; i < 2000; ++i) stat << " " << (i % 7 == 0 ? 4812 * i : 0);
        stat << "\nctxt 187346220\nbtime 1765860812\nprocesses 91873\nprocs_running 2\nprocs_blocked 0\n";
    }
    ~ManyProcessors() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

const std::filesystem::path& many_processors() {
    static const ManyProcessors tree;
    return tree.root();
}

// The per-core rows that the Performance page has on screen in a window of usual height (with the
// row beyond each edge): their curves are drawn, the others' not.
constexpr CoreRowsInView kRowsInView{0, 24};

// One second of the monitoring, on histories that are already full, the Performance page on
// screen: the counters read (on the reading thread) and taken into the histories and cards (on
// the interface thread).
void monitoring_tick(benchmark::State& state, bool read_files, const std::filesystem::path& root = kSample) {
    MovingSample probe(read_files, root);
    const auto& table = english_texts();
    MonitorHistories histories;
    for (int i = 0; i < 60; ++i) update_histories(histories, read_counters(probe), ReadingNotes{}, table);
    for (auto _ : state) {
        update_histories(histories, read_counters(probe), ReadingNotes{}, table);
        benchmark::DoNotOptimize(build_usage_cards(histories, table, kSubtitles));
        benchmark::DoNotOptimize(core_load_rows(histories, table, kRowsInView));
        benchmark::DoNotOptimize(build_power_card(histories, table));
    }
}
// With the sample tree's files read as the probe reads the system's.
void MonitoringTick(benchmark::State& state) { monitoring_tick(state, true); }
BENCHMARK(MonitoringTick)->Unit(benchmark::kMicrosecond);
// The monitoring's own part: the sample's readings from memory.
void MonitoringTickWork(benchmark::State& state) { monitoring_tick(state, false); }
BENCHMARK(MonitoringTickWork)->Unit(benchmark::kMicrosecond);
// With the files of a 256-processor machine, and its own part without them.
void MonitoringTick256(benchmark::State& state) { monitoring_tick(state, true, many_processors()); }
BENCHMARK(MonitoringTick256)->Unit(benchmark::kMicrosecond);
void MonitoringTickWork256(benchmark::State& state) { monitoring_tick(state, false, many_processors()); }
BENCHMARK(MonitoringTickWork256)->Unit(benchmark::kMicrosecond);

// What the reading thread reads each second on the sample machine, the package power included
// (its counter does not move in the sample, so the reading is a refusal, made all the same),
// without the 400 ms wait of the power measurement: the work alone. The counters of the one-second
// histories are read there too.
void ReadingStep(benchmark::State& state) {
    struct NoWait final : hal::MeasureClock {
        std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
        void sleep_for(std::chrono::nanoseconds) override {}
    } no_wait;
    hal::LinuxProbe probe(kSample);
    hal::SysfsSensors sensors(kSample, no_wait);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sensors.read_cpu_temperature());
        benchmark::DoNotOptimize(sensors.read_package_power());
        benchmark::DoNotOptimize(read_counters(probe));
    }
}
BENCHMARK(ReadingStep)->Unit(benchmark::kMicrosecond);

ThermalHistory full_history() {
    ThermalHistory history;
    for (std::uint64_t s = 0; s < kThermalHistoryCapacity; ++s) {
        ThermalSample sample;
        sample.elapsed_s = s;
        sample.sample.temperature_c = 45.0 + static_cast<double>(s % 300) / 10.0;
        sample.sample.frequency_mhz = 1800.0 + static_cast<double>(s % 1000);
        if (s % 600 > 20) sample.sample.package_power_w = 3.0 + static_cast<double>(s % 170) / 10.0;
        append_thermal_sample(history, sample);
    }
    return history;
}

void ThermalChartFullHistory(benchmark::State& state) {
    const ThermalHistory history = full_history();
    for (auto _ : state) benchmark::DoNotOptimize(thermal_chart(history.samples, ThermalSeries::Temperature, 20));
}
BENCHMARK(ThermalChartFullHistory)->Unit(benchmark::kMicrosecond);

// The three cards of the Thermal page, as the beat rebuilds them each second.
void ThermalCardsFullHistory(benchmark::State& state) {
    const ThermalHistory history = full_history();
    const auto& table = english_texts();
    for (auto _ : state) benchmark::DoNotOptimize(build_thermal_cards(history, table));
}
BENCHMARK(ThermalCardsFullHistory)->Unit(benchmark::kMicrosecond);

void ThermalCsvFullHistory(benchmark::State& state) {
    const ThermalHistory history = full_history();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string csv = thermal_csv(history);
        bytes = csv.size();
        benchmark::DoNotOptimize(csv.data());
    }
    state.counters["csv_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ThermalCsvFullHistory)->Unit(benchmark::kMicrosecond);

// What a full history holds: the samples' storage and the record itself.
void ThermalHistoryMemory(benchmark::State& state) {
    for (auto _ : state) {
        const ThermalHistory history = full_history();
        state.counters["bytes"] = static_cast<double>(history.samples.storage_bytes() + sizeof(ThermalHistory));
        state.counters["samples_x_size"] = static_cast<double>(kThermalHistoryCapacity * sizeof(ThermalSample));
        state.counters["sample_size"] = static_cast<double>(sizeof(ThermalSample));
    }
}
BENCHMARK(ThermalHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// One periodic report run of the Linux stand-in, on the sample tree and on this machine (whose
// journal list is kept for a minute after the first run).
void ReportRunSample(benchmark::State& state) {
    hal::SystemReportOptions options;
    options.root = kSample;
    for (auto _ : state) benchmark::DoNotOptimize(hal::run_system_report(options));
}
BENCHMARK(ReportRunSample)->Unit(benchmark::kMillisecond);

void ReportRunThisMachine(benchmark::State& state) {
    benchmark::DoNotOptimize(hal::run_system_report({}));
    for (auto _ : state) benchmark::DoNotOptimize(hal::run_system_report({}));
}
BENCHMARK(ReportRunThisMachine)->Unit(benchmark::kMillisecond);

}  // namespace
