// What start-up learns about the sample ThinkPad X260 before its page sections are built: the
// identity from its SMBIOS table, the shipped profiles and the compiled-in BIOS catalogue.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/smbios.hpp"
#include "velarin/ui/sections/identity_block.hpp"
#include "velarin/ui/sections/page_sections.hpp"

namespace velarin::ui::samples {

struct SampleTableSource : hal::FirmwareTableSource {
    hal::HalResult<hal::Bytes> read_firmware_table() const override {
        std::ifstream in(VELARIN_TESTDATA "/machines/thinkpad-x260/sys/firmware/dmi/tables/DMI", std::ios::binary);
        if (!in) return std::unexpected(hal::HalError::unavailable("table RSMB absente"));
        return hal::Bytes(std::istreambuf_iterator<char>(in), {});
    }
};

inline const char* shipped_profiles() { return VELARIN_TESTDATA "/../profiles"; }

// Owns everything the start-up inputs refer to.
struct SampleStart {
    explicit SampleStart(const TextTable& text_table, hal::SystemReport start_report)
        : table(text_table),
          report(std::move(start_report)),
          catalog(hal::load_catalog(hal::bios_catalog_toml())),
          profiles(hal::load_profiles(shipped_profiles())),
          products(build_identity_block(hal::read_identity(SampleTableSource{}), profiles, text_table)) {}

    StartupSectionInputs inputs(std::optional<hal::PowerStatus> power, TemperatureReading temperature) const {
        return StartupSectionInputs{
            .table = table,
            .report = report,
            .catalog = catalog ? &*catalog : nullptr,
            .identity = products.block,
            .summary = products.summary,
            .profiles = profiles,
            .power_status =
                power ? PowerStatusRead(*power) : std::unexpected(std::string(table[TextEntry::NotAvailableLabel])),
            .cpu_temperature = std::move(temperature)};
    }

    const TextTable& table;
    hal::SystemReport report;
    std::expected<hal::Catalog, hal::CatalogError> catalog;
    ProfilesLoad profiles;
    IdentityProducts products;
};

}  // namespace velarin::ui::samples
