#include "velarin/ui/sections/page_sections.hpp"

#include "velarin/ui/sections/battery_performance.hpp"
#include "velarin/ui/sections/bios_section.hpp"
#include "velarin/ui/sections/hardware_section.hpp"

namespace velarin::ui {

PageSections build_page_sections(const StartupSectionInputs& in) {
    PageSections sections;
    const hal::SystemReport& report = in.report;

    BiosComparison bios =
        compare_bios_with_catalog(in.table, in.catalog, in.summary.mtm, in.summary.model, in.summary.bios_version);
    auto [version_row, date_row] = bios_identity_rows(in.table, in.identity);
    sections[kBiosPage] =
        bios_section(std::move(version_row), std::move(date_row), std::move(bios.row), std::move(bios.message));
    sections[kPerformancePage] = performance_details_section(in.table, report);
    sections[kThermalPage] = thermal_section(in.table, report, in.cpu_temperature);
    sections[kBatteryPage] = battery_section(in.table, in.power_status, report);
    sections[kDevicesPage] = pnp_section(in.table, report);
    sections[kProfilesPage] = profiles_section(in.table, in.profiles);
    sections[kStabilityPage] = event_log_section(in.table, report);
    sections[kDiagnosticsPage] = hardware_section(in.table, report);
    return sections;
}

void replace_thermal_section(PageSections& sections, const TextTable& table, const hal::SystemReport& report,
                             const TemperatureReading& cpu_temperature) {
    sections[kThermalPage] = thermal_section(table, report, cpu_temperature);
}

}  // namespace velarin::ui
