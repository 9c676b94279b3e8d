#include "velarin/ui/sections/bios_section.hpp"

#include "section_text.hpp"
#include "velarin/hal/text.hpp"
#include "velarin/ui/texts/text_fill.hpp"

namespace velarin::ui {
namespace {

// "1.47 (R02ET74W), 2021-01-14".
std::string release_text(const hal::Release& release) {
    return release.version + " (" + release.bios_id + "), " + release.date;
}

}  // namespace

BiosComparison compare_bios_with_catalog(const TextTable& table, const hal::Catalog* catalog,
                                         const std::optional<std::string>& mtm,
                                         const std::optional<std::string>& display_name,
                                         const std::optional<std::string>& bios_version) {
    const hal::CatalogEntry* entry = catalog ? hal::find_catalog_entry(*catalog, mtm, display_name) : nullptr;
    if (entry == nullptr || entry->releases.empty()) {
        return BiosComparison{section_text::entry(table, TextEntry::BiosNoPublishedVersionNote), std::nullopt, 2};
    }
    const std::string newest = release_text(entry->releases.back());
    BiosComparison comparison;
    comparison.row = detail_row(section_text::entry(table, TextEntry::LatestPublishedLabel), newest,
                                section_text::entry(table, TextEntry::LocalCatalog) + " · " + catalog->updated);

    const std::string_view installed = bios_version ? hal::trim_unicode(*bios_version) : std::string_view{};
    if (installed.empty()) {
        comparison.message = section_text::entry(table, TextEntry::BiosVersionUnreadableNote);
        comparison.status = 2;
        return comparison;
    }
    switch (hal::bios_status(*entry, installed)) {
        case hal::BiosStatus::UpToDate:
            comparison.status = 0;
            comparison.message = fill_all(table[TextEntry::BiosUpToDateNote], "{}", newest);
            break;
        case hal::BiosStatus::UpdateAvailable:
            comparison.status = 1;
            comparison.message = fill_all(table[TextEntry::BiosUpdateAvailableNote], "{}", newest);
            break;
        case hal::BiosStatus::NotListed:
            comparison.status = 2;
            comparison.message = fill_all(table[TextEntry::BiosNotInCatalogNote], "{}", newest);
            break;
    }
    return comparison;
}

std::pair<DetailRow, DetailRow> bios_identity_rows(const TextTable& table, const IdentityBlock& identity) {
    return {detail_row(section_text::entry(table, TextEntry::BiosVersionLabel), identity.bios_version,
                       identity.bios_version_source),
            detail_row(section_text::entry(table, TextEntry::BiosDateLabel), identity.bios_date,
                       identity.bios_date_source)};
}

PageSection bios_section(DetailRow version_row, DetailRow date_row, std::optional<DetailRow> catalog_row,
                         std::string note) {
    PageSection section;
    section.rows.push_back(std::move(version_row));
    section.rows.push_back(std::move(date_row));
    if (catalog_row) section.rows.push_back(std::move(*catalog_row));
    section.note = std::move(note);
    return section;
}

BiosComparison bios_being_read(const TextTable& table) {
    return BiosComparison{std::string(table[TextEntry::BacklightReading]), std::nullopt, 2};
}

}  // namespace velarin::ui
