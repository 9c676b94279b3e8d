// Machine profiles: the record one profile file holds, its access descriptors, the strict reader
// of one profile text, the profile rules and the loading of a profiles folder.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velarin/hal/toml_record.hpp"

namespace velarin::hal {

// The one schema version of profile files and of the BIOS catalogue.
inline constexpr std::uint32_t kSupportedSchemaVersion = 1;

enum class ProfileScope : std::uint8_t { Model, Family };                 // "model", "family"
enum class Confidence : std::uint8_t { Validated, Documented, Assumed };  // "validated", "documented", "assumed"

std::string_view scope_name(ProfileScope scope);
std::string_view confidence_name(Confidence confidence);

// The variants of Access.
struct AccessMsr {  // "msr"
    std::uint32_t address = 0;
    friend bool operator==(const AccessMsr&, const AccessMsr&) = default;
};
struct AccessEc {  // "ec"
    std::uint8_t offset = 0;
    friend bool operator==(const AccessEc&, const AccessEc&) = default;
};
struct AccessWmi {  // "wmi"; the file key of class_name is "class"
    std::string class_name;
    std::string property;
    friend bool operator==(const AccessWmi&, const AccessWmi&) = default;
};
struct AccessAcpi {  // "acpi"
    std::string path;
    friend bool operator==(const AccessAcpi&, const AccessAcpi&) = default;
};
struct AccessPlatformProfile {  // "platform_profile"
    friend bool operator==(const AccessPlatformProfile&, const AccessPlatformProfile&) = default;
};

// How a capability is reached; `method` names the variant in a profile file.
struct Access {
    using Msr = AccessMsr;
    using Ec = AccessEc;
    using Wmi = AccessWmi;
    using Acpi = AccessAcpi;
    using PlatformProfile = AccessPlatformProfile;

    std::variant<Msr, Ec, Wmi, Acpi, PlatformProfile> value;

    friend bool operator==(const Access&, const Access&) = default;
};

// "msr", "ec", "wmi", "acpi" or "platform_profile".
std::string_view access_method_name(const Access& access);

struct Bounds {
    std::int64_t min = 0;
    std::int64_t max = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

struct Capability {
    std::string id;
    std::string label;
    Access access;
    Confidence confidence = Confidence::Assumed;
    std::vector<std::string> sources;
    std::optional<std::string> validated_on;
    std::optional<Bounds> bounds;
    std::optional<std::string> notes;

    friend bool operator==(const Capability&, const Capability&) = default;
};

struct Matches {
    std::vector<std::string> mtm;               // type codes (model profiles)
    std::vector<std::string> version_contains;  // display-name fragments (family profiles)

    friend bool operator==(const Matches&, const Matches&) = default;
};

struct MachineProfile {
    std::uint32_t schema_version = 0;
    std::string id;
    std::string display_name;
    ProfileScope scope = ProfileScope::Model;
    Matches matches;
    std::vector<Capability> capabilities;

    friend bool operator==(const MachineProfile&, const MachineProfile&) = default;
};

// Reads one profile text into its record; no rule on values is applied here.
TomlResult<MachineProfile> read_profile_document(std::string_view text);
// Reads the value of a capability's `access` key.
TomlResult<Access> read_access(const TomlNode& node);

// The error of one profile text.
struct ProfileError {
    enum Kind : std::uint8_t { Toml, SchemaVersion, Invalid };

    Kind kind = Toml;
    std::string message;               // Toml: the reader's text; Invalid: the rule's message
    std::uint32_t schema_version = 0;  // SchemaVersion: the version found
    std::string profile_id;            // Invalid: the profile's id as written

    // "TOML invalide : {}", "version de schéma {} non supportée (attendu {})", "profil « {} » : {}"
    std::string text() const;

    friend bool operator==(const ProfileError&, const ProfileError&) = default;
};

std::expected<MachineProfile, ProfileError> parse_profile(std::string_view text);
std::expected<void, ProfileError> validate_profile(const MachineProfile& profile);

// A failed folder load: the file system's error, or kind InvalidData with "{path} : {profile error}".
struct ProfileLoadError {
    enum Kind : std::uint8_t { NotFound, PermissionDenied, InvalidData, Other };

    Kind kind = Other;
    std::string message;

    friend bool operator==(const ProfileLoadError&, const ProfileLoadError&) = default;
};

// The largest profile file read; a longer one fails the load.
inline constexpr std::size_t kMaxProfileBytes = std::size_t{1} << 20;

// Every "*.toml" of the folder in ascending path order, parsed and validated; the first failure
// ends the load and nothing is returned. Every failure but a folder that cannot be listed names
// the file: "{path} : {error}". Only regular files are read (a FIFO or a device fails), at most
// kMaxProfileBytes each.
std::expected<std::vector<MachineProfile>, ProfileLoadError> load_profiles(const std::filesystem::path& folder);

}  // namespace velarin::hal
