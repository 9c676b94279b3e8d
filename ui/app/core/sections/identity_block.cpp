#include "velarin/ui/sections/identity_block.hpp"

#include "velarin/hal/resolution.hpp"

namespace velarin::ui {
namespace {

std::string pair_text(std::string_view first, std::string_view second) {
    return std::string(first) + " : " + std::string(second);
}

std::string value_or(const std::optional<std::string>& value, std::string_view fallback) {
    return value ? *value : std::string(fallback);
}

std::string label_or_empty(const std::optional<std::string_view>& label) {
    return label ? std::string(*label) : std::string();
}

void fill_from_identity(IdentityBlock& block, const hal::MachineIdentity& identity, const TextTable& table) {
    const std::string_view unknown = table[TextEntry::Unknown];
    const auto& raw = identity.raw;
    const auto& sources = identity.sources;
    block.manufacturer = value_or(identity.manufacturer, unknown);
    block.mtm = value_or(identity.mtm, unknown);
    block.model_name = value_or(identity.display_name, unknown);
    if (raw.bios_version) {
        block.bios_version = raw.bios_vendor ? *raw.bios_vendor + " " + *raw.bios_version : *raw.bios_version;
    } else {
        block.bios_version = std::string(unknown);
    }
    block.bios_date = value_or(raw.bios_release_date, unknown);
    block.manufacturer_source = label_or_empty(sources.manufacturer);
    block.mtm_source = label_or_empty(sources.mtm);
    block.model_name_source = label_or_empty(sources.display_name);
    if (sources.bios_vendor && sources.bios_version) {
        block.bios_version_source = std::string(*sources.bios_vendor) + " ; " + std::string(*sources.bios_version);
    } else {
        block.bios_version_source = label_or_empty(sources.bios_vendor ? sources.bios_vendor : sources.bios_version);
    }
    block.bios_date_source = label_or_empty(sources.bios_release_date);
}

}  // namespace

IdentityBlock initial_identity_block(const TextTable& table) {
    const std::string unknown(table[TextEntry::Unknown]);
    IdentityBlock block;
    block.manufacturer = block.mtm = block.model_name = block.bios_version = block.bios_date = unknown;
    block.machine_profile = std::string(table[TextEntry::NoProfile]);
    block.data_source = std::string(table[TextEntry::NativeWindows]);
    block.backend_text = std::string(table[TextEntry::ReadOnlyStatus]);
    return block;
}

IdentityProducts identity_being_read(const TextTable& table) {
    IdentityProducts products{initial_identity_block(table), {}, std::nullopt};
    IdentityBlock& block = products.block;
    const std::string reading(table[TextEntry::BacklightReading]);
    block.manufacturer = block.mtm = block.model_name = block.bios_version = block.bios_date = reading;
    return products;
}

IdentityProducts identity_not_read(const TextTable& table, const std::string& reason) {
    IdentityProducts products{initial_identity_block(table), {}, std::nullopt};
    products.block.backend_text = pair_text(table[TextEntry::IdentificationFailed], reason);
    return products;
}

IdentityProducts build_identity_block(
    const hal::HalResult<hal::MachineIdentity>& identity,
    const std::expected<std::vector<hal::MachineProfile>, hal::ProfileLoadError>& profiles, const TextTable& table) {
    IdentityProducts products{initial_identity_block(table), {}, std::nullopt};
    IdentityBlock& block = products.block;
    MachineSummary& summary = products.summary;
    if (!identity) {
        block.backend_text =
            pair_text(table[TextEntry::IdentificationFailed], hal::display_hal_error(identity.error()));
        return products;
    }
    fill_from_identity(block, *identity, table);
    summary.manufacturer = identity->manufacturer;
    summary.mtm = identity->mtm;
    summary.model = identity->display_name;
    summary.bios_vendor = identity->raw.bios_vendor;
    summary.bios_version = identity->raw.bios_version;
    summary.bios_release_date = identity->raw.bios_release_date;
    products.serial_number = identity->raw.serial_number;
    summary.resolution = "none";
    summary.backend = "windows";

    if (!profiles) {
        block.machine_profile = std::string(table[TextEntry::ProfilesUnreadable]);
        block.backend_text = pair_text(table[TextEntry::ProfilesUnreadable], profiles.error().message);
        return products;
    }
    const hal::Resolution resolution = hal::resolve_profile(*identity, *profiles);
    switch (resolution.kind) {
        case hal::Resolution::Exact:
            summary.resolution = "exact";
            block.machine_profile = pair_text(table[TextEntry::ExactProfile], resolution.profile->display_name);
            break;
        case hal::Resolution::Family:
            summary.resolution = "family";
            block.machine_profile = pair_text(table[TextEntry::FamilyProfile], resolution.profile->display_name);
            break;
        case hal::Resolution::DynamicProbe:
            summary.resolution = "probe";
            block.machine_profile = std::string(table[TextEntry::ReadOnlyProbe]);
            break;
        case hal::Resolution::Unsupported:
            summary.resolution = "none";
            break;
    }
    if (resolution.profile != nullptr) {
        const hal::MachineProfile& profile = *resolution.profile;
        summary.profile_id = profile.id;
        summary.profile_name = profile.display_name;
        summary.capabilities = profile.capabilities;
        summary.scope = std::string(hal::scope_name(profile.scope));
    }
    return products;
}

IdentityProducts build_identity_block(const hal::HalResult<hal::MachineIdentity>& identity,
                                      const std::filesystem::path& profiles_folder, const TextTable& table) {
    if (!identity) {
        return build_identity_block(identity, std::unexpected(hal::ProfileLoadError{}), table);
    }
    return build_identity_block(identity, hal::load_profiles(profiles_folder), table);
}

void show_identity_block(MainWindowSink& window, const IdentityBlock& block) {
    window.set(main_window::manufacturer, block.manufacturer);
    window.set(main_window::mtm, block.mtm);
    window.set(main_window::model_name, block.model_name);
    window.set(main_window::bios_version, block.bios_version);
    window.set(main_window::bios_date, block.bios_date);
    window.set(main_window::manufacturer_source, block.manufacturer_source);
    window.set(main_window::mtm_source, block.mtm_source);
    window.set(main_window::model_name_source, block.model_name_source);
    window.set(main_window::bios_version_source, block.bios_version_source);
    window.set(main_window::bios_date_source, block.bios_date_source);
    window.set(main_window::machine_profile, block.machine_profile);
    window.set(main_window::data_source, block.data_source);
    window.set(main_window::backend_text, block.backend_text);
}

}  // namespace velarin::ui
