#include "velarin/ui/sections/identity_block.hpp"

#include <gtest/gtest.h>

#include "recording_sink.hpp"
#include "temp_dir.hpp"

namespace velarin::ui {
namespace {

using Profiles = std::expected<std::vector<hal::MachineProfile>, hal::ProfileLoadError>;

hal::SmbiosStrings x260_strings() {
    hal::SmbiosStrings s;
    s.bios_vendor = "LENOVO";
    s.bios_version = "R02ET71W (1.44 )";
    s.bios_release_date = "05/08/2018";
    s.manufacturer = "LENOVO";
    s.product_name = "20F6CTO1WW";
    s.version = "ThinkPad X260";
    s.serial_number = "PC0ABCDE";
    return s;
}

hal::MachineProfile profile(std::string id, std::string name, hal::ProfileScope scope) {
    hal::MachineProfile p;
    p.schema_version = 1;
    p.id = std::move(id);
    p.display_name = std::move(name);
    p.scope = scope;
    hal::Capability c;
    c.id = "keyboard_backlight";
    c.label = "Rétroéclairage";
    p.capabilities.push_back(c);
    return p;
}

TEST(IdentityBlock, InitialValuesInBothLanguages) {
    const auto fr = initial_identity_block(french_texts());
    EXPECT_EQ(fr.manufacturer, "inconnu");
    EXPECT_EQ(fr.bios_date, "inconnu");
    EXPECT_EQ(fr.mtm_source, "");
    EXPECT_EQ(fr.machine_profile, "aucun profil : non pris en charge");
    EXPECT_EQ(fr.data_source, "Windows natif (lecture seule, clavier excepté)");
    const auto en = initial_identity_block(english_texts());
    EXPECT_EQ(en.model_name, "unknown");
    EXPECT_EQ(en.backend_text, "Read-only: no hardware data has been changed (except keyboard backlight).");
}

TEST(IdentityBlock, UnreadableIdentityChangesOnlyTheStatusLine) {
    const hal::HalResult<hal::MachineIdentity> failed =
        std::unexpected(hal::HalError::unavailable("table SMBIOS illisible"));
    const auto products = build_identity_block(failed, Profiles(std::vector<hal::MachineProfile>{}), french_texts());
    IdentityBlock expected = initial_identity_block(french_texts());
    expected.backend_text = "identification impossible : ressource non disponible : table SMBIOS illisible";
    EXPECT_EQ(products.block, expected);
    EXPECT_EQ(products.summary, MachineSummary{});
    EXPECT_EQ(products.summary.resolution, "");
    EXPECT_EQ(products.summary.backend, "");
    EXPECT_EQ(products.serial_number, std::nullopt);
}

TEST(IdentityBlock, ExactMatchFillsEveryText) {
    auto exact = profile("thinkpad-x260", "ThinkPad X260", hal::ProfileScope::Model);
    exact.matches.mtm = {"20F5", "20F6"};
    const auto identity = hal::build_identity(x260_strings());
    const auto products = build_identity_block(identity, Profiles(std::vector{exact}), english_texts());
    const IdentityBlock& b = products.block;
    EXPECT_EQ(b.manufacturer, "LENOVO");
    EXPECT_EQ(b.mtm, "20F6");
    EXPECT_EQ(b.model_name, "ThinkPad X260");
    EXPECT_EQ(b.bios_version, "LENOVO R02ET71W (1.44 )");
    EXPECT_EQ(b.bios_date, "05/08/2018");
    EXPECT_EQ(b.manufacturer_source, "SMBIOS type 1 (System) : Manufacturer");
    EXPECT_EQ(b.mtm_source, "SMBIOS type 1 (System) : Product Name");
    EXPECT_EQ(b.model_name_source, "SMBIOS type 1 (System) : Version");
    EXPECT_EQ(b.bios_version_source, "SMBIOS type 0 (BIOS) : Vendor ; SMBIOS type 0 (BIOS) : Version");
    EXPECT_EQ(b.bios_date_source, "SMBIOS type 0 (BIOS) : Release Date");
    EXPECT_EQ(b.machine_profile, "exact profile : ThinkPad X260");
    EXPECT_EQ(b.data_source, "Native Windows (read-only, keyboard excepted)");

    const MachineSummary& s = products.summary;
    EXPECT_EQ(s.resolution, "exact");
    EXPECT_EQ(s.backend, "windows");
    EXPECT_EQ(s.profile_id, "thinkpad-x260");
    EXPECT_EQ(s.profile_name, "ThinkPad X260");
    EXPECT_EQ(s.scope, "model");
    EXPECT_EQ(s.capabilities, exact.capabilities);
    EXPECT_EQ(s.bios_version, "R02ET71W (1.44 )");
    EXPECT_EQ(products.serial_number, "PC0ABCDE");
}

TEST(IdentityBlock, EachResolutionKind) {
    auto family = profile("thinkpad-x", "ThinkPad série X", hal::ProfileScope::Family);
    family.matches.version_contains = {"ThinkPad X"};
    struct Case {
        const char* manufacturer;
        const char* version;
        bool with_family;
        const char* resolution;
        const char* line;
        bool has_profile;
    };
    const Case cases[] = {
        {"LENOVO", "ThinkPad X260", true, "family", "profil de famille : ThinkPad série X", true},
        {"LENOVO", "ThinkPad X260", false, "probe", "sondage lecture seule", false},
        {"Unknown Maker", "Box", false, "none", "aucun profil : non pris en charge", false},
    };
    for (const auto& c : cases) {
        auto strings = x260_strings();
        strings.manufacturer = c.manufacturer;
        strings.version = c.version;
        std::vector<hal::MachineProfile> profiles;
        if (c.with_family) profiles.push_back(family);
        const auto products = build_identity_block(hal::build_identity(strings), Profiles(profiles), french_texts());
        EXPECT_EQ(products.summary.resolution, c.resolution) << c.line;
        EXPECT_EQ(products.block.machine_profile, c.line);
        EXPECT_EQ(products.summary.profile_id.has_value(), c.has_profile) << c.line;
        EXPECT_EQ(products.summary.scope, c.has_profile ? std::optional<std::string>("family") : std::nullopt);
        EXPECT_EQ(products.block.backend_text, french_texts()[TextEntry::ReadOnlyStatus]);
    }
}

TEST(IdentityBlock, BiosVendorAndVersionCombinations) {
    struct Case {
        std::optional<std::string> vendor;
        std::optional<std::string> version;
        const char* shown;
        const char* source;
    };
    const Case cases[] = {
        {"LENOVO", std::nullopt, "inconnu", "SMBIOS type 0 (BIOS) : Vendor"},
        {std::nullopt, "N2HET77W", "N2HET77W", "SMBIOS type 0 (BIOS) : Version"},
        {std::nullopt, std::nullopt, "inconnu", ""},
    };
    for (const auto& c : cases) {
        auto strings = x260_strings();
        strings.bios_vendor = c.vendor;
        strings.bios_version = c.version;
        strings.bios_release_date.reset();
        const auto products = build_identity_block(hal::build_identity(strings),
                                                   Profiles(std::vector<hal::MachineProfile>{}), french_texts());
        EXPECT_EQ(products.block.bios_version, c.shown);
        EXPECT_EQ(products.block.bios_version_source, c.source);
        EXPECT_EQ(products.block.bios_date, "inconnu");
        EXPECT_EQ(products.block.bios_date_source, "");
        EXPECT_EQ(products.summary.bios_vendor, c.vendor);
    }
}

TEST(IdentityBlock, UnreadableProfilesFolder) {
    testing::TempDir dir;
    const auto products = build_identity_block(hal::build_identity(x260_strings()), dir / "missing", french_texts());
    EXPECT_EQ(products.block.machine_profile, "profils machine illisibles");
    EXPECT_TRUE(products.block.backend_text.starts_with("profils machine illisibles : "))
        << products.block.backend_text;
    EXPECT_GT(products.block.backend_text.size(), std::string("profils machine illisibles : ").size());
    EXPECT_EQ(products.summary.resolution, "none");
    EXPECT_EQ(products.summary.backend, "windows");
    EXPECT_EQ(products.block.mtm, "20F6");

    // An unreadable identity never loads the folder: the status line names the identity failure.
    const hal::HalResult<hal::MachineIdentity> failed = std::unexpected(hal::HalError::invalid_data("x"));
    EXPECT_EQ(build_identity_block(failed, dir / "missing", french_texts()).block.backend_text,
              "identification impossible : données invalides : x");
}

TEST(IdentityBlock, ShippedProfilesFolder) {
    const auto folder = std::filesystem::path(VELARIN_TESTDATA) / ".." / "profiles";
    const auto products = build_identity_block(hal::build_identity(x260_strings()), folder, french_texts());
    EXPECT_EQ(products.block.machine_profile, "profil exact : ThinkPad X260");
    EXPECT_EQ(products.summary.profile_id, "thinkpad-x260");
    EXPECT_FALSE(products.summary.capabilities.empty());
}

TEST(IdentityBlock, ShownInBlockOrder) {
    const auto block = build_identity_block(hal::build_identity(x260_strings()), Profiles{}, english_texts()).block;
    test::RecordingSink<MainWindowSurface> window;
    show_identity_block(window, block);
    const std::vector<std::string> order = {
        "manufacturer",        "mtm",         "model_name",        "bios_version",        "bios_date",
        "manufacturer_source", "mtm_source",  "model_name_source", "bios_version_source", "bios_date_source",
        "machine_profile",     "data_source", "backend_text"};
    EXPECT_EQ(window.writes(), order);
    EXPECT_EQ(window.written(main_window::model_name), block.model_name);
    EXPECT_EQ(window.written(main_window::bios_date_source), block.bios_date_source);
    EXPECT_EQ(window.written(main_window::backend_text), block.backend_text);
}

}  // namespace
}  // namespace velarin::ui
