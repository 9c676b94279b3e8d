#include "velarin/ui/sections/machine_facts.hpp"

#include <utility>

#include "velarin/ui/sections/page_sections.hpp"
#include "velarin/ui/sections/report_state.hpp"
#include "velarin/ui/texts/text_fill.hpp"

namespace velarin::ui {

MachineFacts machine_being_read(const TextTable& table, std::optional<hal::Catalog> catalog) {
    const std::string reading(table[TextEntry::BacklightReading]);
    MachineFacts facts;
    facts.identity = identity_being_read(table);
    facts.report = report_being_read();
    facts.catalog = std::move(catalog);
    facts.profiles = std::unexpected(hal::ProfileLoadError{hal::ProfileLoadError::Other, reading});
    facts.power_status = std::unexpected(reading);
    return facts;
}

std::string not_read_text(const TextTable& table, std::uint32_t limit_s) {
    return fill_all(table[TextEntry::NotReadWithin], "{}", std::to_string(limit_s));
}

PageSections machine_sections(const TextTable& table, const MachineFacts& facts) {
    return build_page_sections(StartupSectionInputs{
        .table = table,
        .report = facts.report,
        .catalog = facts.catalog ? &*facts.catalog : nullptr,
        .identity = facts.identity.block,
        .summary = facts.identity.summary,
        .profiles = facts.profiles,
        .power_status = facts.power_status,
        .cpu_temperature = facts.cpu_temperature,
        .identity_read = facts.identity_read,
    });
}

BiosComparison machine_bios(const TextTable& table, const MachineFacts& facts) {
    if (!facts.identity_read) return bios_being_read(table);
    const MachineSummary& summary = facts.identity.summary;
    return compare_bios_with_catalog(table, facts.catalog ? &*facts.catalog : nullptr, summary.mtm, summary.model,
                                     summary.bios_version);
}

}  // namespace velarin::ui
