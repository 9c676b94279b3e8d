#include "velarin/hal/system_report.hpp"

#include "velarin/hal/system_report_runner.hpp"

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

// The script writes each block as one line as soon as it ends: the report is their union, a
// section its source did not answer named as not read.
TEST(SystemReport, OneLinePerBlockMakesOneReport) {
    const auto report = parse_system_report(
        "{\"cpu\":{\"name\":\"x\",\"cores\":2,\"threads\":4,\"max_mhz\":2400}}\r\n"
        "{\"not_read\":[{\"section\":\"power_plan\",\"limit_s\":10}]}\n"
        "\n"
        "{\"thermal_zones\":[],\"processor_temperatures\":null}\n"
        "{\"battery\":null}\n");
    ASSERT_TRUE(report) << report.error().message;
    EXPECT_EQ(report->cpu, (CpuInfo{"x", 2, 4, 2400}));
    EXPECT_EQ(report->thermal_zones, std::vector<ThermalZone>{});
    EXPECT_EQ(section_not_read(*report, "power_plan"), 10u);
    EXPECT_FALSE(section_not_read(*report, "battery")) << "written as none: the machine has none";
    EXPECT_FALSE(section_not_read(*report, "cpu"));
    EXPECT_TRUE(has_section(*report, "thermal_zones"));
    EXPECT_FALSE(has_section(*report, "power_plan"));

    // A fault names its own line.
    const auto bad = parse_system_report("{\"cpu\":null}\n{\"gpus\":[}\n");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message.substr(bad.error().message.find(" at line ")), " at line 2 column 10");
    EXPECT_FALSE(parse_system_report(" \n\n"));
}

TEST(SystemReport, MergingKeepsTheFirstAnswerAndDropsWhatWasReadAfterAll) {
    SystemReport into;
    into.power_plan = "Balanced";
    into.not_read = std::vector<SectionNotRead>{{"battery", 10}};
    SystemReport part;
    part.power_plan = "Power saver";
    part.battery = BatteryHealth{1, 2, 3};
    part.not_read = std::vector<SectionNotRead>{{"power_plan", 10}, {"disks", 10}};
    merge_report(into, part);
    EXPECT_EQ(into.power_plan, "Balanced");
    EXPECT_EQ(into.battery, (BatteryHealth{1, 2, 3}));
    EXPECT_EQ(into.not_read, (std::vector<SectionNotRead>{{"disks", 10}}));

    SystemReport copy;
    copy_section(copy, into, "battery");
    EXPECT_EQ(copy.battery, into.battery);
    EXPECT_FALSE(copy.power_plan);
}

// A run ended at its limit: what it wrote, the rest not read within the run's limit; a line cut
// short is no answer.
TEST(SystemReport, PartialOutputNamesTheSectionsNotWrittenAsNotRead) {
    const SystemReport report = parse_partial_system_report(
        "{\"cpu\":null}\n{\"logical_processors\":[]}\n{\"not_read\":[{\"section\":\"power_plan\","
        "\"limit_s\":10}]}\n{\"thermal_zones\":[{\"name\":\"TZ0",
        60);
    EXPECT_FALSE(report.cpu);
    EXPECT_FALSE(section_not_read(report, "cpu"));
    EXPECT_EQ(report.logical_processors, std::vector<LogicalProcessorInfo>{});
    EXPECT_EQ(section_not_read(report, "power_plan"), 10u);
    for (const char* section : {"thermal_zones", "processor_temperatures", "battery", "events", "baseboard"})
        EXPECT_EQ(section_not_read(report, section), 60u) << section;

    const SystemReport nothing = parse_partial_system_report("{\"cpu\":", 60);
    ASSERT_TRUE(nothing.not_read);
    EXPECT_EQ(nothing.not_read->size(), std::size(kReportSections));
}

// The script's own time-out for each query is the library's limit for each source.
TEST(SystemReport, TheScriptGivesEachQueryTheSourceLimit) {
    const std::string script(system_report_script());
    EXPECT_NE(script.find("\n$limit = " + std::to_string(kReportSourceTimeLimit.count()) + "\n"), std::string::npos);
    EXPECT_NE(script.find("$PSDefaultParameterValues['Get-CimInstance:OperationTimeoutSec'] = $limit"),
              std::string::npos);
}

}  // namespace
