// The BIOS catalogue compiled into the desktop program, and the BIOS update status.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velarin::hal {

struct Release {
    std::string version;  // readable number, may be empty
    std::string bios_id;  // as the firmware reports it, e.g. "R02ET74W"
    std::string date;     // as written

    friend bool operator==(const Release&, const Release&) = default;
};

struct CatalogEntry {
    std::string model;
    std::vector<std::string> mtm;
    std::vector<std::string> model_contains;
    std::string source;
    std::vector<Release> releases;  // oldest first: the last one is the newest

    friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

struct Catalog {
    std::uint32_t schema_version = 0;
    std::string updated;
    std::vector<CatalogEntry> entries;

    friend bool operator==(const Catalog&, const Catalog&) = default;
};

struct CatalogError {
    enum Kind : std::uint8_t { Toml, SchemaVersion, Invalid };

    Kind kind = Toml;
    std::string message;               // Toml and Invalid
    std::uint32_t schema_version = 0;  // SchemaVersion

    // "TOML invalide : {}", "version de schéma {} non supportée (attendu {})", "catalogue invalide : {}"
    std::string text() const;

    friend bool operator==(const CatalogError&, const CatalogError&) = default;
};

// The catalogue text compiled into the library.
std::string_view bios_catalog_toml();

std::expected<Catalog, CatalogError> load_catalog(std::string_view text);

enum class BiosStatus : std::uint8_t { UpToDate, UpdateAvailable, NotListed };

// The entry of this machine: by type-model code first, then by model text; nothing otherwise.
const CatalogEntry* find_catalog_entry(const Catalog& catalog, const std::optional<std::string>& mtm,
                                       const std::optional<std::string>& model);

// Rates the installed BIOS version string against the entry's releases. The whole trimmed
// string is looked up first; when no release has it, its first white-space-separated word is
// (firmware often reports "R02ET71W (1.44 )").
BiosStatus bios_status(const CatalogEntry& entry, std::string_view installed);

}  // namespace velarin::hal
