// Reading and checking the BIOS catalogue.
#include "velarin/hal/catalog.hpp"

#include "velarin/hal/profile.hpp"
#include "velarin/hal/text.hpp"
#include "velarin/hal/toml_record.hpp"

namespace velarin::embedded {
extern const std::string_view BIOS_CATALOG_TOML;
}

namespace velarin::hal {
namespace {

bool is_blank(std::string_view text) { return trim_unicode(text).empty(); }

TomlResult<Release> read_release(const TomlNode& node) {
    Release release;
    const TomlField fields[] = {
        {"version", true, [&](const TomlNode& v) { return toml_store(release.version, read_toml_string(v)); }},
        {"bios_id", true, [&](const TomlNode& v) { return toml_store(release.bios_id, read_toml_string(v)); }},
        {"date", true, [&](const TomlNode& v) { return toml_store(release.date, read_toml_string(v)); }},
    };
    if (auto read = read_toml_record(node, "Release", fields); !read) return std::unexpected(std::move(read.error()));
    return release;
}

TomlResult<CatalogEntry> read_entry(const TomlNode& node) {
    CatalogEntry entry;
    const TomlField fields[] = {
        {"model", true, [&](const TomlNode& v) { return toml_store(entry.model, read_toml_string(v)); }},
        {"mtm", false, [&](const TomlNode& v) { return toml_store(entry.mtm, read_toml_string_list(v)); }},
        {"model_contains", false,
         [&](const TomlNode& v) { return toml_store(entry.model_contains, read_toml_string_list(v)); }},
        {"source", true, [&](const TomlNode& v) { return toml_store(entry.source, read_toml_string(v)); }},
        {"releases", true,
         [&](const TomlNode& v) { return toml_store(entry.releases, read_toml_list<Release>(v, read_release)); }},
    };
    if (auto read = read_toml_record(node, "CatalogEntry", fields); !read)
        return std::unexpected(std::move(read.error()));
    return entry;
}

TomlResult<Catalog> read_catalog(const TomlNode& root) {
    Catalog catalog;
    const TomlField fields[] = {
        {"schema_version", true,
         [&](const TomlNode& v) { return toml_store(catalog.schema_version, read_toml_u32(v)); }},
        {"updated", true, [&](const TomlNode& v) { return toml_store(catalog.updated, read_toml_string(v)); }},
        {"entries", false,
         [&](const TomlNode& v) { return toml_store(catalog.entries, read_toml_list<CatalogEntry>(v, read_entry)); }},
    };
    if (auto read = read_toml_record(root, "Catalog", fields, false); !read)
        return std::unexpected(std::move(read.error()));
    return catalog;
}

std::unexpected<CatalogError> invalid(std::string message) {
    return std::unexpected(CatalogError{CatalogError::Invalid, std::move(message), 0});
}

}  // namespace

std::string CatalogError::text() const {
    switch (kind) {
        case Toml:
            return "TOML invalide : " + message;
        case SchemaVersion:
            return "version de schéma " + std::to_string(schema_version) + " non supportée (attendu " +
                   std::to_string(kSupportedSchemaVersion) + ")";
        case Invalid:
            return "catalogue invalide : " + message;
    }
    return message;
}

std::string_view bios_catalog_toml() { return velarin::embedded::BIOS_CATALOG_TOML; }

std::expected<Catalog, CatalogError> load_catalog(std::string_view text) {
    auto catalog = read_toml<Catalog>(text, read_catalog);
    if (!catalog) return std::unexpected(CatalogError{CatalogError::Toml, catalog.error().text(), 0});
    if (catalog->schema_version != kSupportedSchemaVersion)
        return std::unexpected(CatalogError{CatalogError::SchemaVersion, {}, catalog->schema_version});
    if (is_blank(catalog->updated)) return invalid("date de mise à jour absente");
    for (const CatalogEntry& entry : catalog->entries) {
        const std::string model = "« " + entry.model + " »";
        if (entry.releases.empty()) return invalid(model + " : aucune version publiée");
        if (is_blank(entry.source)) return invalid(model + " : source absente");
        if (entry.mtm.empty() && entry.model_contains.empty())
            return invalid(model + " : aucun critère de correspondance");
        for (const Release& release : entry.releases)
            if (is_blank(release.bios_id) || is_blank(release.date))
                return invalid(model + " : version publiée incomplète");
    }
    return std::move(*catalog);
}

}  // namespace velarin::hal
