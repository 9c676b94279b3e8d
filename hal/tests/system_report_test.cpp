#include "velarin/hal/system_report.hpp"

#include <gtest/gtest.h>

namespace {

using namespace velarin::hal;

// One line as the script prints it: keys in the script's order, absent values as null.
constexpr const char* kFullReport =
    R"({"cpu":{"name":"Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz","cores":2,"threads":4,"max_mhz":2501},)"
    R"("logical_processors":[{"name":"0,0","utilization_percent":12.5,"frequency_mhz":2400,"performance_percent":null},)"
    R"({"name":"0,1","utilization_percent":null,"frequency_mhz":null,"performance_percent":96.1}],)"
    R"("power_plan":"Équilibré",)"
    R"("thermal_zones":[{"name":"ACPI\\ThermalZone\\THM0_0","celsius":45},{"name":"CPUZ","celsius":51.2}],)"
    R"("processor_temperatures":[{"name":"CPUZ","celsius":51.2}],)"
    R"("battery":{"design_mwh":23200,"full_mwh":20100,"cycles":null},)"
    R"("battery_status":{"power_online":true,"charging":false,"discharging":false,"discharge_rate_mw":null,"charge_rate_mw":null},)"
    R"("devices":{"total":142,"problems":[{"name":"Unknown device","code":28}]},)"
    R"("events":{"week_count":40,"recent":[{"time":"2026-12-15 09:12","provider":"Microsoft-Windows-Kernel-Power","id":41,"message":""}]},)"
    R"("memory":[{"manufacturer":"Samsung","part_number":"M471A1K43BB0-CPB","capacity_bytes":8589934592,"speed_mhz":2133,"configured_mhz":null,"memory_type":"DDR4"}],)"
    R"("gpus":[{"name":"Intel(R) HD Graphics 520","vram_bytes":null}],)"
    R"("disks":[{"model":"SAMSUNG MZ7LN256","size_bytes":256060514304,"media":"SSD","wear_percent":0,"temperature_celsius":-5,"wear_reason":null,"temperature_reason":null}],)"
    R"("baseboard":{"manufacturer":"LENOVO","product":"20F6CTO1WW"}})";

TEST(SystemReport, ReadsEverySectionOfTheScriptOutput) {
    const auto report = parse_system_report(std::string(kFullReport) + "\r\n");
    ASSERT_TRUE(report) << report.error().message;
    ASSERT_TRUE(report->cpu);
    EXPECT_EQ(report->cpu->max_mhz, 2501u);
    ASSERT_EQ(report->logical_processors->size(), 2u);
    EXPECT_EQ((*report->logical_processors)[0].frequency_mhz, 2400u);
    EXPECT_FALSE((*report->logical_processors)[0].performance_percent);
    EXPECT_EQ(*report->power_plan, "Équilibré");
    EXPECT_EQ((*report->thermal_zones)[0].name, "ACPI\\ThermalZone\\THM0_0");
    EXPECT_EQ((*report->thermal_zones)[0].celsius, 45.0);  // an integer where f64 is expected
    EXPECT_EQ(report->processor_temperatures->size(), 1u);
    EXPECT_FALSE(report->battery->cycles);
    EXPECT_EQ(report->battery_status->power_online, true);
    EXPECT_EQ(report->devices->problems[0].code, 28u);
    EXPECT_EQ(report->events->week_count, 40u);
    EXPECT_EQ((*report->memory)[0].memory_type, "DDR4");
    EXPECT_FALSE((*report->gpus)[0].vram_bytes);
    EXPECT_EQ((*report->disks)[0].wear_percent, 0u);
    EXPECT_EQ((*report->disks)[0].temperature_celsius, -5);
    EXPECT_EQ(report->baseboard->product, "20F6CTO1WW");
}

TEST(SystemReport, SectionsAreOptional) {
    EXPECT_EQ(*parse_system_report("{}\n"), SystemReport{});
    EXPECT_EQ(*parse_system_report(R"({"cpu":null,"battery":null})"), SystemReport{});

    const auto battery = parse_system_report(R"({"battery":{}})");
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->battery, BatteryHealth{});

    const auto gpus = parse_system_report(R"({"gpus":[{"name":"Intel"}],"unknown":{"x":[1,"y"]}})");
    ASSERT_TRUE(gpus);
    ASSERT_EQ(gpus->gpus->size(), 1u);
    EXPECT_FALSE((*gpus->gpus)[0].vram_bytes);
    EXPECT_TRUE(parse_system_report(R"({"gpus":[]})")->gpus->empty());

    // Unicode white space around the text is trimmed before reading.
    EXPECT_TRUE(parse_system_report("\xC2\xA0{}\xE3\x80\x80"));
}

TEST(SystemReport, BadReportsAreRefusedWithThePosition) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"", "rapport système : EOF while parsing a value at line 1 column 0"},
        {"null", "rapport système : invalid type: null, expected struct SystemReport at line 1 column 4"},
        {R"({"cpu":{"name":"x","cores":2,"threads":4,"max_mhz":1})",
         "rapport système : EOF while parsing an object at line 1 column 53"},
        {R"({"devices":{"total":3}})", "rapport système : missing field `problems` at line 1 column 22"},
        {R"({"gpus":{"name":"Intel"}})",
         "rapport système : invalid type: map, expected a sequence at line 1 column 24"},
        {R"({"cpu":{"name":"x","cores":4.0,"threads":4,"max_mhz":1}})",
         "rapport système : invalid type: floating point `4.0`, expected u32 at line 1 column 30"},
        {R"({"cpu":{"name":"x","cores":-1,"threads":4,"max_mhz":1}})",
         "rapport système : invalid value: integer `-1`, expected u32 at line 1 column 29"},
        {R"({"disks":[{"model":"x","size_bytes":1,"wear_percent":-5}]})",
         "rapport système : invalid value: integer `-5`, expected u32 at line 1 column 55"},
        {R"({"power_plan":"a","power_plan":"b"})",
         "rapport système : duplicate field `power_plan` at line 1 column 30"},
        {R"({"cpu":["x",2,4]})",
         "rapport système : invalid length 3, expected struct CpuInfo with 4 elements at line 1 column 16"},
        {R"({"baseboard":"LENOVO"})",
         "rapport système : invalid type: string \"LENOVO\", expected struct Baseboard at line 1 column 21"},
        {R"({} {})", "rapport système : trailing characters at line 1 column 4"},
        {std::string("{}\0xx", 5), "rapport système : trailing characters at line 1 column 3"},
        {R"({"battery":{"design_mwh":"100"}})",
         "rapport système : invalid type: string \"100\", expected u64 at line 1 column 30"},
    };
    for (const Case& c : cases) {
        const auto report = parse_system_report(c.text);
        ASSERT_FALSE(report) << c.text;
        EXPECT_EQ(report.error().kind, HalError::InvalidData) << c.text;
        EXPECT_EQ(report.error().message, c.message) << c.text;
    }
}

TEST(SystemReport, ArrayFormAndNegativeTemperatures) {
    const auto report = parse_system_report(R"({"cpu":["x",2,4,2400],"disks":[["d",1,null,null,-5,null,null]]})");
    ASSERT_TRUE(report) << report.error().message;
    EXPECT_EQ(report->cpu, (CpuInfo{"x", 2, 4, 2400}));
    EXPECT_EQ((*report->disks)[0].temperature_celsius, -5);
}

TEST(SystemReport, BatteryWear) {
    struct Case {
        std::optional<std::uint64_t> design, full;
        std::optional<double> wear;
    };
    const Case cases[] = {
        {56000, 42000, 25.0},
        {50000, 55000, 0.0},  // never negative
        {56000, 56000, 0.0},
        {56000, 0, 100.0},  // a battery that holds no charge at all is fully worn
        {0, 42000, std::nullopt},
        {std::nullopt, 42000, std::nullopt},
        {56000, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(battery_wear_percent(BatteryHealth{c.design, c.full, 300}), c.wear)
            << c.design.value_or(0) << " " << c.full.value_or(0);
    }
    EXPECT_NEAR(*battery_wear_percent(BatteryHealth{23200, 20100, std::nullopt}), 13.362, 0.001);
}

}  // namespace
