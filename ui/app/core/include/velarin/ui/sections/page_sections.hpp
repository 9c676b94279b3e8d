// The twelve page sections that start-up builds once from what it learnt about the machine, and
// the rebuild of the Thermal page's section each time that page opens.
#pragma once

#include <optional>

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/probe.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/sections/identity_block.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/machine_summary.hpp"
#include "velarin/ui/sections/battery_performance.hpp"
#include "velarin/ui/sections/detail_rows.hpp"
#include "velarin/ui/sections/report_sections.hpp"

namespace velarin::ui {

struct StartupSectionInputs {
    const TextTable& table;
    const hal::SystemReport& report;                    // the report the window holds (report_state.hpp)
    const hal::Catalog* catalog = nullptr;              // null when the catalogue failed to load
    const IdentityBlock& identity;                      // the BIOS rows show its texts and sources
    const MachineSummary& summary;                      // type-model code, model and BIOS version to compare
    const ProfilesLoad& profiles;                       // the profiles folder, loaded for this section
    PowerStatusRead power_status;                       // or the text its rows show without it
    std::optional<TemperatureReading> cpu_temperature;  // none while it is being read
    // False while the identity is being read: the BIOS comparison's note says so.
    bool identity_read = true;
};

// Entries 1, 3, 4, 5, 6, 7, 8 and 11 built from the inputs; the other four empty.
PageSections build_page_sections(const StartupSectionInputs& inputs);

// Replaces the Thermal page's entry with a section built from a fresh temperature reading and
// the start-up report; the other entries are left as they are.
void replace_thermal_section(PageSections& sections, const TextTable& table, const hal::SystemReport& report,
                             const std::optional<TemperatureReading>& cpu_temperature);

}  // namespace velarin::ui
