// The Linux stand-in of the system report on the sample ThinkPad X260 tree.
#include "velarin/hal/system_report_runner.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../src/linux/report_events.hpp"  // the journal reader is internal to the library
#include "../temp_folder.hpp"
#include "fixture_tree.hpp"

using namespace velarin::hal;
namespace fs = std::filesystem;

namespace {

const fs::path kSample = fs::path(VELARIN_TESTDATA) / "machines/thinkpad-x260";

TEST(LinuxSystemReport, SampleMachineFillsEverySection) {
    const auto report = run_system_report({.root = kSample});
    ASSERT_TRUE(report) << report.error().message;

    EXPECT_EQ(report->cpu, (CpuInfo{"Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz", 2, 4, 2400}));
    ASSERT_TRUE(report->logical_processors);
    ASSERT_EQ(report->logical_processors->size(), 4u);
    EXPECT_EQ((*report->logical_processors)[3].name, "0,3");
    EXPECT_TRUE((*report->logical_processors)[0].frequency_mhz);

    EXPECT_EQ(report->power_plan, "Balanced");

    // 45.05 °C rounds to the even 45.0; neither zone is named after the processor, so both count.
    const std::vector<ThermalZone> zones = {{"acpitz", 45.0}, {"x86_pkg_temp", 51.0}};
    EXPECT_EQ(report->thermal_zones, zones);
    ASSERT_TRUE(report->processor_temperatures);
    EXPECT_EQ(report->processor_temperatures->size(), 2u);

    EXPECT_EQ(report->battery, (BatteryHealth{23200, 21440, 212}));
    ASSERT_TRUE(report->battery_status);
    EXPECT_EQ(report->battery_status->discharging, true);
    EXPECT_EQ(report->battery_status->charging, false);
    EXPECT_EQ(report->battery_status->discharge_rate_mw, 6840u);
    EXPECT_FALSE(report->battery_status->charge_rate_mw);

    ASSERT_TRUE(report->devices);
    EXPECT_EQ(report->devices->total, 6u);
    EXPECT_TRUE(report->devices->problems.empty());

    ASSERT_TRUE(report->memory);
    ASSERT_FALSE(report->memory->empty());
    const MemoryModule& module = report->memory->front();
    EXPECT_EQ(module.manufacturer, "Samsung");
    EXPECT_EQ(module.part_number, "M471A1K43BB1-CRC");
    EXPECT_EQ(module.capacity_bytes, 8589934592u);
    EXPECT_EQ(module.speed_mhz, 2133u);
    EXPECT_EQ(module.memory_type, "DDR4");

    ASSERT_TRUE(report->gpus);
    EXPECT_EQ(*report->gpus, (std::vector<GpuInfo>{{"Intel i915 (8086:1916)", std::nullopt}}));

    ASSERT_TRUE(report->disks);
    ASSERT_EQ(report->disks->size(), 1u);  // the loop device is not a disk
    const Disk& disk = report->disks->front();
    EXPECT_EQ(disk.model, "SAMSUNG MZ7LN256");
    EXPECT_EQ(disk.size_bytes, 500118192ull * 512);
    EXPECT_EQ(disk.media, "SSD");
    EXPECT_EQ(disk.wear_reason, "usure non publiée par ce disque");
    EXPECT_EQ(disk.temperature_reason, "température non publiée par ce disque");

    EXPECT_EQ(report->baseboard, (Baseboard{"LENOVO", "20F6CTO1WW"}));
    // The recent errors come from a systemd journal, which the sample tree does not hold.
    EXPECT_FALSE(report->events);
}

TEST(LinuxSystemReport, EmptyRootGivesOnlyTheAlwaysWrittenSection) {
    const fs::path empty = velarin::hal::testing::make_temp_folder("velarin-empty-root");
    const auto report = run_system_report({.root = empty});
    fs::remove_all(empty);
    ASSERT_TRUE(report);
    SystemReport expected;
    expected.gpus.emplace();
    EXPECT_EQ(*report, expected);
}

TEST(LinuxSystemReport, AFolderThatCannotBeExaminedLeavesOnlyItsSectionOut) {
    // A folder replaced by a link to itself: examining it fails with a loop of links.
    struct Case {
        const char* folder;
        bool (*left_out)(const SystemReport&);
    };
    const Case cases[] = {
        {"sys/class/thermal", [](const SystemReport& r) { return !r.thermal_zones && !r.processor_temperatures; }},
        {"sys/block", [](const SystemReport& r) { return !r.disks; }},
        {"sys/bus", [](const SystemReport& r) { return !r.devices; }},
        {"sys/class/power_supply", [](const SystemReport& r) { return !r.battery && !r.battery_status; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        FixtureTree tree;
        tree.copy_from(kSample);
        const fs::path folder = tree.root() / c.folder;
        fs::remove_all(folder);
        fs::create_symlink(folder.filename(), folder);
        const auto report = run_system_report({.root = tree.root()});
        ASSERT_TRUE(report) << report.error().message;
        EXPECT_TRUE(c.left_out(*report));
        EXPECT_TRUE(report->cpu);  // the other sections are there
        EXPECT_TRUE(report->memory);
        EXPECT_TRUE(report->gpus);
    }
}

TEST(LinuxSystemReport, AJournalFolderThatCannotBeExaminedGivesNoEvents) {
    FixtureTree tree;
    const fs::path journal = tree.root() / "var/log/journal";
    fs::create_directories(journal.parent_path());
    fs::create_symlink("journal", journal);
    EXPECT_FALSE(read_system_events(tree.root(), std::chrono::seconds(5)));
}

TEST(LinuxSystemReport, JournalLinesBecomeSystemEvents) {
    std::string lines;
    lines +=
        R"({"__REALTIME_TIMESTAMP":"1765900000000000","SYSLOG_IDENTIFIER":"kernel","MESSAGE":"ACPI Error: AE_NOT_FOUND\nsecond line","PRIORITY":"3"})"
        "\n";
    lines += R"({"__REALTIME_TIMESTAMP":"1765800000000000","_COMM":"systemd","MESSAGE":[104,105,255],"PRIORITY":"2"})"
             "\n";
    lines += "not json\n";
    for (int i = 0; i < 20; ++i)
        lines += R"({"MESSAGE":""})"
                 "\n";

    const SystemEvents events = parse_journal_lines(lines);
    EXPECT_EQ(events.week_count, 22u);
    ASSERT_EQ(events.recent.size(), 15u);
    EXPECT_EQ(events.recent[0].provider, "kernel");
    EXPECT_EQ(events.recent[0].message, "ACPI Error: AE_NOT_FOUND");
    EXPECT_EQ(events.recent[0].time.size(), 16u);  // yyyy-MM-dd HH:mm in local time
    EXPECT_EQ(events.recent[0].id, 0u);
    EXPECT_EQ(events.recent[1].provider, "systemd");
    EXPECT_EQ(events.recent[1].message, "hi\xEF\xBF\xBD");
    EXPECT_EQ(parse_journal_lines(""), SystemEvents{});
}

// Lines nested deeper than the other JSON readers accept are passed over unparsed, as a line that
// is not JSON is; brackets inside strings do not count.
TEST(LinuxSystemReport, JournalLinesNestedTooDeepAreNotEntries) {
    const auto nested = [](std::size_t depth) {
        return R"({"MESSAGE":"deep","X":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}\n";
    };
    std::string lines = std::string(3u << 20, '[') + "\n";
    lines += nested(128);
    lines += nested(129);
    lines += R"({"MESSAGE":")" + std::string(1000, '[') + R"(\"{"})" + "\n";
    const SystemEvents events = parse_journal_lines(lines);
    EXPECT_EQ(events.week_count, 2u);
    ASSERT_EQ(events.recent.size(), 2u);
    EXPECT_EQ(events.recent[0].message, "deep");
    EXPECT_EQ(events.recent[1].message, std::string(1000, '[') + "\"{");
}

// A journal line is one object: a 16 MB line of two million small objects, flat or inside an
// object, is passed over before it is parsed, and the lines around it are read.
TEST(LinuxSystemReport, JournalLinesLongerThanAnEntryAreNotEntries) {
    std::string small_objects;
    small_objects.reserve(16u << 20);
    for (int i = 0; i < 2'000'000; ++i) small_objects += i == 0 ? "{\"a\":1}" : ",{\"a\":1}";
    std::string lines = R"({"MESSAGE":"before"})"
                        "\n";
    lines += "[" + small_objects + "]\n";
    lines += R"({"MESSAGE":"huge","X":[)" + small_objects + "]}\n";
    lines += R"({"MESSAGE":")" + std::string(4000, 'x') + "\"}\n";  // as long as journalctl writes a field
    lines += R"(  {"MESSAGE":"after"})"
             "\r\n";
    const SystemEvents events = parse_journal_lines(lines);
    EXPECT_EQ(events.week_count, 3u);
    ASSERT_EQ(events.recent.size(), 3u);
    EXPECT_EQ(events.recent[0].message, "before");
    EXPECT_EQ(events.recent[1].message, std::string(4000, 'x'));
    EXPECT_EQ(events.recent[2].message, "after");
}

TEST(LinuxSystemReport, TheJournalIsReadAgainOnlyAfterAMinuteOrForAnotherFolder) {
    SystemEventsCache cache;
    int reads = 0;
    const auto read = [&] {
        ++reads;
        SystemEvents events;
        events.week_count = static_cast<std::uint32_t>(reads);
        return std::optional<SystemEvents>(events);
    };
    const std::chrono::steady_clock::time_point t0{std::chrono::hours(5)};
    EXPECT_EQ(cache.get("/", t0, read)->week_count, 1u);
    EXPECT_EQ(cache.get("/", t0 + std::chrono::seconds(59), read)->week_count, 1u);  // kept
    EXPECT_EQ(cache.get("/", t0 + std::chrono::seconds(60), read)->week_count, 2u);  // a minute old: read again
    EXPECT_EQ(cache.get("/other", t0 + std::chrono::seconds(61), read)->week_count, 3u);
    EXPECT_EQ(cache.get("/other", t0 + std::chrono::seconds(50), read)->week_count, 4u);  // clock went back
    EXPECT_EQ(reads, 4);

    // A journal that could not be read is not asked again within the minute either.
    SystemEventsCache missing;
    int attempts = 0;
    const auto fail = [&] {
        ++attempts;
        return std::optional<SystemEvents>();
    };
    EXPECT_FALSE(missing.get("/", t0, fail));
    EXPECT_FALSE(missing.get("/", t0 + std::chrono::seconds(30), fail));
    EXPECT_EQ(attempts, 1);
}

}  // namespace
