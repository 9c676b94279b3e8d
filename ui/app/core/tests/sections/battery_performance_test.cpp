#include "velarin/ui/sections/battery_performance.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "../sample_machines.hpp"

namespace velarin::ui {
namespace {

constexpr const char* kZones = "ACPI thermal zones (not available on every PC)";
constexpr const char* kGraphics = "Registre du pilote (HardwareInformation)";
constexpr const char* kHealth = "BatteryStaticData, BatteryFullChargedCapacity, BatteryCycleCount";

TEST(PerformanceDetails, SampleMachineWithTwoProcessorZones) {
    hal::SystemReport report = samples::full_report();
    report.cpu->max_mhz = 2592;
    report.processor_temperatures = std::vector<hal::ProcessorTemperature>{{"CPU0", 51.25}, {"CPU1", 48.0}};
    const PageSection section = performance_details_section(french_texts(), report);
    const std::vector<DetailRow> expected = {
        {"Processeur", "Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz", "Win32_Processor"},
        {"Cœurs / threads", "2 / 4", "Win32_Processor"},
        {"Fréquence maximale", "2.59 GHz", "Win32_Processor"},
        {"Plan d'alimentation", "Utilisation normale", "Win32_PowerPlan"},
        {"Température processeur CPU0", "51.2 °C", kZones},
        {"Température processeur CPU1", "48.0 °C", kZones},
        {"Carte graphique Intel(R) HD Graphics 520", "Intel(R) HD Graphics 520 · 1 Go", kGraphics},
        {"Carte graphique Microsoft Basic Display Adapter", "Microsoft Basic Display Adapter", kGraphics},
    };
    EXPECT_EQ(section.rows, expected);
    EXPECT_EQ(section.note, french_texts()[TextEntry::PerformanceNote]);
}

TEST(PerformanceDetails, MissingPartsShowTheUnavailableText) {
    const std::string na = "not available on this machine";
    const PageSection empty = performance_details_section(english_texts(), hal::SystemReport{});
    const std::vector<DetailRow> expected = {
        {"Processor", na, "Win32_Processor"},
        {"Cores / threads", na, "Win32_Processor"},
        {"Maximum frequency", na, "Win32_Processor"},
        {"Power plan", na, "Win32_PowerPlan"},
        {"Processor temperature", na, "MSAcpi_ThermalZoneTemperature"},
        {"Graphics card", na, kGraphics},
    };
    EXPECT_EQ(empty.rows, expected);
    EXPECT_EQ(empty.note, english_texts()[TextEntry::PerformanceNote]);

    hal::SystemReport zero;
    zero.cpu = hal::CpuInfo{"x", 0, 0, 0};
    zero.processor_temperatures.emplace();  // an empty list is the same as none
    zero.gpus.emplace();
    const PageSection section = performance_details_section(english_texts(), zero);
    EXPECT_EQ(section.rows[2].value, "0.00 GHz");
    EXPECT_EQ(section.rows[4], expected[4]);
    EXPECT_EQ(section.rows[5], expected[5]);
}

TEST(PerformanceDetails, OddTemperaturesDoNotBreakTheRows) {
    hal::SystemReport report;
    report.processor_temperatures = std::vector<hal::ProcessorTemperature>{
        {"", std::numeric_limits<double>::quiet_NaN()}, {"hot", 1e300}, {"cold", -0.04}};
    const auto rows = processor_temperature_rows(english_texts(), report);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "Processor temperature ");
    EXPECT_EQ(rows[0].value, "not available on this machine");
    EXPECT_EQ(rows[1].value.substr(0, 4), "1000");
    EXPECT_EQ(rows[2].value, "0.0 °C");
}

// A report holding `battery` (or none), that names the battery part as not read within `not_read`
// seconds when given.
hal::SystemReport with_battery(std::optional<hal::BatteryHealth> battery,
                               std::optional<std::uint32_t> not_read = std::nullopt) {
    hal::SystemReport report;
    report.battery = battery;
    if (not_read) report.not_read = std::vector<hal::SectionNotRead>{{"battery", *not_read}};
    return report;
}

TEST(BatterySection, PowerStatusAndBatteryHealth) {
    const std::string na = "non disponible sur cette machine";
    const std::string unread = "non lu : aucune réponse en 10 s";
    const struct {
        const char* name;
        std::optional<hal::PowerStatus> power;
        hal::SystemReport report;
        std::vector<std::string> values;
    } cases[] = {
        {"laptop on battery",
         hal::PowerStatus{hal::AcLineStatus::Offline, hal::BatteryPresence::Present, 87},
         with_battery(hal::BatteryHealth{57020, 42160, 412}),
         {"sur batterie", "oui", "87 %", "57.0 Wh", "42.2 Wh", "26 %", "412"}},
        {"desktop, percent unknown",
         hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Absent, {}},
         with_battery(std::nullopt),
         {"branchée sur secteur", "non", na, na, na, na, na}},
        {"status unreadable, no cycles",
         std::nullopt,
         with_battery(hal::BatteryHealth{23200, 17400, std::nullopt}),
         {na, na, na, "23.2 Wh", "17.4 Wh", "25 %", na}},
        {"unknown states, no design capacity",
         hal::PowerStatus{hal::AcLineStatus::Unknown, hal::BatteryPresence::Unknown, 0},
         with_battery(hal::BatteryHealth{0, 52000, 0}),
         {na, na, "0 %", "0.0 Wh", "52.0 Wh", na, "0"}},
        {"full above design",
         hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Present, 100},
         with_battery(hal::BatteryHealth{40000, 44000, 3}),
         {"branchée sur secteur", "oui", "100 %", "40.0 Wh", "44.0 Wh", "0 %", "3"}},
        // The battery's part did not answer: not taken for a machine without one.
        {"capacities not read",
         hal::PowerStatus{hal::AcLineStatus::Offline, hal::BatteryPresence::Present, 87},
         with_battery(std::nullopt, 10),
         {"sur batterie", "oui", "87 %", unread, unread, unread, unread}},
        {"capacities being read",
         hal::PowerStatus{hal::AcLineStatus::Offline, hal::BatteryPresence::Present, 87},
         with_battery(std::nullopt, 0),
         {"sur batterie", "oui", "87 %", "Lecture…", "Lecture…", "Lecture…", "Lecture…"}},
    };
    const std::vector<std::string> labels = {"Alimentation",       "Batterie détectée",      "Charge de la batterie",
                                             "Capacité d'origine", "Capacité pleine charge", "Usure",
                                             "Cycles de charge"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageSection section = battery_section(french_texts(), c.power, c.report);
        ASSERT_EQ(section.rows.size(), 7u);
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(section.rows[i].label, labels[i]);
            EXPECT_EQ(section.rows[i].value, c.values[i]) << labels[i];
            EXPECT_EQ(section.rows[i].source, i < 3 ? "GetSystemPowerStatus" : kHealth);
        }
        EXPECT_EQ(section.note, "");
    }
}

TEST(BatterySection, EnglishWords) {
    const PageSection section =
        battery_section(english_texts(), hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Absent, {}},
                        with_battery(std::nullopt, 10));
    EXPECT_EQ(section.rows[0], (DetailRow{"Power supply", "plugged in", "GetSystemPowerStatus"}));
    EXPECT_EQ(section.rows[1], (DetailRow{"Battery detected", "no", "GetSystemPowerStatus"}));
    EXPECT_EQ(section.rows[2], (DetailRow{"Battery charge", "not available on this machine", "GetSystemPowerStatus"}));
    EXPECT_EQ(section.rows[6], (DetailRow{"Charge cycles", "not read: no answer within 10 s", kHealth}));
}

}  // namespace
}  // namespace velarin::ui
