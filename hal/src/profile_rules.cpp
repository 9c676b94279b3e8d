// The rules a profile must follow beyond its record format, and the error of one profile text.
#include "velarin/hal/profile.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

bool is_blank(std::string_view text) { return trim_unicode(text).empty(); }

bool is_well_formed_mtm(std::string_view code) {
    if (code.size() != 4) return false;
    for (const char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

std::unexpected<ProfileError> invalid(const MachineProfile& profile, std::string message) {
    return std::unexpected(ProfileError{ProfileError::Invalid, std::move(message), 0, profile.id});
}

}  // namespace

std::string ProfileError::text() const {
    switch (kind) {
        case Toml:
            return "TOML invalide : " + message;
        case SchemaVersion:
            return "version de schéma " + std::to_string(schema_version) + " non supportée (attendu " +
                   std::to_string(kSupportedSchemaVersion) + ")";
        case Invalid:
            return "profil « " + profile_id + " » : " + message;
    }
    return message;
}

std::expected<void, ProfileError> validate_profile(const MachineProfile& profile) {
    if (profile.schema_version != kSupportedSchemaVersion)
        return std::unexpected(ProfileError{ProfileError::SchemaVersion, {}, profile.schema_version, {}});
    if (is_blank(profile.id)) return invalid(profile, "identifiant vide");
    if (profile.scope == ProfileScope::Model && profile.matches.mtm.empty())
        return invalid(profile, "profil de modèle sans MTM");
    if (profile.scope == ProfileScope::Family && profile.matches.version_contains.empty())
        return invalid(profile, "profil de famille sans nom commercial");
    for (const std::string& code : profile.matches.mtm)
        if (!is_well_formed_mtm(code)) return invalid(profile, "MTM mal formé : « " + code + " »");

    for (std::size_t i = 0; i < profile.capabilities.size(); ++i) {
        const Capability& capability = profile.capabilities[i];
        for (std::size_t j = 0; j < i; ++j)
            if (profile.capabilities[j].id == capability.id)
                return invalid(profile, "capacité dupliquée : " + capability.id);
        bool has_source = false;
        for (const std::string& source : capability.sources) has_source = has_source || !is_blank(source);
        if (!has_source) return invalid(profile, "capacité " + capability.id + " sans source");
        if (capability.confidence == Confidence::Validated &&
            (!capability.validated_on || is_blank(*capability.validated_on)))
            return invalid(profile, "capacité " + capability.id + " « validated » sans validated_on");
        if (capability.bounds && capability.bounds->min > capability.bounds->max)
            return invalid(profile, "bornes inversées pour " + capability.id);
    }
    return {};
}

std::expected<MachineProfile, ProfileError> parse_profile(std::string_view text) {
    auto profile = read_profile_document(text);
    if (!profile) return std::unexpected(ProfileError{ProfileError::Toml, profile.error().text(), 0, {}});
    if (auto valid = validate_profile(*profile); !valid) return std::unexpected(std::move(valid.error()));
    return std::move(*profile);
}

}  // namespace velarin::hal
