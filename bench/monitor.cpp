// The live monitoring's recurring work: one monitoring tick on the sample ThinkPad (read the
// counters, advance the histories, build the cards, the per-core rows and the power card), the
// thermal chart and the CSV of a full eight-hour history, and one run of the Linux stand-in of
// the periodic system report.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "velarin/hal/platform_probe.hpp"
#include "velarin/hal/system_report_runner.hpp"
#include "velarin/ui/language.hpp"
#include "velarin/ui/monitor/cards.hpp"
#include "velarin/ui/monitor/histories.hpp"
#include "velarin/ui/monitor/thermal.hpp"

using namespace velarin;
using namespace velarin::ui;

namespace {

const std::filesystem::path kSample = std::filesystem::path(VELARIN_TESTDATA) / "machines" / "thinkpad-x260";
const std::vector<std::string> kCaptions = {"Intel Core i5-6300U", "16 Go DDR4", "Intel HD Graphics 520"};

// The sample machine's counters, moving a little at every read so that loads are computed and
// the curves are not flat. With `read_files` every read goes to the sample tree as the real
// probe goes to the system; without, the sample's first readings are given again from memory,
// which leaves the monitoring's own work.
class MovingSample final : public hal::SystemProbe {
public:
    explicit MovingSample(bool read_files) : read_files_(read_files) {}

    hal::HalResult<hal::MemoryStatus> memory_status() override { return read_files_ ? inner_.memory_status() : memory_; }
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
    hal::HalResult<hal::BatteryPower> battery_state() override { return read_files_ ? inner_.battery_state() : battery_; }
    hal::HalResult<hal::PowerStatus> power_status() override { return inner_.power_status(); }
    hal::HalResult<hal::SystemReport> run_system_report() override { return inner_.run_system_report(); }
    hal::HalResult<hal::KeyboardState> keyboard_read() override { return inner_.keyboard_read(); }
    hal::HalResult<hal::KeyboardState> keyboard_write(std::uint8_t level) override { return inner_.keyboard_write(level); }

private:
    bool read_files_;
    hal::LinuxProbe inner_{kSample};
    hal::HalResult<hal::MemoryStatus> memory_ = inner_.memory_status();
    hal::HalResult<std::vector<hal::CoreCounters>> cores_ = inner_.per_core_counters();
    hal::HalResult<double> gpu_ = inner_.gpu_utilisation();
    hal::HalResult<hal::BatteryPower> battery_ = inner_.battery_state();
    std::uint64_t tick_ = 1000;
};

// One monitoring timer tick, on histories that are already full.
void monitoring_tick(benchmark::State& state, bool read_files) {
    MovingSample probe(read_files);
    const auto& table = english_texts();
    MonitorHistories histories;
    for (int i = 0; i < 60; ++i) update_histories(histories, probe);
    for (auto _ : state) {
        update_histories(histories, probe);
        benchmark::DoNotOptimize(build_usage_cards(histories, table, kCaptions));
        benchmark::DoNotOptimize(core_load_rows(histories, table));
        benchmark::DoNotOptimize(build_power_card(histories, table));
    }
}
// With the sample tree's files read as the probe reads the system's.
void MonitoringTick(benchmark::State& state) { monitoring_tick(state, true); }
BENCHMARK(MonitoringTick)->Unit(benchmark::kMicrosecond);
// The monitoring's own part: the sample's readings from memory.
void MonitoringTickWork(benchmark::State& state) { monitoring_tick(state, false); }
BENCHMARK(MonitoringTickWork)->Unit(benchmark::kMicrosecond);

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

// The three cards of the Thermal page, as the status timer rebuilds them each second.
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
