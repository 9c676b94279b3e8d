// The machine identity: cleaned SMBIOS strings, the type-model code and the display name, each
// with the label of the SMBIOS field it came from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velarin/hal/smbios.hpp"

namespace velarin::hal {

// Source labels, as the detect report and the System page show them.
namespace source_label {
inline constexpr std::string_view kManufacturer = "SMBIOS type 1 (System) : Manufacturer";
inline constexpr std::string_view kProductName = "SMBIOS type 1 (System) : Product Name";
inline constexpr std::string_view kVersion = "SMBIOS type 1 (System) : Version";
inline constexpr std::string_view kFamily = "SMBIOS type 1 (System) : Family";
inline constexpr std::string_view kBaseboardProduct = "SMBIOS type 2 (Baseboard) : Product";
inline constexpr std::string_view kBiosVendor = "SMBIOS type 0 (BIOS) : Vendor";
inline constexpr std::string_view kBiosVersion = "SMBIOS type 0 (BIOS) : Version";
inline constexpr std::string_view kBiosReleaseDate = "SMBIOS type 0 (BIOS) : Release Date";
}  // namespace source_label

// One label per shown value, present exactly when that value is.
struct IdentitySources {
    std::optional<std::string_view> manufacturer;
    std::optional<std::string_view> mtm;
    std::optional<std::string_view> display_name;
    std::optional<std::string_view> bios_vendor;
    std::optional<std::string_view> bios_version;
    std::optional<std::string_view> bios_release_date;

    friend bool operator==(const IdentitySources&, const IdentitySources&) = default;
};

struct MachineIdentity {
    SmbiosStrings raw;                        // as parsed; BIOS strings are shown from here
    std::optional<std::string> manufacturer;  // cleaned
    std::optional<std::string> mtm;           // four characters, the first a digit, upper case
    std::optional<std::string> display_name;
    IdentitySources sources;

    friend bool operator==(const MachineIdentity&, const MachineIdentity&) = default;
};

// Reads the table from the source, parses it and builds the identity; errors pass unchanged.
HalResult<MachineIdentity> read_identity(const FirmwareTableSource& source);
MachineIdentity build_identity(SmbiosStrings strings);

// Trimmed text, or absent when empty or a vendor placeholder ("To Be Filled By O.E.M." …).
std::optional<std::string> clean_smbios_string(const std::optional<std::string>& value);
// "20F6CTO1WW" -> "20F6": the first four characters, ASCII letters or digits, the first a digit.
std::optional<std::string> mtm_from_product(std::string_view product);

}  // namespace velarin::hal
