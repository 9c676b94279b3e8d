// What the window says of a section the report does not hold, and how a newer report fills in the
// sections the window has not read yet.
#include "velarin/ui/sections/report_state.hpp"

#include <gtest/gtest.h>

#include "velarin/ui/sections/hardware_section.hpp"

namespace velarin::ui {
namespace {

hal::SystemReport not_read(std::vector<hal::SectionNotRead> sections) {
    hal::SystemReport report;
    report.not_read = std::move(sections);
    return report;
}

TEST(ReportState, AnAbsentSectionSaysWhyInTheWindowsLanguage) {
    const hal::SystemReport report = not_read({{"power_plan", 10}, {"battery", kSectionBeingRead}});
    EXPECT_EQ(absent_text(english_texts(), report, "power_plan"), "not read: no answer within 10 s");
    EXPECT_EQ(absent_text(french_texts(), report, "power_plan"), "non lu : aucune réponse en 10 s");
    EXPECT_EQ(absent_text(english_texts(), report, "battery"), "Reading…");
    EXPECT_EQ(absent_text(english_texts(), report, "disks"), "not available on this machine");

    // Every section of the report held before the first run answers is being read.
    const hal::SystemReport before = report_being_read();
    for (const std::string_view key : hal::kReportSections)
        EXPECT_EQ(absent_text(french_texts(), before, key), "Lecture…") << key;
    const std::vector<DetailRow> rows = build_hardware_rows(english_texts(), before);
    for (const DetailRow& row : rows) EXPECT_EQ(row.value, "Reading…") << row.label;
}

TEST(ReportState, ANewerReportFillsOnlyWhatWasNotRead) {
    hal::SystemReport held = report_being_read();
    hal::SystemReport first = not_read({{"power_plan", 10}});
    first.cpu = hal::CpuInfo{"x", 2, 4, 2400};
    first.thermal_zones = std::vector<hal::ThermalZone>{{"acpitz", 45.0}};
    EXPECT_TRUE(take_new_sections(held, first));
    EXPECT_EQ(held.cpu, first.cpu);
    EXPECT_EQ(held.thermal_zones, first.thermal_zones);
    EXPECT_EQ(hal::section_not_read(held, "power_plan"), 10u);
    EXPECT_FALSE(hal::section_not_read(held, "battery")) << "answered with none: the machine has none";
    EXPECT_FALSE(hal::section_not_read(held, "cpu"));

    // The same answer changes nothing; a section once read stays as it was read.
    EXPECT_FALSE(take_new_sections(held, first));
    hal::SystemReport second = first;
    second.cpu = hal::CpuInfo{"y", 1, 1, 1};
    second.power_plan = "Balanced";
    second.not_read.reset();
    second.battery = hal::BatteryHealth{1, 2, 3};
    EXPECT_TRUE(take_new_sections(held, second));
    EXPECT_EQ(held.power_plan, "Balanced");
    EXPECT_EQ(held.cpu, first.cpu);
    EXPECT_FALSE(held.battery) << "read as none before: not a section still to read";
    EXPECT_FALSE(held.not_read);
}

}  // namespace
}  // namespace velarin::ui
