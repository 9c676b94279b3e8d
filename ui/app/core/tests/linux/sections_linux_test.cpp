// The page sections, hardware rows and card subtitles built from the Linux stand-in's system
// report of the sample ThinkPad X260 tree.
#include <gtest/gtest.h>

#include "../sections/sample_start.hpp"
#include "velarin/hal/system_report_runner.hpp"
#include "velarin/ui/sections/hardware_section.hpp"
#include "velarin/ui/sections/diagnostic_lines.hpp"

namespace velarin::ui {
namespace {

hal::SystemReport sample_report() {
    auto report = hal::run_system_report({.root = std::filesystem::path(VELARIN_TESTDATA) / "machines/thinkpad-x260"});
    EXPECT_TRUE(report) << report.error().message;
    return report ? *report : hal::SystemReport{};
}

TEST(SampleMachineSections, EverySectionFromTheStandInReport) {
    const samples::SampleStart start(english_texts(), sample_report());
    const PageSections sections = build_page_sections(
        start.inputs(hal::PowerStatus{hal::AcLineStatus::Offline, hal::BatteryPresence::Present, 81}, 49.5));

    const std::vector<std::string> performance = detail_rows_to_lines(sections[kPerformancePage].rows);
    ASSERT_EQ(performance.size(), 7u);
    EXPECT_EQ(performance[0], "Processor : Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz (Win32_Processor)");
    EXPECT_EQ(performance[1], "Cores / threads : 2 / 4 (Win32_Processor)");
    EXPECT_EQ(performance[2], "Maximum frequency : 2.40 GHz (Win32_Processor)");
    EXPECT_EQ(performance[3], "Power plan : Balanced (Win32_PowerPlan)");
    EXPECT_EQ(performance[4],
              "Processor temperature acpitz : 45.0 °C (ACPI thermal zones (not available on every PC))");
    EXPECT_EQ(
        performance.back(),
        "Graphics card Intel i915 (8086:1916) : Intel i915 (8086:1916) (Registre du pilote (HardwareInformation))");

    EXPECT_EQ(sections[kThermalPage].rows,
              (std::vector<DetailRow>{{"CPU temperature", "49.5 °C",
                                       "PawnIO (lecture seule) · MSR 0x1A2/0x19C (Intel) · SMN 0x59800 (AMD)"},
                                      {"acpitz", "45.0 °C", "MSAcpi_ThermalZoneTemperature"},
                                      {"x86_pkg_temp", "51.0 °C", "MSAcpi_ThermalZoneTemperature"}}));

    const std::vector<std::string> battery = detail_rows_to_lines(sections[kBatteryPage].rows);
    EXPECT_EQ(battery[3],
              "Design capacity : 23.2 Wh (BatteryStaticData, BatteryFullChargedCapacity, BatteryCycleCount)");
    EXPECT_EQ(battery[4],
              "Full charge capacity : 21.4 Wh (BatteryStaticData, BatteryFullChargedCapacity, BatteryCycleCount)");
    EXPECT_EQ(battery[5], "Wear : 8 % (BatteryStaticData, BatteryFullChargedCapacity, BatteryCycleCount)");
    EXPECT_EQ(battery[6], "Charge cycles : 212 (BatteryStaticData, BatteryFullChargedCapacity, BatteryCycleCount)");

    EXPECT_EQ(sections[kDevicesPage].rows, (std::vector<DetailRow>{{"PnP devices", "6", "Win32_PnPEntity"},
                                                                   {"Devices with errors", "0", "Win32_PnPEntity"}}));
    // The sample tree holds no systemd journal.
    EXPECT_EQ(sections[kStabilityPage], unavailable_section(english_texts()));
    EXPECT_EQ(sections[kBiosPage].rows.size(), 3u);
    EXPECT_EQ(sections[kProfilesPage].rows.size(), 3u);

    const std::vector<DetailRow> hardware = build_hardware_rows(english_texts(), start.report);
    EXPECT_EQ(hardware[1], (DetailRow{"Motherboard", "LENOVO · 20F6CTO1WW", "Win32_BaseBoard"}));
    EXPECT_EQ(hardware[2], (DetailRow{"Memory module 1", "Samsung M471A1K43BB1-CRC · 8 Go · DDR4 · 2133 MHz",
                                      "Win32_PhysicalMemory"}));
    EXPECT_EQ(hardware.back(), (DetailRow{"Disk 1", "SAMSUNG MZ7LN256 · 256 Go · SSD", "Get-PhysicalDisk"}));

    const auto subtitles = monitor_card_subtitles(english_texts(), start.report);
    EXPECT_EQ(subtitles[0], "Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz");
    EXPECT_EQ(subtitles[1], "16 Go · 2 barrette(s) · DDR4");
    EXPECT_EQ(subtitles[2], "Intel i915 (8086:1916)");
}

}  // namespace
}  // namespace velarin::ui
