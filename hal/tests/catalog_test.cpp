#include "velarin/hal/catalog.hpp"

#include <gtest/gtest.h>

using namespace velarin::hal;

namespace {

constexpr std::string_view kHead = "schema_version = 1\nupdated = '2026-01-01'\n";

std::string entry(std::string_view model, std::string_view fields) {
    return "[[entries]]\nmodel = '" + std::string(model) + "'\n" + std::string(fields);
}

constexpr std::string_view kGoodEntry =
    "mtm = ['20F6']\nsource = 'https://example.test/x.txt'\nreleases = [{ version = '1', bios_id = 'A', date = 'd' "
    "}]\n";

CatalogError error_of(const std::string& text) {
    auto loaded = load_catalog(text);
    EXPECT_FALSE(loaded.has_value()) << text;
    return loaded ? CatalogError{} : loaded.error();
}

}  // namespace

TEST(Catalog, ShippedCatalogue) {
    auto catalog = load_catalog(bios_catalog_toml());
    ASSERT_TRUE(catalog.has_value()) << catalog.error().text();
    EXPECT_EQ(catalog->schema_version, 1u);
    EXPECT_EQ(catalog->updated, "2026-10-23");
    ASSERT_EQ(catalog->entries.size(), 2u);
    const CatalogEntry& x260 = catalog->entries[0];
    EXPECT_EQ(x260.model, "ThinkPad X260");
    EXPECT_EQ(x260.mtm, std::vector<std::string>{"20F6"});
    EXPECT_EQ(x260.model_contains, std::vector<std::string>{"ThinkPad X260"});
    ASSERT_EQ(x260.releases.size(), 10u);
    EXPECT_EQ(x260.releases.front(), (Release{"1.38", "R02ET65W", "2018-05-21"}));
    EXPECT_EQ(x260.releases.back(), (Release{"1.47", "R02ET74W", "2021-01-14"}));
    const CatalogEntry& nano = catalog->entries[1];
    EXPECT_EQ(nano.mtm, (std::vector<std::string>{"20UN", "20UQ"}));
    ASSERT_EQ(nano.releases.size(), 12u);
    EXPECT_EQ(nano.releases[6], (Release{"1.49", "N2TET71W", "2022-02-15"}));
    EXPECT_EQ(nano.releases.back(), (Release{"1.57", "N2TET79W", "2023-05-26"}));
    EXPECT_EQ(bios_catalog_toml().substr(0, 1), "#");  // opens with its comment block
}

TEST(Catalog, ReaderFaults) {
    const std::string cases[] = {
        "schema_version = -1\nupdated = 'x'\n",
        "schema_version = '1'\nupdated = 'x'\n",
        "schema_version = 1\n",                        // no updated
        "schema_version = 1\nupdated = 2026-10-23\n",  // a date, not a string
        std::string(kHead) + "extra = 1\n",
        std::string(kHead) + entry("M", std::string(kGoodEntry) + "notes = ''\n"),
        std::string(kHead) + entry("M", "mtm = ['20F6']\nreleases = [{ version = '1', bios_id = 'A', date = 'd' }]\n"),
        std::string(kHead) +
            entry("M",
                  "mtm = ['20F6']\nsource = 's'\nreleases = [{ version = '1', bios_id = 'A', date = 'd', x = 1 }]\n"),
        std::string(kHead) +
            entry("M",
                  "mtm = ['20F6']\nsource = 's'\nreleases = [{ version = '1', bios_id = 'A', date = 2021-01-14 }]\n"),
        std::string(kHead) + entry("M", "mtm = '20F6'\nsource = 's'\nreleases = []\n"),
    };
    for (const std::string& text : cases) {
        const CatalogError error = error_of(text);
        EXPECT_EQ(error.kind, CatalogError::Toml) << text;
        EXPECT_EQ(error.text().rfind("TOML invalide : ligne ", 0), 0u) << error.text();
    }
    EXPECT_NE(
        error_of(std::string(kHead) + entry("M", "source = 's'\nreleases = [[]]\n")).message.find("struct Release"),
        std::string::npos);
}

TEST(Catalog, ContentChecksInOrder) {
    const struct {
        std::string text;
        CatalogError::Kind kind;
        std::string_view shown;
    } cases[] = {
        {"schema_version = 2\nupdated = ''\n", CatalogError::SchemaVersion,
         "version de schéma 2 non supportée (attendu 1)"},
        {"schema_version = 1\nupdated = '  '\n", CatalogError::Invalid,
         "catalogue invalide : date de mise à jour absente"},
        // Releases are checked before the source.
        {std::string(kHead) + entry("ThinkPad X260", "source = ' '\nmtm = ['20F6']\nreleases = []\n"),
         CatalogError::Invalid, "catalogue invalide : « ThinkPad X260 » : aucune version publiée"},
        {std::string(kHead) + entry("M", "mtm = ['1']\nsource = ''\nreleases = [['1', 'A', 'd']]\n"),
         CatalogError::Invalid, "catalogue invalide : « M » : source absente"},
        {std::string(kHead) + entry(" M ", "source = 's'\nreleases = [['1', 'A', 'd']]\n"), CatalogError::Invalid,
         "catalogue invalide : «  M  » : aucun critère de correspondance"},
        {std::string(kHead) + entry("M", "mtm = ['1']\nsource = 's'\nreleases = [['1', 'A', 'd'], ['', 'B', ' ']]\n"),
         CatalogError::Invalid, "catalogue invalide : « M » : version publiée incomplète"},
        // The first faulty entry in document order is the one reported.
        {std::string(kHead) + entry("First", "source = 's'\nreleases = [['1', 'A', 'd']]\n") +
             entry("Second", "source = 's'\nreleases = []\n"),
         CatalogError::Invalid, "catalogue invalide : « First » : aucun critère de correspondance"},
    };
    for (const auto& c : cases) {
        const CatalogError error = error_of(c.text);
        EXPECT_EQ(error.kind, c.kind) << c.text;
        EXPECT_EQ(error.text(), c.shown);
    }
}

TEST(Catalog, AcceptedContent) {
    auto empty = load_catalog(std::string(kHead));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->entries.empty());
    // One empty model text is a criterion; an empty version is accepted.
    auto loose = load_catalog(
        std::string(kHead) +
        entry("M", "model_contains = ['']\nsource = 's'\nreleases = [{ version = '', bios_id = 'A', date = 'd' }]\n"));
    ASSERT_TRUE(loose.has_value()) << loose.error().text();
    EXPECT_EQ(loose->entries[0].releases[0].version, "");
}
