#include "velarin/ui/sections/bios_section.hpp"

#include <gtest/gtest.h>

namespace velarin::ui {
namespace {

// One model with three releases, one model listed without any.
hal::Catalog small_catalog() {
    hal::Catalog catalog;
    catalog.schema_version = 1;
    catalog.updated = "2026-10-23";
    catalog.entries.push_back(hal::CatalogEntry{
        "ThinkPad X260",
        {"20F6"},
        {"ThinkPad X260"},
        "https://example.org/x260.txt",
        {{"1.45", "R02ET72W", "2019-11-14"}, {"1.46", "R02ET73W", "2020-02-21"}, {"1.47", "R02ET74W", "2021-01-14"}}});
    catalog.entries.push_back(hal::CatalogEntry{"ThinkPad Empty", {"20ZZ"}, {}, "https://example.org/empty.txt", {}});
    return catalog;
}

const DetailRow kNewestRowFr{"Dernière version publiée", "1.47 (R02ET74W), 2021-01-14", "Catalogue local · 2026-10-23"};

struct ComparisonCase {
    const char* name;
    std::optional<std::string> mtm;
    std::optional<std::string> model;
    std::optional<std::string> version;
    std::uint8_t status;
    const char* message;
    bool has_row;
};

TEST(CompareBiosWithCatalog, VerdictsInFrench) {
    const hal::Catalog catalog = small_catalog();
    const ComparisonCase cases[] = {
        {"newest in other case with spaces", "20F6", "ThinkPad X260", "  r02et74w \t", 0,
         "BIOS à jour : 1.47 (R02ET74W), 2021-01-14 est la dernière version publiée par Lenovo.", true},
        {"firmware form with readable version", "20F6", std::nullopt, "R02ET74W (1.47 )", 0,
         "BIOS à jour : 1.47 (R02ET74W), 2021-01-14 est la dernière version publiée par Lenovo.", true},
        {"older release", "20F6", "ThinkPad X260", "R02ET72W", 1,
         "Mise à jour disponible : 1.47 (R02ET74W), 2021-01-14. Vérifiez la page Lenovo du modèle avant de flasher.",
         true},
        {"unknown to the entry", "20F6", "ThinkPad X260", "R02ET99W", 2,
         "Version installée absente du catalogue. Dernière version publiée : 1.47 (R02ET74W), 2021-01-14. "
         "Comparez sur la page Lenovo du modèle.",
         true},
        {"blank version", "20F6", "ThinkPad X260", " \t ", 2,
         "Version BIOS lue dans SMBIOS indisponible : comparaison impossible.", true},
        {"no version read", "20F6", "ThinkPad X260", std::nullopt, 2,
         "Version BIOS lue dans SMBIOS indisponible : comparaison impossible.", true},
        {"found by model text only", std::nullopt, "Lenovo ThinkPad X260 (bis)", "R02ET74W", 0,
         "BIOS à jour : 1.47 (R02ET74W), 2021-01-14 est la dernière version publiée par Lenovo.", true},
        {"model not catalogued", "21CB", "ThinkPad T14", "R23ET65W", 2,
         "Aucune version publiée au catalogue pour ce modèle : comparaison impossible.", false},
        {"entry without releases", "20ZZ", std::nullopt, "X", 2,
         "Aucune version publiée au catalogue pour ce modèle : comparaison impossible.", false},
        {"nothing known of the machine", std::nullopt, std::nullopt, std::nullopt, 2,
         "Aucune version publiée au catalogue pour ce modèle : comparaison impossible.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BiosComparison result = compare_bios_with_catalog(french_texts(), &catalog, c.mtm, c.model, c.version);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, c.message);
        if (c.has_row) {
            EXPECT_EQ(result.row, kNewestRowFr);
        } else {
            EXPECT_FALSE(result.row);
        }
    }
}

TEST(CompareBiosWithCatalog, WithoutCatalogueNothingCanBeCompared) {
    const BiosComparison result =
        compare_bios_with_catalog(english_texts(), nullptr, "20F6", "ThinkPad X260", "R02ET74W");
    EXPECT_EQ(result, (BiosComparison{"No published version in the catalog for this model: comparison impossible.",
                                      std::nullopt, 2}));
}

TEST(CompareBiosWithCatalog, EnglishTranslatesTheLabelsNotTheDate) {
    const hal::Catalog catalog = small_catalog();
    const BiosComparison result =
        compare_bios_with_catalog(english_texts(), &catalog, "20f6", std::nullopt, "R02ET73W");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.message,
              "Update available: 1.47 (R02ET74W), 2021-01-14. Check the Lenovo page for this model before flashing.");
    EXPECT_EQ(result.row,
              (DetailRow{"Latest published version", "1.47 (R02ET74W), 2021-01-14", "Local catalog · 2026-10-23"}));
}

TEST(CompareBiosWithCatalog, ReleaseTextHoldingAMarkerIsInsertedAsIs) {
    hal::Catalog catalog = small_catalog();
    catalog.entries[0].releases.back() = {"{}", "R02ET74W", "{}"};
    const BiosComparison result =
        compare_bios_with_catalog(english_texts(), &catalog, "20F6", std::nullopt, "R02ET74W");
    EXPECT_EQ(result.message, "BIOS up to date: {} (R02ET74W), {} is the latest version published by Lenovo.");
}

TEST(BiosSection, VersionDateThenCatalogueRowWithTheVerdictAsNote) {
    IdentityBlock identity;
    identity.bios_version = "LENOVO R02ET71W (1.44 )";
    identity.bios_version_source = "SMBIOS type 0 (BIOS) : Vendor ; SMBIOS type 0 (BIOS) : Version";
    identity.bios_date = "05/18/2018";
    identity.bios_date_source = "SMBIOS type 0 (BIOS) : Release Date";
    auto [version, date] = bios_identity_rows(english_texts(), identity);
    EXPECT_EQ(version, (DetailRow{"BIOS version", "LENOVO R02ET71W (1.44 )",
                                  "SMBIOS type 0 (BIOS) : Vendor ; SMBIOS type 0 (BIOS) : Version"}));
    EXPECT_EQ(date, (DetailRow{"BIOS date", "05/18/2018", "SMBIOS type 0 (BIOS) : Release Date"}));

    const PageSection with_row = bios_section(version, date, kNewestRowFr, "note");
    EXPECT_EQ(with_row, (PageSection{{version, date, kNewestRowFr}, "note"}));
    const PageSection without_row = bios_section(version, date, std::nullopt, "");
    EXPECT_EQ(without_row, (PageSection{{version, date}, ""}));
}

}  // namespace
}  // namespace velarin::ui
