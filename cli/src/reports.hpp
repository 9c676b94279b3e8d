// The two JSON reports of the console program: `detect` (the machine's identity and resolved
// profile) and `profiles` (a summary of the loaded profiles).
#pragma once

#include "velarin/hal/identity.hpp"
#include "velarin/hal/profile.hpp"
#include "velarin/hal/resolution.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velarin::cli {

using OrderedJson = nlohmann::ordered_json;

struct DetectReport {
    std::string_view notice;
    std::string_view backend;  // always "windows-native"
    std::optional<std::string> manufacturer;
    std::optional<std::string> mtm;
    std::optional<std::string> display_name;
    std::optional<std::string> bios_vendor;
    std::optional<std::string> bios_version;
    std::optional<std::string> bios_release_date;
    std::string_view resolution;
    std::optional<std::string> profile_id;
    std::size_t profiles_loaded = 0;
    hal::IdentitySources sources;
};

// One loaded profile in the `profiles` report; borrows its texts from the profile.
struct ProfileSummary {
    std::string_view id;
    std::string_view display_name;
    hal::ProfileScope scope = hal::ProfileScope::Model;
    std::size_t capabilities = 0;
};

// A UTF-8 path as given on the command line.
std::filesystem::path path_from_utf8(std::string_view text);

// The profiles of the folder, or "profils ({folder as given}) : {load error}".
std::expected<std::vector<hal::MachineProfile>, std::string> load_profiles_for_cli(const std::string& folder);

std::vector<ProfileSummary> build_profile_summaries(std::span<const hal::MachineProfile> profiles);

DetectReport build_detect_report(const hal::MachineIdentity& identity, const hal::Resolution& resolution,
                                 std::size_t profiles_loaded);

OrderedJson write_profile_summary(const ProfileSummary& summary);
OrderedJson write_identity_sources(const hal::IdentitySources& sources);
OrderedJson write_detect_report(const DetectReport& report);
OrderedJson write_profiles_report(std::span<const ProfileSummary> summaries);

// The report as text, indented by two spaces; the JSON writer's message when it cannot be written.
std::expected<std::string, std::string> render_report(const OrderedJson& report);

}  // namespace velarin::cli
