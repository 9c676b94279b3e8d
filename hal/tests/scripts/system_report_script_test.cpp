// The system report script run on each recorded machine (testdata/scripts/system-report/), in
// each culture, and read back by the library as the desktop program reads it: the report each
// recording must give, section by section.
#include <gtest/gtest.h>

#include <algorithm>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "script_harness.hpp"
#include "velarin/hal/system_report.hpp"

namespace {

using namespace velarin::hal;
using namespace velarin::script_tests;

// The runs of each recording of the report (the harness's names): three cultures, and French
// again under a time zone ahead of UTC.
const std::vector<std::string> kReportRuns = {"invariant", "fr-FR", "fi-FI", "fr-FR.Paris"};

const char* const kNotPublishedWear = "usure non publiée par ce disque";
const char* const kNotPublishedTemperature = "température non publiée par ce disque";

struct ReportCase {
    std::string name;
    SystemReport expected;
    friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

SystemReport full_machine() {
    SystemReport r;
    r.cpu = CpuInfo{"Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz", 2, 4, 2496};
    // The per-node total "0,_Total" is not the machine's "_Total" and stays.
    r.logical_processors = std::vector<LogicalProcessorInfo>{{"0,0", 18.0, 2496, 104.0},
                                                             {"0,1", 6.0, 2496, 104.0},
                                                             {"0,2", 12.0, 2496, 98.0},
                                                             {"0,3", 0.0, 2496, 98.0},
                                                             {"0,_Total", 9.0, 2496, 101.0}};
    r.power_plan = "Performances élevées";
    r.thermal_zones =
        std::vector<ThermalZone>{{"ACPI\\ThermalZone\\THM0_0", 45.1}, {"ACPI\\ThermalZone\\CPUZ_0", 51.1}};
    r.processor_temperatures = std::vector<ProcessorTemperature>{{"ACPI\\ThermalZone\\CPUZ_0", 51.1}};
    r.battery = BatteryHealth{23200, 21440, 212};
    r.battery_status = BatteryStatusInfo{false, false, true, 6840, std::nullopt};
    r.devices = PnpDevices{5, {{"Contrôleur de bus SM", 28}}};
    r.events = SystemEvents{
        3,
        {{"2026-11-20 08:14", "Microsoft-Windows-Kernel-Power", 41,
          "Le système a redémarré sans s’arrêter correctement au préalable."},
         {"2026-11-19 17:02", "Service Control Manager", 7000,
          "Le service Intel(R) Dynamic Application Loader Host Interface Service n’a pas pu démarrer en raison de "
          "l’erreur : "},
         {"2026-11-17 09:30", "Microsoft-Windows-DistributedCOM", 10016,
          "Les paramètres d’autorisation propres à l’application n’accordent pas l’autorisation Local Activation."}}};
    const MemoryModule module{"Samsung", "M471A1K43BB1-CRC", 8589934592u, 2133, 2133, "DDR4"};
    r.memory = std::vector<MemoryModule>{module, module};
    r.gpus = std::vector<GpuInfo>{{"Intel(R) HD Graphics 520", 1073741824u}};
    r.disks =
        std::vector<Disk>{{"SAMSUNG MZ7LN256HMJP-000L7", 256060514304u, "SSD", 3, 34, std::nullopt, std::nullopt}};
    r.baseboard = Baseboard{"LENOVO", "20F6CTO1WW"};
    return r;
}

SystemReport desktop_without_battery() {
    SystemReport r;
    r.cpu = CpuInfo{"AMD Ryzen 7 5700G with Radeon Graphics", 8, 16, 3801};
    r.logical_processors.emplace();
    for (int i = 0; i < 16; ++i) {
        r.logical_processors->push_back({"0," + std::to_string(i), double(i % 4), 3801, 92.0});
    }
    r.logical_processors->push_back({"0,_Total", 1.0, 3801, 92.0});
    r.power_plan = "Balanced";
    r.thermal_zones.emplace();  // the query works but finds no zone: no processor temperatures
    r.devices = PnpDevices{3, {}};
    r.events = SystemEvents{0, {}};  // "no matching event" is an empty week, not a failure
    const MemoryModule module{"Kingston", "KF3200C16D4/16GX", 17179869184u, 3200, 3200, "DDR4"};
    r.memory = std::vector<MemoryModule>{module, module};
    r.gpus = std::vector<GpuInfo>{{"NVIDIA GeForce RTX 3060", 12884901888u}, {"AMD Radeon(TM) Graphics", 536870912u}};
    r.disks = std::vector<Disk>{{"Samsung SSD 980 PRO 1TB", 1000204886016u, "SSD", 1, 41, std::nullopt, std::nullopt},
                                {"ST2000DM008-2FR102", 2000398934016u, "HDD", std::nullopt, std::nullopt,
                                 kNotPublishedWear, kNotPublishedTemperature}};
    r.baseboard = Baseboard{"ASUSTeK COMPUTER INC.", "TUF GAMING B550-PLUS"};
    return r;
}

SystemReport nothing_answers() {
    SystemReport r;
    r.gpus.emplace();  // always written, even when the registry cannot be read
    return r;
}

SystemReport odd_values() {
    SystemReport r;
    r.cpu = CpuInfo{"", 0, 0, 0};
    r.logical_processors = std::vector<LogicalProcessorInfo>{{"0,0", std::nullopt, std::nullopt, std::nullopt}};
    // 3034 tenths of a kelvin are 30.25 °C, an exact half that goes to the even 30.2; 3032 lies
    // just above 30.05. Neither zone is named after the processor, so both stand for it.
    r.thermal_zones =
        std::vector<ThermalZone>{{"ACPI\\ThermalZone\\TZ00_0", 30.2}, {"ACPI\\ThermalZone\\THM0_0", 30.1}};
    r.processor_temperatures =
        std::vector<ProcessorTemperature>{{"ACPI\\ThermalZone\\TZ00_0", 30.2}, {"ACPI\\ThermalZone\\THM0_0", 30.1}};
    r.battery = BatteryHealth{0, 0, std::nullopt};  // the cycle count class answers with no instance
    r.battery_status = BatteryStatusInfo{true, false, false, std::nullopt, std::nullopt};
    r.devices = PnpDevices{4,
                           {{"", 22},
                            {"Port \"COM3\" \\ série\t(1)", 10},
                            // Byte for byte: the script writes UTF-8 whatever the console's code page.
                            {"Caméra intégrée – 内蔵カメラ 📷", 28}}};
    // The event without a creation time counts but is not listed: the list goes one further.
    r.events = SystemEvents{41,
                            {{"2026-11-21 23:59", "Service Control Manager", 7031, "First line"},
                             {"2026-11-21 12:00", "Service Control Manager", 7034, ""},
                             {"2026-11-21 06:05", "Microsoft-Windows-WER-SystemErrorReporting", 1001, ""},
                             {"2026-11-20 00:00", "", 4294, "only line"}}};
    for (int i = 4; i < 15; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2026-11-19 %02d:%02d", 23 - i / 2, 30 - i % 2 * 30);
        r.events->recent.push_back(
            {time, "Microsoft-Windows-DistributedCOM", 10010, "DCOM timeout " + std::to_string(i)});
    }
    r.memory = std::vector<MemoryModule>{{"", "", 0, std::nullopt, std::nullopt, std::nullopt},
                                         {"Micron Technology", "8ATF1G64HZ-2G3E1", 8589934592u, 2400, 2133, "DDR5"}};
    r.gpus = std::vector<GpuInfo>{
        {"Intel(R) HD Graphics 620", 2147483648u},       {"Microsoft Basic Display Adapter", std::nullopt},
        {"NVIDIA GeForce 940MX", std::nullopt},          {"DisplayLink USB Device", std::nullopt},
        {"Virtual Display", 18446744073709551614u},      {"AMD Radeon(TM) RX 560", 2147483648u},
        {"Remote Display Adapter (AMD64)", std::nullopt}};
    const std::string unreadable = "compteurs de fiabilité illisibles : Access denied ";
    r.disks = std::vector<Disk>{
        {"WDC PC SN520 SDAPNUW-256G-1006", 256060514304u, "SSD", 0, std::nullopt, std::nullopt,
         kNotPublishedTemperature},
        {"Generic- SD/MMC", 0, "Unspecified", std::nullopt, std::nullopt, unreadable, unreadable},
        {"USB Flash", 32010928128u, "", std::nullopt, std::nullopt, kNotPublishedWear, kNotPublishedTemperature}};
    r.baseboard = Baseboard{"", ""};
    return r;
}

// Every list with one entry: still a list (the library refuses an object in its place).
SystemReport one_of_each() {
    SystemReport r;
    r.cpu = CpuInfo{"Intel(R) Celeron(R) N4020 CPU @ 1.10GHz", 1, 1, 1101};
    r.logical_processors = std::vector<LogicalProcessorInfo>{{"0,0", 37.0, 1101, 250.0}};
    r.power_plan = "Balanced";
    r.thermal_zones = std::vector<ThermalZone>{{"ACPI\\ThermalZone\\TZ00_0", 40.1}};
    r.processor_temperatures = std::vector<ProcessorTemperature>{{"ACPI\\ThermalZone\\TZ00_0", 40.1}};
    r.devices = PnpDevices{1, {{"Unknown USB Device (Device Descriptor Request Failed)", 43}}};
    r.events = SystemEvents{
        1, {{"2026-11-21 00:30", "volmgr", 161, "Dump file creation failed due to error during dump creation."}}};
    r.memory = std::vector<MemoryModule>{{"Kingston", "ACR24D4S7S1MB-4", 4294967296u, 2400, 2400, "DDR4"}};
    r.gpus = std::vector<GpuInfo>{{"Intel(R) UHD Graphics 600", 134217728u}};
    r.disks = std::vector<Disk>{{"BIWIN SSD", 128035676160u, "SSD", 12, 41, std::nullopt, std::nullopt}};
    r.baseboard = Baseboard{"ASRock", "J4025B-ITX"};
    return r;
}

// Hung drivers: the queries that did not answer within their time-out leave their blocks not
// read, named with that limit; the block after each still answers.
SystemReport hung_queries() {
    SystemReport r;
    r.cpu = CpuInfo{"Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz", 2, 4, 2501};
    r.logical_processors = std::vector<LogicalProcessorInfo>{{"0,0", 12.0, 2400, 96.0}};
    r.battery_status = BatteryStatusInfo{false, false, true, 6840, std::nullopt};
    r.devices = PnpDevices{0, {}};
    r.events = SystemEvents{0, {}};
    r.memory.emplace();
    r.gpus.emplace();
    r.disks.emplace();
    r.baseboard = Baseboard{"LENOVO", "20F6CTO1WW"};
    r.not_read = std::vector<SectionNotRead>{
        {"power_plan", 10}, {"thermal_zones", 10}, {"processor_temperatures", 10}, {"battery", 10}};
    return r;
}

// Classes without instance: no logical processor left once the total is set aside, no
// full-charge capacity (no battery section, rather than a capacity of 0), no zone (an empty
// thermal_zones and no processor_temperatures), and empty lists where the report keeps them.
SystemReport classes_without_instance() {
    SystemReport r;
    r.cpu = CpuInfo{"", 0, 0, 0};
    r.thermal_zones.emplace();
    r.devices = PnpDevices{0, {}};
    r.events = SystemEvents{0, {}};
    r.memory.emplace();
    r.gpus.emplace();
    r.disks.emplace();
    r.baseboard = Baseboard{"", ""};
    return r;
}

// Two batteries: each battery class answers with the internal battery's instance first, and that
// is the one reported (idle, while the removable one is drained). The adapter subkey that cannot
// be opened is left out of the list, with the adapter beside it kept.
SystemReport two_batteries() {
    SystemReport r;
    r.cpu = CpuInfo{"Intel(R) Core(TM) i5-8350U CPU @ 1.70GHz", 4, 8, 1896};
    r.logical_processors.emplace();
    for (int i = 0; i < 8; ++i) r.logical_processors->push_back({"0," + std::to_string(i), 2.0 * i, 1896, 89.0});
    r.logical_processors->push_back({"0,_Total", 7.0, 1896, 89.0});
    r.power_plan = "Utilisation normale";
    r.thermal_zones = std::vector<ThermalZone>{{"ACPI\\ThermalZone\\THM0_0", 45.1}};
    r.processor_temperatures = std::vector<ProcessorTemperature>{{"ACPI\\ThermalZone\\THM0_0", 45.1}};
    r.battery = BatteryHealth{24050, 22340, 84};
    r.battery_status = BatteryStatusInfo{false, false, false, std::nullopt, std::nullopt};
    r.devices = PnpDevices{3, {}};
    r.events = SystemEvents{0, {}};
    r.memory = std::vector<MemoryModule>{{"Samsung", "M471A1K43CB1-CTD", 8589934592u, 2667, 2400, "DDR4"}};
    r.gpus = std::vector<GpuInfo>{{"Intel(R) UHD Graphics 620", 1073741824u}};
    r.disks =
        std::vector<Disk>{{"SAMSUNG MZVLB256HAHQ-000L7", 256060514304u, "SSD", 2, 38, std::nullopt, std::nullopt}};
    r.baseboard = Baseboard{"LENOVO", "20L5CTO1WW"};
    return r;
}

// Every odd-numbered query fails, every even-numbered one answers; the battery's cycle count
// fails while its capacities answer, and the battery charges.
SystemReport odd_blocks_fail() {
    SystemReport r;
    r.logical_processors = std::vector<LogicalProcessorInfo>{{"0,0", 37.0, 1995, 87.0}, {"0,1", 3.0, 1995, 87.0}};
    r.thermal_zones =
        std::vector<ThermalZone>{{"ACPI\\ThermalZone\\TZ01_0", 28.1}, {"ACPI\\ThermalZone\\TCTL_0", 55.1},
                                 {"ACPI\\ThermalZone\\TDIE_0", 54.1}, {"ACPI\\ThermalZone\\PACKAGE_0", 53.1},
                                 {"ACPI\\ThermalZone\\Core_0", 52.1}, {"ACPI\\ThermalZone\\PROC_0", 51.1}};
    r.processor_temperatures = std::vector<ProcessorTemperature>{{"ACPI\\ThermalZone\\TCTL_0", 55.1},
                                                                 {"ACPI\\ThermalZone\\TDIE_0", 54.1},
                                                                 {"ACPI\\ThermalZone\\PACKAGE_0", 53.1},
                                                                 {"ACPI\\ThermalZone\\Core_0", 52.1},
                                                                 {"ACPI\\ThermalZone\\PROC_0", 51.1}};
    r.battery_status = BatteryStatusInfo{true, true, false, std::nullopt, 24500};
    r.events = SystemEvents{1,
                            {{"2026-11-21 00:05", "Microsoft-Windows-DistributedCOM", 10016,
                              "Les paramètres d’autorisation propres à l’application n’accordent pas l’autorisation "
                              "Activation locale."}}};
    r.gpus = std::vector<GpuInfo>{{"Intel(R) Iris(R) Xe Graphics", 134217728u}};
    r.baseboard = Baseboard{"LENOVO", "21CB0067FR"};
    return r;
}

// Every even-numbered query fails, every odd-numbered one answers (the registry's included: no
// adapter listed); counters on the edges of their ranges, a French system message.
SystemReport even_blocks_fail() {
    SystemReport r;
    r.cpu = CpuInfo{"Intel(R) Core(TM) i5-8500 CPU @ 3.00GHz", 6, 6, 3000};
    r.power_plan = "Économies d'énergie";
    r.battery = BatteryHealth{50000, 55000, 0};
    r.devices = PnpDevices{2, {{"Realtek USB GbE Family Controller", 43}}};
    r.memory = std::vector<MemoryModule>{{"Hynix/Hyundai", "HMT451U6BFR8C-PB", 4294967296u, 1600, 1333, "DDR3"}};
    r.gpus.emplace();
    const std::string refused = "compteurs de fiabilité illisibles : Accès refusé. ";
    r.disks = std::vector<Disk>{
        {"KINGSTON SA400S37240G", 240057409536u, "SSD", 100, 1, std::nullopt, std::nullopt},
        {"WDC WD10EZEX-08WN4A0", 1000204886016u, "HDD", std::nullopt, 45, kNotPublishedWear, std::nullopt},
        {"Lecteur USB", 15728640000u, "Unspecified", std::nullopt, std::nullopt, refused, refused}};
    return r;
}

// Section by section, so that a failure names the section; the raw output goes with it.
void expect_report(const SystemReport& got, const SystemReport& want) {
    EXPECT_EQ(got.cpu, want.cpu) << "cpu";
    EXPECT_EQ(got.logical_processors, want.logical_processors) << "logical_processors";
    EXPECT_EQ(got.processor_temperatures, want.processor_temperatures) << "processor_temperatures";
    EXPECT_EQ(got.power_plan, want.power_plan) << "power_plan";
    EXPECT_EQ(got.thermal_zones, want.thermal_zones) << "thermal_zones";
    EXPECT_EQ(got.battery, want.battery) << "battery";
    EXPECT_EQ(got.battery_status, want.battery_status) << "battery_status";
    EXPECT_EQ(got.devices, want.devices) << "devices";
    EXPECT_EQ(got.events, want.events) << "events";
    EXPECT_EQ(got.memory, want.memory) << "memory";
    EXPECT_EQ(got.gpus, want.gpus) << "gpus";
    EXPECT_EQ(got.disks, want.disks) << "disks";
    EXPECT_EQ(got.baseboard, want.baseboard) << "baseboard";
}

// Each recording, run as the desktop program runs the report (powershell.exe -Command with the
// script's text, output through a pipe) in each culture: exit code 0 and one line of JSON per
// block (twelve), that the library reads into the expected report, byte for byte whatever the
// console's code page.
class SystemReportScript : public testing::TestWithParam<std::tuple<ReportCase, std::string>> {};

TEST_P(SystemReportScript, ExitsWithZeroAndPrintsOneLinePerBlockThatTheLibraryReadsIntoTheExpectedReport) {
    const auto& [c, culture] = GetParam();
    const std::string base = "system-report/" + c.name + "." + culture;
    const std::string text = output(base + ".json");
    SCOPED_TRACE("script output: " + text + "\nqueries made:\n" + output(base + ".calls") + "errors:\n" +
                 output(base + ".stderr"));
    EXPECT_EQ(output(base + ".exit"), "0") << "powershell.exe -Command reports a failed last statement as 1";
    EXPECT_EQ(output(base + ".culture"), culture.substr(0, culture.find('.'))) << "the culture the script saw";
    EXPECT_EQ(output(base + ".refused"), "") << "calls that Windows PowerShell 5.1 refuses at binding";
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12) << "one line of compact JSON per block";
    EXPECT_EQ(text.back(), '\n');
    const auto report = parse_system_report(text);
    ASSERT_TRUE(report) << report.error().message;
    expect_report(*report, c.expected);
    EXPECT_EQ(report->not_read, c.expected.not_read) << "the blocks whose query did not answer in time";
}

// Each recording with the report it must give: a file of testdata/scripts/system-report/ and its
// entry here make one case (EveryRecordingHasItsReport checks that both are there).
const std::vector<ReportCase>& report_cases() {
    static const std::vector<ReportCase> cases = {
        {"full-machine", full_machine()},       {"desktop-no-battery", desktop_without_battery()},
        {"nothing-answers", nothing_answers()}, {"odd-values", odd_values()},
        {"odd-blocks-fail", odd_blocks_fail()}, {"even-blocks-fail", even_blocks_fail()},
        {"one-of-each", one_of_each()},         {"classes-without-instance", classes_without_instance()},
        {"two-batteries", two_batteries()},     {"hung-queries", hung_queries()},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Recordings, SystemReportScript,
                         testing::Combine(testing::ValuesIn(report_cases()), testing::ValuesIn(kReportRuns)),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).name + std::get<1>(info.param);
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

TEST(SystemReportRecordings, EveryRecordingHasItsReport) {
    std::set<std::string> recorded, expected;
    for (const auto& file : fs::directory_iterator(fs::path(VELARIN_TESTDATA) / "scripts/system-report")) {
        if (file.path().extension() == ".ps1") recorded.insert(file.path().stem().string());
    }
    for (const auto& c : report_cases()) expected.insert(c.name);
    EXPECT_EQ(recorded, expected) << "a recording without its report here, or a report without its recording";
}

// The runs above share a process; this one is started as the desktop program starts the report
// (powershell.exe -Command with the script's text) and prints the same bytes.
TEST(SystemReportScriptOutput, StartedWithTheProgramsCommandLineGivesTheSameBytes) {
    EXPECT_EQ(output("system-report/full-machine.process.exit"), "0")
        << output("system-report/full-machine.process.stderr");
    EXPECT_EQ(output("system-report/full-machine.process.json"), output("system-report/full-machine.fr-FR.json"));
}

TEST(SystemReportScriptOutput, EveryQueryFailingLeavesTheGraphicsListAlone) {
    EXPECT_EQ(output("system-report/nothing-answers.invariant.json"),
              "{\"cpu\":null}\n{\"logical_processors\":null}\n{\"power_plan\":null}\n"
              "{\"thermal_zones\":null,\"processor_temperatures\":null}\n{\"battery\":null}\n"
              "{\"battery_status\":null}\n{\"devices\":null}\n{\"events\":null}\n{\"memory\":null}\n"
              "{\"gpus\":[]}\n{\"disks\":null}\n{\"baseboard\":null}\n");
}

// Under strict mode reading a property that the documented class lacks, or a variable never
// set, is an error: the same report shows that the script reads none.
TEST(SystemReportScriptOutput, FullMachineGivesTheSameReportUnderStrictMode) {
    EXPECT_EQ(output("system-report/full-machine.strict.json"), output("system-report/full-machine.invariant.json"));
}

TEST(SystemReportScriptOutput, BatteryWearComesFromTheRecordedCapacities) {
    const auto full = parse_system_report(output("system-report/full-machine.invariant.json"));
    ASSERT_TRUE(full && full->battery);
    EXPECT_NEAR(*battery_wear_percent(*full->battery), (1 - 21440.0 / 23200.0) * 100, 1e-9);
    const auto odd = parse_system_report(output("system-report/odd-values.invariant.json"));
    ASSERT_TRUE(odd && odd->battery);
    EXPECT_FALSE(battery_wear_percent(*odd->battery));
}

}  // namespace
