#include "velarin/hal/identity.hpp"

#include <array>

#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

// Vendor placeholder texts, compared after trimming with ASCII letters lower-cased.
constexpr std::array<std::string_view, 9> kPlaceholders = {
    "n/a",
    "none",
    "undefined",
    "not specified",
    "system version",
    "not applicable",
    "default string",
    "system product name",
    "to be filled by o.e.m.",
};

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_alnum(char c) { return is_ascii_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<std::string> clean_smbios_string(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    const std::string_view trimmed = trim_unicode(*value);
    if (trimmed.empty()) return std::nullopt;
    const std::string folded = to_lower_ascii(trimmed);
    for (const std::string_view placeholder : kPlaceholders)
        if (folded == placeholder) return std::nullopt;
    return std::string(trimmed);
}

std::optional<std::string> mtm_from_product(std::string_view product) {
    const std::string_view trimmed = trim_unicode(product);
    // Four characters that must all be ASCII: any non-ASCII byte among the first four bytes
    // makes them fail, so looking at bytes is enough.
    if (trimmed.size() < 4) return std::nullopt;
    std::string mtm(trimmed.substr(0, 4));
    if (!is_ascii_digit(mtm[0])) return std::nullopt;
    for (char& c : mtm) {
        if (!is_ascii_alnum(c)) return std::nullopt;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return mtm;
}

MachineIdentity build_identity(SmbiosStrings strings) {
    MachineIdentity identity;
    const std::optional<std::string> product = clean_smbios_string(strings.product_name);
    if (product) identity.mtm = mtm_from_product(*product);

    const std::optional<std::string> version = clean_smbios_string(strings.version);
    const std::optional<std::string> family = clean_smbios_string(strings.family);
    const std::optional<std::string> baseboard = clean_smbios_string(strings.baseboard_product);
    if (version) {
        identity.display_name = version;
        identity.sources.display_name = source_label::kVersion;
    } else if (family) {
        identity.display_name = family;
        identity.sources.display_name = source_label::kFamily;
    } else if (product && !identity.mtm) {
        identity.display_name = product;
        identity.sources.display_name = source_label::kProductName;
    } else if (baseboard) {
        identity.display_name = baseboard;
        identity.sources.display_name = source_label::kBaseboardProduct;
    }

    identity.manufacturer = clean_smbios_string(strings.manufacturer);
    if (identity.manufacturer) identity.sources.manufacturer = source_label::kManufacturer;
    if (identity.mtm) identity.sources.mtm = source_label::kProductName;
    if (strings.bios_vendor) identity.sources.bios_vendor = source_label::kBiosVendor;
    if (strings.bios_version) identity.sources.bios_version = source_label::kBiosVersion;
    if (strings.bios_release_date) identity.sources.bios_release_date = source_label::kBiosReleaseDate;
    identity.raw = std::move(strings);
    return identity;
}

HalResult<MachineIdentity> read_identity(const FirmwareTableSource& source) {
    auto table = source.read_firmware_table();
    if (!table) return std::unexpected(std::move(table.error()));
    auto strings = parse_smbios(*table);
    if (!strings) return std::unexpected(std::move(strings.error()));
    return build_identity(std::move(*strings));
}

}  // namespace velarin::hal
