#include "reports.hpp"

#include "texts.hpp"

#include "fill.hpp"

namespace velarin::cli {
namespace {

template <class T>
OrderedJson optional_json(const std::optional<T>& value) {
    return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

}  // namespace

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::expected<std::vector<hal::MachineProfile>, std::string> load_profiles_for_cli(const std::string& folder) {
    auto profiles = hal::load_profiles(path_from_utf8(folder));
    if (!profiles) return std::unexpected(fill("profils ({}) : {}", folder, profiles.error().message));
    return std::move(*profiles);
}

std::vector<ProfileSummary> build_profile_summaries(std::span<const hal::MachineProfile> profiles) {
    std::vector<ProfileSummary> summaries;
    summaries.reserve(profiles.size());
    for (const auto& profile : profiles)
        summaries.push_back({profile.id, profile.display_name, profile.scope, profile.capabilities.size()});
    return summaries;
}

DetectReport build_detect_report(const hal::MachineIdentity& identity, const hal::Resolution& resolution,
                                 std::size_t profiles_loaded) {
    DetectReport report;
    report.notice = NOTICE_TEXT;
    report.backend = "windows-native";
    report.manufacturer = identity.manufacturer;
    report.mtm = identity.mtm;
    report.display_name = identity.display_name;
    report.bios_vendor = identity.raw.bios_vendor;
    report.bios_version = identity.raw.bios_version;
    report.bios_release_date = identity.raw.bios_release_date;
    report.resolution = resolution.wire_name();
    if (resolution.profile != nullptr &&
        (resolution.kind == hal::Resolution::Exact || resolution.kind == hal::Resolution::Family))
        report.profile_id = resolution.profile->id;
    report.profiles_loaded = profiles_loaded;
    report.sources = identity.sources;
    return report;
}

OrderedJson write_profile_summary(const ProfileSummary& summary) {
    OrderedJson json = OrderedJson::object();
    json["id"] = summary.id;
    json["display_name"] = summary.display_name;
    json["scope"] = hal::scope_name(summary.scope);
    json["capabilities"] = summary.capabilities;
    return json;
}

OrderedJson write_identity_sources(const hal::IdentitySources& sources) {
    OrderedJson json = OrderedJson::object();
    json["manufacturer"] = optional_json(sources.manufacturer);
    json["mtm"] = optional_json(sources.mtm);
    json["display_name"] = optional_json(sources.display_name);
    json["bios_vendor"] = optional_json(sources.bios_vendor);
    json["bios_version"] = optional_json(sources.bios_version);
    json["bios_release_date"] = optional_json(sources.bios_release_date);
    return json;
}

OrderedJson write_detect_report(const DetectReport& report) {
    OrderedJson json = OrderedJson::object();
    json["notice"] = report.notice;
    json["backend"] = report.backend;
    json["manufacturer"] = optional_json(report.manufacturer);
    json["mtm"] = optional_json(report.mtm);
    json["display_name"] = optional_json(report.display_name);
    json["bios_vendor"] = optional_json(report.bios_vendor);
    json["bios_version"] = optional_json(report.bios_version);
    json["bios_release_date"] = optional_json(report.bios_release_date);
    json["resolution"] = report.resolution;
    json["profile_id"] = optional_json(report.profile_id);
    json["profiles_loaded"] = report.profiles_loaded;
    json["sources"] = write_identity_sources(report.sources);
    return json;
}

OrderedJson write_profiles_report(std::span<const ProfileSummary> summaries) {
    OrderedJson list = OrderedJson::array();
    for (const auto& summary : summaries) list.push_back(write_profile_summary(summary));
    OrderedJson json = OrderedJson::object();
    json["notice"] = NOTICE_TEXT;
    json["profiles"] = std::move(list);
    return json;
}

std::expected<std::string, std::string> render_report(const OrderedJson& report) {
    try {
        return report.dump(2);
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

}  // namespace velarin::cli
