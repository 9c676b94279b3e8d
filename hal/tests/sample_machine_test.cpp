// The whole identification chain on the sample ThinkPad X260: its SMBIOS table, the shipped
// profiles and the compiled-in BIOS catalogue.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/identity.hpp"
#include "velarin/hal/resolution.hpp"

using namespace velarin::hal;

namespace {

struct SampleTableSource : FirmwareTableSource {
    HalResult<Bytes> read_firmware_table() const override {
        std::ifstream in(VELARIN_TESTDATA "/machines/thinkpad-x260/sys/firmware/dmi/tables/DMI", std::ios::binary);
        if (!in) return std::unexpected(HalError::unavailable("table RSMB absente"));
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST(SampleMachine, IdentityProfileAndBiosStatus) {
    auto identity = read_identity(SampleTableSource{});
    ASSERT_TRUE(identity.has_value()) << display_hal_error(identity.error());
    EXPECT_EQ(identity->manufacturer, "LENOVO");
    EXPECT_EQ(identity->mtm, "20F6");
    EXPECT_EQ(identity->display_name, "ThinkPad X260");
    EXPECT_EQ(identity->sources.display_name, source_label::kVersion);

    auto profiles = load_profiles(VELARIN_TESTDATA "/../profiles");
    ASSERT_TRUE(profiles.has_value()) << profiles.error().message;
    const Resolution resolution = resolve_profile(*identity, *profiles);
    EXPECT_EQ(resolution.wire_name(), "exact");
    ASSERT_NE(resolution.profile, nullptr);
    EXPECT_EQ(resolution.profile->id, "thinkpad-x260");

    auto catalog = load_catalog(bios_catalog_toml());
    ASSERT_TRUE(catalog.has_value());
    const CatalogEntry* entry = find_catalog_entry(*catalog, identity->mtm, identity->display_name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->model, "ThinkPad X260");
    EXPECT_EQ(bios_status(*entry, *identity->raw.bios_version), BiosStatus::UpdateAvailable);
}
