// What the exports and the health report know of the machine: the raw identity values and the
// profile match, gathered once at start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velarin/hal/profile.hpp"

namespace velarin::ui {

struct MachineSummary {
    std::vector<hal::Capability> capabilities;     // the matched profile's; empty without a match
    std::optional<std::string> manufacturer;       // cleaned
    std::optional<std::string> mtm;                // type-model code
    std::optional<std::string> model;              // display name
    std::optional<std::string> bios_vendor;        // as read
    std::optional<std::string> bios_version;       // as read
    std::optional<std::string> bios_release_date;  // as read
    std::optional<std::string> profile_id;
    std::optional<std::string> profile_name;
    std::string resolution;            // "exact", "family", "probe" or "none"; empty when the identity was unreadable
    std::string backend;               // "windows"; empty when the identity was unreadable
    std::optional<std::string> scope;  // "model" or "family"

    friend bool operator==(const MachineSummary&, const MachineSummary&) = default;
};

}  // namespace velarin::ui
