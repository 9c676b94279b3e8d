// velarin-identify: reads this machine's identity from its SMBIOS table, loads a profiles folder,
// resolves the machine's profile and rates its BIOS against the compiled-in catalogue.
//   velarin-identify [--profiles DIR]      (DIR defaults to "profiles")
// On Linux the table is read under VELARIN_SYSFS_ROOT when it is set.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/firmware_source.hpp"
#include "velarin/hal/identity.hpp"
#include "velarin/hal/resolution.hpp"

namespace {

using namespace velarin::hal;

constexpr std::string_view kUsage = "usage : velarin-identify [--profiles DOSSIER]\n";

void row(std::string_view name, const std::optional<std::string>& value, std::optional<std::string_view> source) {
    std::cout << name << ": " << (value ? *value : "(absent)");
    if (source) std::cout << "  [" << *source << "]";
    std::cout << '\n';
}

std::string_view status_text(BiosStatus status) {
    switch (status) {
        case BiosStatus::UpToDate:
            return "up to date";
        case BiosStatus::UpdateAvailable:
            return "update available";
        case BiosStatus::NotListed:
            break;
    }
    return "not listed";
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
#endif
    std::string profiles_dir = "profiles";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--profiles" && i + 1 < argc) {
            profiles_dir = argv[++i];
            continue;
        }
        std::cerr << "erreur : argument inattendu : " << arg << "\n\n" << kUsage;
        return 2;
    }

    const PlatformFirmwareSource source;
    auto identity = read_identity(source);
    if (!identity) {
        std::cerr << "erreur : " << display_hal_error(identity.error()) << '\n';
        return 1;
    }
    const MachineIdentity& id = *identity;
    row("manufacturer", id.manufacturer, id.sources.manufacturer);
    row("mtm", id.mtm, id.sources.mtm);
    row("display name", id.display_name, id.sources.display_name);
    row("bios vendor", id.raw.bios_vendor, id.sources.bios_vendor);
    row("bios version", id.raw.bios_version, id.sources.bios_version);
    row("bios release date", id.raw.bios_release_date, id.sources.bios_release_date);

    auto profiles = load_profiles(profiles_dir);
    if (!profiles) {
        std::cerr << "erreur : " << profiles.error().message << '\n';
        return 1;
    }
    std::cout << "profiles: " << profiles->size() << " loaded from " << profiles_dir << '\n';
    const Resolution resolution = resolve_profile(id, *profiles);
    std::cout << "resolution: " << resolution.wire_name();
    if (resolution.profile)
        std::cout << " (" << resolution.profile->id << ", " << resolution.profile->display_name << ")";
    std::cout << '\n';

    auto catalog = load_catalog(bios_catalog_toml());
    if (!catalog) {
        std::cerr << "catalogue BIOS illisible : " << catalog.error().text() << '\n';
        return 1;
    }
    const CatalogEntry* entry = find_catalog_entry(*catalog, id.mtm, id.display_name);
    if (entry == nullptr) {
        std::cout << "bios catalogue: model not listed\n";
        return 0;
    }
    const Release& latest = entry->releases.back();
    std::cout << "bios catalogue: " << entry->model << ", latest " << latest.version << " (" << latest.bios_id << ", "
              << latest.date << "), catalogue of " << catalog->updated << '\n';
    if (!id.raw.bios_version || id.raw.bios_version->empty()) {
        std::cout << "bios status: no comparison possible\n";
        return 0;
    }
    std::cout << "bios status: " << status_text(bios_status(*entry, *id.raw.bios_version)) << '\n';
    return 0;
}
