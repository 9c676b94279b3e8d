// The processor load of the Linux stand-in of the system report, from /proc/stat.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../../src/linux/report_load.hpp"  // internal to the library
#include "fixture_tree.hpp"
#include "velarin/hal/system_report_runner.hpp"

using namespace velarin::hal;

namespace {

std::vector<std::optional<double>> utilizations(const SystemReport& report) {
    std::vector<std::optional<double>> values;
    if (report.logical_processors) {
        for (const auto& processor : *report.logical_processors) values.push_back(processor.utilization_percent);
    }
    return values;
}

// The sample machine's counters, then the same machine a moment later: cpu0 busy a quarter of
// the time (user, system and softirq ticks; iowait counts as idle), cpu1 all the time, cpu2 not at
// all, and cpu3 taken offline and back, its counters started again from zero.
constexpr const char* kLater =
    "cpu  1843812 2218 611047 25918610 40241 0 12873 0 0 0\n"
    "cpu0 472028 561 158927 6452178 10849 0 9125 0 0 0\n"
    "cpu1 455974 540 151233 6494731 9711 0 1250 0 0 0\n"
    "cpu2 463108 559 150788 6484417 9929 0 1288 0 0 0\n"
    "cpu3 1200 3 400 52000 40 0 10 0 0 0\n"
    "intr 98735221 9 1344 0 0 0 0 0 0 1 27 0 0 4812 0 0 0\n";

TEST(LinuxReportLoad, UtilizationIsTheBusyShareOfEachProcessorSinceThePreviousRun) {
    FixtureTree tree;
    tree.copy_from(kSampleMachine);

    // Alone, a run on an unchanging tree sees no tick pass: no load rather than a made-up one.
    const auto first = run_system_report({.root = tree.root()});
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(utilizations(*first), (std::vector<std::optional<double>>(4, std::nullopt)));

    tree.write("proc/stat", kLater);
    const auto second = run_system_report({.root = tree.root()});
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(utilizations(*second), (std::vector<std::optional<double>>{25.0, 100.0, 0.0, std::nullopt}));

    // The next run compares with the later reading, in which nothing has moved since.
    const auto third = run_system_report({.root = tree.root()});
    ASSERT_TRUE(third) << third.error().message;
    EXPECT_EQ(utilizations(*third), (std::vector<std::optional<double>>(4, std::nullopt)));
}

// Runs may overlap: the reading kept by a run that ended after this one began is the newer one,
// and the load is taken over the longer span.
TEST(LinuxReportLoad, TheOlderOfTheKeptAndTheStartingReadingIsTheStart) {
    FixtureTree tree;
    tree.write("proc/stat", "cpu0 400 0 0 600 0 0 0\n");
    const std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    struct Case {
        const char* name;
        ProcessorTimes kept, at_start;
        std::optional<double> percent;
    };
    const Case cases[] = {
        {"kept reading newer", {{"0", {900, 550}}}, {{"0", {500, 400}}}, 60.0},  // over 500 ticks, 200 idle
        {"kept reading older", {{"0", {500, 400}}}, {{"0", {900, 550}}}, 60.0},
        {"kept reading past the counters", {{"0", {2000, 0}}}, {{"0", {900, 550}}}, 50.0},
        {"neither usable", {{"0", {2000, 0}}}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        ProcessorTimesMemory memory;
        memory.exchange(tree.root(), now, c.kept);
        SystemReport report;
        report.logical_processors =
            std::vector<LogicalProcessorInfo>{{"0,0", std::nullopt, std::nullopt, std::nullopt}};
        add_processor_load(tree.root(), c.at_start, memory, now + std::chrono::seconds(5), report);
        EXPECT_EQ((*report.logical_processors)[0].utilization_percent, c.percent) << c.name;
    }
}

TEST(LinuxReportLoad, ProcStatLinesAndBusyShares) {
    const ProcessorTimes times = parse_processor_times(
        "cpu  10 0 10 80 0 0 0 0 0 0\n"
        "cpu0 1 2 3 4 5 6 7 8 9 10\n"  // steal and guest time left out
        "cpu1 1 2 3\n"                 // too short: left out
        "cpu12 0 0 0 9\n"              // the oldest kernels give four counters
        "cpu13\t1 1 1 1 x 5\n"         // counting stops at a word that is no number
        "cpu14 1 1 1 1x 5\n"
        "cpufreq 1 2 3 4\n"
        "intr 1 2 3 4\n"
        "cpu15 100 0 0 300");  // no newline at the end
    EXPECT_EQ(times, (ProcessorTimes{{"0", {28, 9}}, {"12", {9, 9}}, {"13", {4, 1}}, {"15", {400, 300}}}));
    EXPECT_TRUE(parse_processor_times("").empty());

    struct Case {
        ProcessorTicks earlier, later;
        std::optional<double> percent;
    };
    const Case cases[] = {
        {{100, 50}, {400, 250}, 33.0},  // 100 busy of 300, in whole percent
        {{100, 50}, {400, 50}, 100.0},
        {{100, 50}, {400, 350}, 0.0},
        {{100, 50}, {100, 50}, std::nullopt},  // no tick passed
        {{100, 50}, {90, 60}, std::nullopt},   // counters went back
        {{100, 50}, {200, 40}, std::nullopt},
        {{100, 50}, {110, 70}, std::nullopt},  // more idle than elapsed: not a reading to trust
    };
    for (const Case& c : cases) {
        EXPECT_EQ(busy_percent(c.earlier, c.later), c.percent)
            << c.earlier.total << "/" << c.earlier.idle << " -> " << c.later.total << "/" << c.later.idle;
    }
}

TEST(LinuxReportLoad, ThePreviousReadingServesForAMinuteAndOnlyTheSameFolder) {
    ProcessorTimesMemory memory;
    const std::chrono::steady_clock::time_point t0{std::chrono::hours(3)};
    const auto reading = [](std::uint64_t total) { return ProcessorTimes{{"0", {total, 0}}}; };
    EXPECT_FALSE(memory.exchange("/", t0, reading(1)));
    EXPECT_EQ(memory.exchange("/", t0 + std::chrono::seconds(59), reading(2)), reading(1));
    EXPECT_FALSE(memory.exchange("/", t0 + std::chrono::seconds(119), reading(3)));  // a minute old
    EXPECT_FALSE(memory.exchange("/other", t0 + std::chrono::seconds(120), reading(4)));
    EXPECT_FALSE(memory.exchange("/other", t0 + std::chrono::seconds(100), reading(5)));  // clock went back
    EXPECT_EQ(memory.exchange("/other", t0 + std::chrono::seconds(101), reading(6)), reading(5));
}

}  // namespace
