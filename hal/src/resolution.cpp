#include "velarin/hal/resolution.hpp"

#include <array>

#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

// Makers whose machines are worth probing although no profile names them. "lenovo" is not one:
// a Lenovo machine qualifies only as a ThinkPad.
constexpr std::array<std::string_view, 19> kManufacturerWords = {
    "framework", "asus",       "asustek", "hp",        "hewlett-packard", "dell",     "acer",
    "msi",       "micro-star", "razer",   "samsung",   "lg electronics",  "gigabyte", "huawei",
    "microsoft", "toshiba",    "fujitsu", "panasonic", "alienware",
};

const MachineProfile* exact_match(const std::string& mtm, std::span<const MachineProfile> profiles) {
    for (const MachineProfile& profile : profiles) {
        if (profile.scope != ProfileScope::Model) continue;
        for (const std::string& code : profile.matches.mtm)
            if (equals_ignore_ascii_case(code, mtm)) return &profile;
    }
    return nullptr;
}

const MachineProfile* family_match(const std::string& display_name, std::span<const MachineProfile> profiles) {
    const std::string name = to_lower_ascii(display_name);
    for (const MachineProfile& profile : profiles) {
        if (profile.scope != ProfileScope::Family) continue;
        for (const std::string& fragment : profile.matches.version_contains)
            if (name.find(to_lower_ascii(fragment)) != std::string::npos) return &profile;
    }
    return nullptr;
}

}  // namespace

std::string_view Resolution::wire_name() const {
    switch (kind) {
        case Exact:
            return "exact";
        case Family:
            return "family";
        case DynamicProbe:
            return "dynamic_probe";
        case Unsupported:
            break;
    }
    return "unsupported";
}

bool is_thinkpad(const MachineIdentity& identity) {
    return identity.manufacturer && identity.display_name &&
           equals_ignore_ascii_case(*identity.manufacturer, "lenovo") &&
           to_lower_ascii(*identity.display_name).find("thinkpad") != std::string::npos;
}

bool is_known_manufacturer(const MachineIdentity& identity) {
    if (!identity.manufacturer) return false;
    const std::string maker = to_lower_ascii(*identity.manufacturer);
    for (const std::string_view word : kManufacturerWords)
        if (maker.find(word) != std::string::npos) return true;
    return false;
}

Resolution resolve_profile(const MachineIdentity& identity, std::span<const MachineProfile> profiles) {
    if (identity.mtm)
        if (const MachineProfile* profile = exact_match(*identity.mtm, profiles)) return Resolution::exact(*profile);
    if (identity.display_name)
        if (const MachineProfile* profile = family_match(*identity.display_name, profiles))
            return Resolution::family(*profile);
    if (is_thinkpad(identity) || is_known_manufacturer(identity)) return Resolution::dynamic_probe();
    return Resolution::unsupported();
}

}  // namespace velarin::hal
