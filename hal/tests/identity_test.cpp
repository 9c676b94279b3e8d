#include "velarin/hal/identity.hpp"

#include <gtest/gtest.h>

using namespace velarin::hal;

namespace {

struct FixedSource : FirmwareTableSource {
    HalResult<Bytes> answer;
    HalResult<Bytes> read_firmware_table() const override { return answer; }
};

}  // namespace

TEST(Identity, CleanSmbiosString) {
    const struct {
        std::optional<std::string> in, out;
    } cases[] = {
        {"  LENOVO ", "LENOVO"},
        {"To Be Filled By O.E.M.", std::nullopt},
        {"DEFAULT STRING", std::nullopt},
        {" n/a ", std::nullopt},
        {"System Version 2", "System Version 2"},  // contains a placeholder, is not one
        {"\xC2\xA0", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_smbios_string(c.in), c.out) << c.in.value_or("(absent)");
}

TEST(Identity, MtmFromProduct) {
    const struct {
        std::string_view product;
        std::optional<std::string> mtm;
    } cases[] = {
        {"20F6CTO1WW", "20F6"},
        {"20f6cto1ww", "20F6"},
        {"  20F6", "20F6"},
        {"2 F6", std::nullopt},
        {"20F", std::nullopt},
        {"ThinkPad X1", std::nullopt},
        {"20F-1", std::nullopt},
        {"\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\xA6\xEF\xBC\x96", std::nullopt},  // full-width "２０Ｆ６"
        {"20\xC3\xA9X", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(mtm_from_product(c.product), c.mtm) << c.product;
}

TEST(Identity, DisplayNameAndLabels) {
    const struct {
        SmbiosStrings raw;
        std::optional<std::string> mtm, display_name;
        std::optional<std::string_view> label;
    } cases[] = {
        {{.product_name = "20UN0001US", .version = "ThinkPad X1 Nano Gen 1"},
         "20UN",
         "ThinkPad X1 Nano Gen 1",
         source_label::kVersion},
        // The product gave the mtm, so it is skipped in favour of the baseboard.
        {{.product_name = "20F6CTO1WW", .version = "None", .baseboard_product = "20F6CTO1WW"},
         "20F6",
         "20F6CTO1WW",
         source_label::kBaseboardProduct},
        {{.product_name = "Book 14", .version = "System Version", .family = "Default string"},
         std::nullopt,
         "Book 14",
         source_label::kProductName},
        {{.version = " ", .family = "ThinkPad X260"}, std::nullopt, "ThinkPad X260", source_label::kFamily},
        {{.manufacturer = "LENOVO"}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const MachineIdentity identity = build_identity(c.raw);
        EXPECT_EQ(identity.mtm, c.mtm);
        EXPECT_EQ(identity.display_name, c.display_name);
        EXPECT_EQ(identity.sources.display_name, c.label);
        EXPECT_EQ(identity.sources.mtm.has_value(), c.mtm.has_value());
        EXPECT_EQ(identity.raw, c.raw);
    }
}

TEST(Identity, ManufacturerAndBiosStrings) {
    const MachineIdentity identity = build_identity({.bios_vendor = "LENOVO",
                                                     .bios_version = "N/A",
                                                     .manufacturer = "To Be Filled By O.E.M.",
                                                     .serial_number = "X"});
    EXPECT_EQ(identity.manufacturer, std::nullopt);
    EXPECT_EQ(identity.sources.manufacturer, std::nullopt);
    // BIOS strings are kept as read, placeholders included, with their labels.
    EXPECT_EQ(identity.raw.bios_version, "N/A");
    EXPECT_EQ(identity.sources.bios_version, source_label::kBiosVersion);
    EXPECT_EQ(identity.sources.bios_vendor, source_label::kBiosVendor);
    EXPECT_EQ(identity.sources.bios_release_date, std::nullopt);

    const MachineIdentity lenovo = build_identity({.manufacturer = "  LENOVO "});
    EXPECT_EQ(lenovo.manufacturer, "LENOVO");
    EXPECT_EQ(lenovo.sources.manufacturer, source_label::kManufacturer);
}

TEST(Identity, ReadIdentityPassesErrorsUnchanged) {
    FixedSource missing;
    missing.answer = std::unexpected(HalError::unavailable("table RSMB absente"));
    EXPECT_EQ(read_identity(missing).error(), HalError::unavailable("table RSMB absente"));

    FixedSource malformed;
    malformed.answer = Bytes{1, 3, 0, 0, 0, 0};
    EXPECT_EQ(read_identity(malformed).error(), HalError::invalid_data("structure SMBIOS invalide à l'offset 0"));

    FixedSource empty;
    empty.answer = Bytes{};
    auto identity = read_identity(empty);
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(*identity, MachineIdentity{});
}
