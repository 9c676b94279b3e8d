// The installed BIOS against the newest release that the compiled-in catalogue lists for the
// model, and the detail list of the BIOS page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "velarin/hal/catalog.hpp"
#include "velarin/ui/sections/identity_block.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/sections/detail_rows.hpp"

namespace velarin::ui {

struct BiosComparison {
    std::string message;           // one sentence, the BIOS page's note
    std::optional<DetailRow> row;  // the newest published release, whenever the catalogue has one
    std::uint8_t status = 2;       // 0 up to date, 1 update available, 2 not listed or not verifiable

    friend bool operator==(const BiosComparison&, const BiosComparison&) = default;
};

// `catalog` is null when the compiled-in catalogue failed to load; the machine texts are the
// identity's type-model code, display name and SMBIOS BIOS version.
BiosComparison compare_bios_with_catalog(const TextTable& table, const hal::Catalog* catalog,
                                         const std::optional<std::string>& mtm,
                                         const std::optional<std::string>& display_name,
                                         const std::optional<std::string>& bios_version);

// While the identity is being read: the comparison's note "Reading…", not verifiable yet.
BiosComparison bios_being_read(const TextTable& table);

// "BIOS version" and "BIOS date" with the texts and sources the System page shows.
std::pair<DetailRow, DetailRow> bios_identity_rows(const TextTable& table, const IdentityBlock& identity);

// Rows version, date and, when present, the catalogue row, in that order, with the note.
PageSection bios_section(DetailRow version_row, DetailRow date_row, std::optional<DetailRow> catalog_row,
                         std::string note);

}  // namespace velarin::ui
