#include <gtest/gtest.h>

#include "velarin/hal/catalog.hpp"

using namespace velarin::hal;

namespace {

const Catalog& shipped() {
    static const Catalog catalog = *load_catalog(bios_catalog_toml());
    return catalog;
}

std::string model_of(const std::optional<std::string>& mtm, const std::optional<std::string>& name) {
    const CatalogEntry* entry = find_catalog_entry(shipped(), mtm, name);
    return entry ? entry->model : "(none)";
}

}  // namespace

TEST(BiosStatus, FindCatalogEntry) {
    const struct {
        std::optional<std::string> mtm, name;
        std::string_view model;
    } cases[] = {
        {"20F6", std::nullopt, "ThinkPad X260"},
        {" 20f6 ", std::nullopt, "ThinkPad X260"},
        {"20UQ", std::nullopt, "ThinkPad X1 Nano Gen 1"},
        {"9999", "ThinkPad X1 Nano Gen 1", "ThinkPad X1 Nano Gen 1"},
        {std::nullopt, "thinkpad x260", "ThinkPad X260"},
        {"20F6", "ThinkPad X1 Nano Gen 1", "ThinkPad X260"},  // the type-model pass wins
        {"   ", std::nullopt, "(none)"},
        {std::nullopt, std::nullopt, "(none)"},
        {std::nullopt, "ThinkPad X2", "(none)"},  // only the beginning of "ThinkPad X260"
        {std::nullopt, "  ThinkPad X260  ", "ThinkPad X260"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model_of(c.mtm, c.name), c.model) << c.mtm.value_or("-") << " / " << c.name.value_or("-");

    Catalog any = shipped();
    any.entries[1].model_contains = {""};
    EXPECT_EQ(find_catalog_entry(any, std::nullopt, "Some Laptop"), &any.entries[1]);
    EXPECT_EQ(find_catalog_entry(any, std::nullopt, ""), &any.entries[1]);
    EXPECT_EQ(find_catalog_entry(any, std::nullopt, std::nullopt), nullptr);
}

TEST(BiosStatus, RatesTheInstalledIdentifier) {
    const CatalogEntry& x260 = shipped().entries[0];
    const struct {
        std::string_view installed;
        BiosStatus status;
    } cases[] = {
        {"R02ET74W", BiosStatus::UpToDate},
        {"  r02et74w \t", BiosStatus::UpToDate},
        {"R02ET73W", BiosStatus::UpdateAvailable},
        {"R02ET65W", BiosStatus::UpdateAvailable},
        {"R02ET99W", BiosStatus::NotListed},
        {"", BiosStatus::NotListed},
        // The identifier followed by the readable version, as the firmware reports it.
        {"R02ET71W (1.44 )", BiosStatus::UpdateAvailable},
        {"R02ET74W (1.47 )", BiosStatus::UpToDate},
        {"r02et74w\xC2\xA0(1.47)", BiosStatus::UpToDate},  // a no-break space also separates words
        {"R02ET99W (1.44 )", BiosStatus::NotListed},
        {"(1.44) R02ET71W", BiosStatus::NotListed},
    };
    for (const auto& c : cases) EXPECT_EQ(bios_status(x260, c.installed), c.status) << c.installed;
}

TEST(BiosStatus, WholeStringComesBeforeItsFirstWord) {
    CatalogEntry entry{"M", {"1"}, {}, "s", {{"1", "A B", "d"}, {"2", "A", "d"}}};
    EXPECT_EQ(bios_status(entry, "A B"), BiosStatus::UpdateAvailable);  // the whole string matches first
    EXPECT_EQ(bios_status(entry, "A C"), BiosStatus::UpToDate);         // then the first word
    CatalogEntry twice{"M", {"1"}, {}, "s", {{"1", "A", "d"}, {"2", "B", "d"}, {"3", "A", "d"}}};
    EXPECT_EQ(bios_status(twice, "A"), BiosStatus::UpdateAvailable);  // the first position decides
    CatalogEntry none{"M", {"1"}, {}, "s", {}};
    EXPECT_EQ(bios_status(none, "A"), BiosStatus::NotListed);
}
