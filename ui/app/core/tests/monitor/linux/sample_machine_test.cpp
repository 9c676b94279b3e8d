// The monitoring on the sample ThinkPad's /proc and /sys tree: the Linux stand-ins feed the
// threads, the histories and the cards as the Windows interfaces do on the real machine.
#include <gtest/gtest.h>

#include "../fakes.hpp"
#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/hal/platform_probe.hpp"
#include "velarin/ui/monitor/cards.hpp"
#include "velarin/ui/monitor/runtime.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kSample = std::filesystem::path(VELARIN_TESTDATA) / "machines" / "thinkpad-x260";

// The sysfs sensors, timing their readings on the workers' clock. One set for each reading, as
// they may be read on two threads at once.
struct SampleSensors final : ProcessorSensors {
    struct WorkerMeasure final : hal::MeasureClock {
        std::shared_ptr<WorkerClock> clock;
        std::chrono::nanoseconds slept{0};
        std::chrono::steady_clock::time_point now() override {
            return (clock ? clock->now() : std::chrono::steady_clock::time_point{}) + slept;
        }
        void sleep_for(std::chrono::nanoseconds duration) override { slept += duration; }
    };
    explicit SampleSensors(std::shared_ptr<WorkerClock> clock = nullptr) { measure.clock = std::move(clock); }
    WorkerMeasure measure;
    hal::SysfsSensors temperature{kSample, measure};
    hal::SysfsSensors power{kSample, measure};
    hal::HalResult<double> read_cpu_temperature() override { return temperature.read_cpu_temperature(); }
    hal::HalResult<hal::EnergyReading> begin_power_measurement() override { return power.begin_power_measurement(); }
    hal::HalResult<double> finish_power_measurement(const hal::EnergyReading& first) override {
        return power.finish_power_measurement(first);
    }
};

TEST(SampleMachine, TheReadingThreadReadsTheSensorsCoresAndReport) {
    auto clock = std::make_shared<testing::DrivenClock>();
    MonitorSources sources{std::make_shared<hal::LinuxProbe>(kSample),
                           std::make_shared<hal::LinuxProbe>(kSample),
                           std::make_shared<SampleSensors>(clock),
                           {},
                           clock};
    ThermalHistory history;
    history.start = clock->now();
    MonitorRuntime runtime(std::move(sources), history.start);
    ASSERT_TRUE(runtime.start_report_and_readings());
    ASSERT_TRUE(clock->await_waits(2));  // the report thread's, and the first measurement's wait
    clock->advance(1s);
    ASSERT_TRUE(clock->await_waits(4));  // the next step awaited, then second 1's measurement
    clock->advance(400ms);
    ASSERT_TRUE(clock->await_waits(5));  // second 1 sent, the next step awaited
    const auto taken = runtime.take_seconds();
    ASSERT_EQ(taken.size(), 2u);
    const SecondReadings& second = taken[1];
    const MonitorSample& sample = second.thermal.sample;

    SampleSensors direct;
    EXPECT_EQ(sample.temperature_c, *direct.read_cpu_temperature());
    double mhz = 0;
    int cores = 0;
    const auto counters = hal::LinuxProbe(kSample).per_core_counters();
    ASSERT_TRUE(counters);
    for (const auto& core : *counters) {
        if (!core.mhz) continue;
        mhz += *core.mhz;
        ++cores;
    }
    ASSERT_GT(cores, 0);
    EXPECT_EQ(sample.frequency_mhz, mhz / cores);
    EXPECT_TRUE(sample.performance_percent.has_value());  // from the report's processors
    // The fixture's energy counter does not move during the measurement.
    EXPECT_EQ(sample.package_power_w, std::nullopt);
    EXPECT_EQ(second.notes.power, hal::HalError::invalid_data("compteur d'énergie figé entre deux lectures"));
    // Every counter source answered.
    const CounterReadings& sent = second.counters;
    ASSERT_TRUE(sent.processor && sent.memory && sent.battery && sent.power_status);
    EXPECT_TRUE(sent.processor->times);
    EXPECT_TRUE(*sent.memory);
    EXPECT_EQ(second.notes.late, (std::array<Lateness, kReadingSources>{}));
    runtime.stop();
}

TEST(SampleMachine, OneMonitoringPassFillsTheCardsAndCoreRows) {
    hal::LinuxProbe probe(kSample);
    auto report = probe.run_system_report();
    ASSERT_TRUE(report);
    MonitorHistories histories = make_monitor_histories(*report);
    for (int second = 0; second < 2; ++second) {
        update_histories(histories, read_counters(probe), ReadingNotes{}, english_texts());
    }
    const auto& en = english_texts();
    const auto cards = build_usage_cards(histories, en, std::vector<std::string>{"cpu", "ram", "gpu"});
    EXPECT_EQ(cards[1].footnote.find("GiB"), 4u);  // "N.N GiB / …"
    const auto rows = core_load_rows(histories, en);
    ASSERT_EQ(rows.size(), histories.cores.size());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].frequency, "2.40 GHz");
}

}  // namespace
}  // namespace velarin::ui
