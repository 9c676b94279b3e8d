// The identity part of the System page (thirteen texts), the machine summary handed to the
// exports and the serial number kept for the health report, built once at start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velarin/hal/error.hpp"
#include "velarin/hal/identity.hpp"
#include "velarin/hal/profile.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/machine_summary.hpp"
#include "velarin/ui/window/window_sink.hpp"

namespace velarin::ui {

struct IdentityBlock {
    std::string manufacturer;
    std::string mtm;
    std::string model_name;
    std::string bios_version;
    std::string bios_date;
    std::string manufacturer_source;
    std::string mtm_source;
    std::string model_name_source;
    std::string bios_version_source;
    std::string bios_date_source;
    std::string machine_profile;  // how the profile was matched
    std::string data_source;
    std::string backend_text;  // status line

    friend bool operator==(const IdentityBlock&, const IdentityBlock&) = default;
};

struct IdentityProducts {
    IdentityBlock block;
    MachineSummary summary;
    std::optional<std::string> serial_number;  // never shown; for the health report only
};

// The block as every value stands before anything is read.
IdentityBlock initial_identity_block(const TextTable& table);

// From the identity read (or its error) and the profiles folder, which is loaded only when the
// identity could be read.
IdentityProducts build_identity_block(const hal::HalResult<hal::MachineIdentity>& identity,
                                      const std::filesystem::path& profiles_folder, const TextTable& table);
// The same with the profiles already loaded (or their load error).
IdentityProducts build_identity_block(
    const hal::HalResult<hal::MachineIdentity>& identity,
    const std::expected<std::vector<hal::MachineProfile>, hal::ProfileLoadError>& profiles, const TextTable& table);

// While the identity is being read: its five values "Reading…".
IdentityProducts identity_being_read(const TextTable& table);
// Once past its limit unanswered: the unread block, the status line saying "identification
// failed : not read: no answer within {} s".
IdentityProducts identity_not_read(const TextTable& table, const std::string& reason);

// Sets the thirteen identity properties of the main window, in the order of the block.
void show_identity_block(MainWindowSink& window, const IdentityBlock& block);

}  // namespace velarin::ui
