// The page sections built from an outside system report and firmware BIOS strings: whatever the
// report holds, every builder must answer, and every section that has a report part to show
// keeps at least one row.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/sections/battery_performance.hpp"
#include "velarin/ui/sections/bios_section.hpp"
#include "velarin/ui/sections/hardware_section.hpp"
#include "velarin/ui/sections/report_sections.hpp"
#include "velarin/ui/sections/diagnostic_lines.hpp"

using namespace velarin;
using namespace velarin::ui;

namespace {

void require_rows(const PageSection& section) {
    if (section.rows.empty()) std::abort();
    (void)detail_rows_to_lines(section.rows);
}

std::size_t listed(const auto& list) { return list && !list->empty() ? list->size() : 1; }

void build_every_section(const TextTable& table, const hal::SystemReport& report, std::string_view text) {
    const std::vector<DetailRow> hardware = build_hardware_rows(table, report);
    if (hardware.size() != 2 + listed(report.memory) + listed(report.gpus) + listed(report.disks)) std::abort();
    require_rows(hardware_section(table, report));
    (void)monitor_card_subtitles(table, report);
    require_rows(performance_details_section(table, report));
    require_rows(battery_section(table, hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Present, 100},
                                 report));
    require_rows(thermal_section(table, report, 1e308));
    require_rows(thermal_section(table, report, std::unexpected(std::string(text))));
    require_rows(pnp_section(table, report));
    require_rows(event_log_section(table, report));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const hal::Catalog catalog = *hal::load_catalog(hal::bios_catalog_toml());

    // The firmware's strings as the machine texts of the BIOS comparison.
    const std::string firmware(text);
    const BiosComparison bios = compare_bios_with_catalog(english_texts(), &catalog, firmware, firmware, firmware);
    if (bios.status > 2) std::abort();

    if (const auto report = hal::parse_system_report(text)) {
        build_every_section(french_texts(), *report, text);
        build_every_section(english_texts(), *report, text);
    }
    return 0;
}
