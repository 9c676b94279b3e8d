#include "velarin/ui/monitor/histories.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fakes.hpp"

namespace velarin::ui {
namespace {

using testing::ScriptedProbe;
using testing::unavailable;

hal::CoreCounters core(std::uint64_t idle, std::uint64_t kernel, std::uint64_t user,
                       std::optional<std::uint32_t> mhz = {}) {
    return {mhz, idle, kernel, user};
}

TEST(IntervalLoad, ComputesBusyShareAndRefusesWhatCannotBeALoad) {
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        std::optional<hal::CpuTimes> previous;
        hal::CpuTimes now;
        std::optional<double> load;
    } cases[] = {
        {"first reading", std::nullopt, {10, 20, 30}, std::nullopt},
        {"quarter busy", hal::CpuTimes{0, 0, 0}, {300, 300, 100}, 25.0},
        {"kernel backwards", hal::CpuTimes{0, 500, 0}, {100, 400, 100}, std::nullopt},
        {"idle backwards", hal::CpuTimes{50, 0, 0}, {40, 100, 100}, std::nullopt},
        {"user backwards", hal::CpuTimes{0, 0, 50}, {0, 100, 40}, std::nullopt},
        {"no time passed", hal::CpuTimes{7, 8, 9}, {7, 8, 9}, std::nullopt},
        {"idle beyond total", hal::CpuTimes{0, 0, 0}, {500, 100, 100}, 0.0},
        {"all busy", hal::CpuTimes{0, 0, 0}, {0, 100, 100}, 100.0},
        {"deltas summing past 64 bits", hal::CpuTimes{0, 0, 0}, {0, kMax, kMax}, 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(interval_load(c.previous, c.now), c.load);
    }
}

// One second's readings of every counter source, as a reading step takes them, added to `h`.
void update_from_probe(MonitorHistories& h, ScriptedProbe& probe) {
    update_histories(h, read_counters(probe), ReadingNotes{}, english_texts());
}

TEST(UpdateHistories, FirstCallHasNoProcessorLoadAndTheSecondHasOne) {
    ScriptedProbe probe;
    probe.times = {hal::CpuTimes{100, 200, 100}, hal::CpuTimes{150, 300, 200}};
    probe.cores = {std::vector{core(0, 0, 0, 2400), core(0, 0, 0)},
                   std::vector{core(50, 100, 100, 2600), core(100, 100, 0)}};
    probe.memory = {hal::MemoryStatus{1000, 250}};
    probe.gpu = {12.5};
    probe.battery = {hal::BatteryPower{7.5, 80, 120, false}};
    MonitorHistories h;

    update_from_probe(h, probe);
    EXPECT_EQ(h.cpu_load, ReadingHistory{std::nullopt});
    EXPECT_EQ(h.memory_used, ReadingHistory{75.0});
    EXPECT_EQ(h.gpu_load, ReadingHistory{12.5});
    EXPECT_EQ(h.battery_watts, ReadingHistory{7.5});
    ASSERT_EQ(h.cores.size(), 2u);
    EXPECT_EQ(h.cores[0].load, ReadingHistory{std::nullopt});
    EXPECT_EQ(h.cores[0].mhz, 2400u);
    EXPECT_EQ(h.cores[1].mhz, std::nullopt);

    update_from_probe(h, probe);
    EXPECT_EQ(h.cpu_load.back(), 75.0);  // 200 of 200 elapsed, 50 idle
    EXPECT_EQ(h.cores[0].load.back(), 75.0);
    EXPECT_EQ(h.cores[1].load.back(), 0.0);
    EXPECT_EQ(h.cores[0].mhz, 2600u);
}

// A source that gave nothing this second (late) leaves its entry absent, and why, until it answers
// again; seconds whose readings never came leave every history an absent entry and every source
// overdue.
TEST(UpdateHistories, ALateSourceLeavesItsEntryAbsentWithItsNote) {
    const TextTable& table = english_texts();
    MonitorHistories h;
    CounterReadings readings;
    readings.processor = ProcessorCounters{hal::CpuTimes{100, 200, 100}, std::vector{core(0, 0, 0, 2400)}};
    readings.memory = hal::MemoryStatus{1000, 250};
    readings.power_status = hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Present, 90};
    ReadingNotes notes;
    notes.of(ReadingSource::Graphics).slow_ms = 1500;
    notes.of(ReadingSource::Battery).overdue_s = 4;
    update_histories(h, readings, notes, table);
    EXPECT_EQ(h.memory_used, ReadingHistory{75.0});
    EXPECT_EQ(h.gpu_load, ReadingHistory{std::nullopt});
    EXPECT_EQ(h.late_note(ReadingSource::Graphics), "slow reading (1500 ms)");
    EXPECT_EQ(h.late_note(ReadingSource::Battery), "no reading for 4 s");
    EXPECT_EQ(h.late_note(ReadingSource::Memory), std::nullopt);
    EXPECT_EQ(h.power_status->percent, 90);

    readings.memory.reset();
    readings.graphics = 12.5;
    readings.power_status.reset();
    ReadingNotes memory_late;
    memory_late.of(ReadingSource::Memory).overdue_s = 1;
    memory_late.of(ReadingSource::PowerStatus).overdue_s = 1;
    update_histories(h, readings, memory_late, table);
    EXPECT_EQ(h.memory_used, (ReadingHistory{75.0, std::nullopt}));
    EXPECT_EQ(h.memory, std::nullopt);
    EXPECT_EQ(h.late_note(ReadingSource::Memory), "no reading for 1 s");
    EXPECT_EQ(h.late_note(ReadingSource::Graphics), std::nullopt) << "it answered";
    EXPECT_EQ(h.gpu_load.back(), 12.5);
    EXPECT_EQ(h.power_status, std::nullopt);

    record_missing(h, 3, 5, table);
    EXPECT_EQ(h.gpu_load, (ReadingHistory{std::nullopt, 12.5, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(h.cores[0].load.size(), 5u);
    for (std::size_t i = 0; i < kReadingSources; ++i) {
        if (i == source_index(ReadingSource::EnergyCounter) || i == source_index(ReadingSource::Temperature)) continue;
        EXPECT_EQ(h.late_notes[i], "no reading for 5 s") << i;
    }
    EXPECT_EQ(h.previous_times, (hal::CpuTimes{100, 200, 100})) << "the baseline kept across the stall";
}

TEST(UpdateHistories, ABackwardsCounterGivesOneAbsentSecondThenCountsFromTheNewBaseline) {
    ScriptedProbe probe;
    probe.times = {hal::CpuTimes{0, 1000, 0}, hal::CpuTimes{0, 900, 100}, hal::CpuTimes{50, 1000, 100}};
    MonitorHistories h;
    for (int i = 0; i < 3; ++i) update_from_probe(h, probe);
    EXPECT_EQ(h.cpu_load, (ReadingHistory{std::nullopt, std::nullopt, 50.0}));
}

TEST(UpdateHistories, FailuresAppendAbsentEntriesSoEveryHistoryAdvancesTogether) {
    ScriptedProbe probe;
    probe.times = {hal::CpuTimes{0, 0, 0}, std::unexpected(unavailable())};
    probe.cores = {std::vector{core(0, 0, 0, 1800)}, std::unexpected(unavailable())};
    probe.memory = {hal::MemoryStatus{1000, 500}, std::unexpected(unavailable())};
    probe.gpu = {std::numeric_limits<double>::quiet_NaN()};
    probe.battery = {hal::BatteryPower{5.0, {}, {}, true}, std::unexpected(unavailable())};
    MonitorHistories h;
    update_from_probe(h, probe);
    update_from_probe(h, probe);
    EXPECT_EQ(h.cpu_load.size(), 2u);
    EXPECT_EQ(h.gpu_load, (ReadingHistory{std::nullopt, std::nullopt}));  // a NaN is no reading
    EXPECT_EQ(h.memory_used.back(), std::nullopt);
    EXPECT_EQ(h.memory, std::nullopt);
    EXPECT_EQ(h.battery_watts, (ReadingHistory{5.0, std::nullopt}));
    EXPECT_EQ(h.battery, std::nullopt);
    ASSERT_EQ(h.cores.size(), 1u);
    EXPECT_EQ(h.cores[0].load.size(), 2u);
    EXPECT_EQ(h.cores[0].mhz, std::nullopt);
    EXPECT_EQ(h.previous_times, (hal::CpuTimes{0, 0, 0}));  // kept across the failure
    EXPECT_EQ(h.cores[0].previous, (hal::CpuTimes{0, 0, 0}));
}

TEST(UpdateHistories, ZeroTotalMemoryIsAnAbsentEntryButAValidStatus) {
    ScriptedProbe probe;
    probe.memory = {hal::MemoryStatus{0, 0}};
    MonitorHistories h;
    update_from_probe(h, probe);
    EXPECT_EQ(h.memory_used, ReadingHistory{std::nullopt});
    EXPECT_EQ(h.memory, (hal::MemoryStatus{0, 0}));
}

TEST(UpdateHistories, KeepsTheLastSixtySeconds) {
    ScriptedProbe probe;
    MonitorHistories h;
    for (int i = 0; i < 61; ++i) {
        probe.gpu = {static_cast<double>(i)};
        update_from_probe(h, probe);
    }
    ASSERT_EQ(h.gpu_load.size(), 60u);
    EXPECT_EQ(h.gpu_load.front(), 1.0);
    EXPECT_EQ(h.gpu_load.back(), 60.0);
    EXPECT_EQ(h.cpu_load.size(), 60u);
}

TEST(UpdateHistories, AChangedProcessorCountRestartsEveryCoreHistory) {
    ScriptedProbe probe;
    probe.cores = {std::vector<hal::CoreCounters>(4, core(0, 0, 0)), std::vector<hal::CoreCounters>(4, core(10, 20, 0)),
                   std::vector<hal::CoreCounters>(8, core(20, 40, 0))};
    MonitorHistories h;
    for (int i = 0; i < 3; ++i) update_from_probe(h, probe);
    ASSERT_EQ(h.cores.size(), 8u);
    for (const auto& c : h.cores) EXPECT_EQ(c.load, ReadingHistory{std::nullopt});
}

TEST(MakeMonitorHistories, SizesTheCoresFromTheReportUnlessTheCountIsAbsurd) {
    hal::SystemReport report;
    EXPECT_TRUE(make_monitor_histories(report).cores.empty());
    report.cpu = hal::CpuInfo{"x", 2, 4, 2400};
    EXPECT_EQ(make_monitor_histories(report).cores.size(), 4u);
    report.cpu->threads = 1024;
    EXPECT_EQ(make_monitor_histories(report).cores.size(), 1024u);
    report.cpu->threads = 4'000'000'000u;
    EXPECT_TRUE(make_monitor_histories(report).cores.empty());
}

TEST(LatestReadings, TakesOnlyTheNewestEntries) {
    MonitorHistories h;
    EXPECT_EQ(latest_readings(h), LatestReadings{});
    h.cpu_load = {10.0, 20.0};
    h.memory_used = {55.0};
    h.battery_watts = {8.0, std::nullopt};
    EXPECT_EQ(latest_readings(h), (LatestReadings{20.0, 55.0, std::nullopt, std::nullopt}));
}

TEST(BusiestCore, PicksTheGreatestNewestLoadAndTheLastAmongEquals) {
    MonitorHistories h;
    h.cores.resize(4);
    EXPECT_EQ(busiest_core(h), std::nullopt);
    h.cores[0].load = {40.0};
    h.cores[1].load = {75.5};
    h.cores[2].load = {75.5};
    h.cores[3].load = {99.0, std::nullopt};
    EXPECT_EQ(busiest_core(h), (BusiestCore{2, 75.5}));
}

}  // namespace
}  // namespace velarin::ui
